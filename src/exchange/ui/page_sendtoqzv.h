#pragma once

#include "app/page.h"

#include <QList>

class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace db {
class Query;
}

namespace exchange {

// "数据校验": lists what the dossiers of the chosen candidates still lack.
class TPageSendtoQZV : public app::TBasePage
{
    Q_OBJECT
public:
    TPageSendtoQZV(QWidget* owner, int tag);

    void UpdateActions() override;

    db::Query* QueryCandList = nullptr;
    QTableView* DBGrid1 = nullptr;
    QPlainTextEdit* memoLog = nullptr;
    QGroupBox* dxLayoutControl1Group1 = nullptr;
    QAction* ActionSelectAll = nullptr;
    QAction* ActionSelectNone = nullptr;
    QAction* ActionSave = nullptr;
    QPushButton* BtnSelectAll = nullptr;
    QPushButton* BtnSelectNone = nullptr;
    QPushButton* BtnSave = nullptr;

    QList<qint64> SelectedIds() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildLayout();
    void ActionSelectAllExecute();
    void ActionSelectNoneExecute();
    void ActionSaveExecute();

    bool m_shown = false;
};

} // namespace exchange
