#pragma once

#include "app/page.h"

#include <QList>

class QGroupBox;
class QPushButton;
class QTableView;

namespace db {
class Query;
}
namespace widgets {
class RowSourceModel;
}

namespace printing {

// "打印候选人名单": choose candidates in the grid and print their list.
class TPagePrintList : public app::TBasePage
{
    Q_OBJECT
public:
    TPagePrintList(QWidget* owner, int tag);

    void UpdateActions() override;

    db::Query* QueryCandList = nullptr;
    QTableView* DBGrid1 = nullptr;
    QGroupBox* dxLayoutControl1Group1 = nullptr;
    QAction* ActionSelectAll = nullptr;
    QAction* ActionSelectNone = nullptr;
    QAction* ActionPrint = nullptr;
    QPushButton* BtnSelectAll = nullptr;
    QPushButton* BtnSelectNone = nullptr;
    QPushButton* BtnPrint = nullptr;

    // The keys of the selected rows, in row order.
    QList<qint64> SelectedIds() const;

private:
    void BuildLayout();
    int SelectedCount() const;
    void ActionSelectAllExecute();
    void ActionSelectNoneExecute();
    void ActionPrintExecute();

    widgets::RowSourceModel* m_model = nullptr;
};

} // namespace printing
