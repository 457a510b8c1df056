#pragma once

#include "app/page.h"

#include <QList>

class QGroupBox;
class QPushButton;
class QTableView;

namespace db {
class Query;
}

namespace exchange {

// "数据存盘": choose candidates and write them into an exchange file.
class TPageSend : public app::TBasePage
{
    Q_OBJECT
public:
    TPageSend(QWidget* owner, int tag);

    void UpdateActions() override;

    db::Query* QueryCandList = nullptr;
    QTableView* DBGrid1 = nullptr;
    QGroupBox* dxLayoutControl1Group1 = nullptr;
    QAction* ActionSelectAll = nullptr;
    QAction* ActionSelectNone = nullptr;
    QAction* ActionSave = nullptr;
    QPushButton* BtnSelectAll = nullptr;
    QPushButton* BtnSelectNone = nullptr;
    QPushButton* BtnSave = nullptr;

    // The keys of the selected rows, in row order.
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
