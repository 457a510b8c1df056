#pragma once

#include "app/page.h"
#include "selection/ui/editable_grid.h"

#include <memory>

class QPushButton;
class QTableView;

namespace selection {

class CandidateGrouping;

// "委员会分组": puts each live candidate before a group of the committee; the choices are written
// together by "保存" or dropped by "取消".
class TPageCommChoose : public app::TBasePage
{
    Q_OBJECT
public:
    TPageCommChoose(QWidget* owner, int tag);
    ~TPageCommChoose() override;

    bool CloseQuery() override;
    void UpdateActions() override;

    CandidateGrouping& Grouping() const { return *m_grouping; }

    QTableView* DBGrid1 = nullptr;
    QPushButton* BtnSave = nullptr;
    QPushButton* BtnCancel = nullptr;
    QAction* ActionSave = nullptr;
    QAction* ActionCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildLayout();
    QVector<ListItem> Divisions() const;
    QVector<ListItem> Groups() const;
    bool ActionSaveUpdate() const;
    void ActionSaveExecute();
    void ActionCancelExecute();

    std::unique_ptr<CandidateGrouping> m_grouping;
    EditableGrid m_grid;
    bool m_shown = false;
};

} // namespace selection
