#pragma once

#include "app/page.h"

#include <memory>

class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace selection {

class NominationOpinions;

// "提名意见": for the candidates of a group, the votes each received and the selecting body's
// opinion.
class TPageChooseSugg : public app::TBasePage
{
    Q_OBJECT
public:
    TPageChooseSugg(QWidget* owner, int tag);
    ~TPageChooseSugg() override;

    bool CloseQuery() override;
    void UpdateActions() override;

    NominationOpinions& Opinions() const { return *m_opinions; }

    QGroupBox* GroupCommittee = nullptr;
    QGroupBox* GroupCandidates = nullptr;
    QGroupBox* GroupOpinion = nullptr;
    QTableView* DBGridCommittee = nullptr;
    QTableView* DBGrid1 = nullptr;
    QPlainTextEdit* MemoOpinion = nullptr;
    QLineEdit* TEVotes = nullptr;
    QPushButton* BtnSave = nullptr;
    QPushButton* BtnCancel = nullptr;
    QAction* ActionSave = nullptr;
    QAction* ActionCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildLayout();
    void BuildOpinionGroup();
    void DBGrid1CellClick();
    void ShowCurrentCandidate();
    void LimitOpinionLength();
    bool ActionSaveUpdate() const;
    void ActionSaveExecute();
    void ActionCancelExecute();
    // Stores the shown candidate's vote and opinion; the refusal's message, empty when stored.
    QString SaveShown();
    void StoreBeforeMoving();

    std::unique_ptr<NominationOpinions> m_opinions;
    qint64 m_candidateId = 0; // the candidate whose vote and opinion are shown, 0 for none
    QString m_storedVote;
    QString m_storedOpinion;
    bool m_shown = false;
};

} // namespace selection
