/*
 * Lists the local candidates not marked deleted and writes the selected ones to an exchange file.
 * The constructor opens the list query once on the global connection. Grid selection decides which
 * actions are enabled. The export action collects the selected ID values, asks for a target path
 * and passes both to an ExchangeExporter with a cancellable ProgressWindow. Nothing is shown on
 * cancel, the error text on failure, and a success note otherwise.
 */
#include "exchange/ui/page_send.h"

#include "app/action_button.h"
#include "app/file_dialog.h"
#include "app/message_box.h"
#include "data/global_data.h"
#include "db/query.h"
#include "exchange/exchange_exporter.h"
#include "exchange/ui/candidate_grid.h"
#include "exchange/ui/progress_window.h"
#include "widgets/error_handler.h"
#include "widgets/row_source_model.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace exchange {

TPageSend::TPageSend(QWidget* owner, int tag)
    : TBasePage(owner, tag)
{
    // Unlike the receive page, the list reads the global connection.
    QueryCandList = new db::Query(&data::GlobalData()->connection(), this);
    QueryCandList->setObjectName(QStringLiteral("QueryCandList"));
    // Only rows whose 是否删除 is '否' are listed.
    QueryCandList->setSqlLines(
        {QStringLiteral("SELECT *"), QStringLiteral("  FROM 候选人"), QStringLiteral(" WHERE 是否删除='否'")});
    // A local query only handed to divisionNames; it is destroyed when the constructor returns.
    db::Query divisions(&data::GlobalData()->connection());
    divisions.setSql(QStringLiteral("SELECT ID, 名称 FROM 字典学部"));
    addDivisionLookup(*QueryCandList, divisionNames(divisions));

    ActionSelectAll = CreateAction(QStringLiteral("ActionSelectAll"), QStringLiteral("全选"), -1);
    ActionSelectNone = CreateAction(QStringLiteral("ActionSelectNone"), QStringLiteral("不选"), -1);
    ActionSave = CreateAction(QStringLiteral("ActionSave"), QStringLiteral("导出"), -1);
    connect(ActionSelectAll, &QAction::triggered, this, widgets::guarded(this, &TPageSend::ActionSelectAllExecute));
    connect(ActionSelectNone, &QAction::triggered, this, widgets::guarded(this, &TPageSend::ActionSelectNoneExecute));
    connect(ActionSave, &QAction::triggered, this, widgets::guarded(this, &TPageSend::ActionSaveExecute));

    BuildLayout();
    // The query is opened after the grid is bound and before UpdateActions, so the row count it
    // uses is known.
    QueryCandList->open();
    DBGrid1->setFocus();
    UpdateActions();
}

// Only the first show moves focus to the current row; m_shown keeps later shows from moving the
// user's place.
void TPageSend::showEvent(QShowEvent* event)
{
    TBasePage::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    widgets::GridBinding::focusCurrentRow(DBGrid1);
}

void TPageSend::BuildLayout()
{
    dxLayoutControl1Group1 = new QGroupBox(QStringLiteral("候选人列表（按住Ctrl键可进行多选操作）"), this);
    dxLayoutControl1Group1->setObjectName(QStringLiteral("dxLayoutControl1Group1"));
    DBGrid1 = new QTableView(dxLayoutControl1Group1);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setAccessibleName(QStringLiteral("候选人列表"));
    DBGrid1->setTabKeyNavigation(false);
    // Five columns, each with a width; ID is not shown but SelectedIds reads it from the query.
    auto* model = new widgets::RowSourceModel(QueryCandList,
                                              {{QStringLiteral("姓名"), {}, 20},
                                               {QStringLiteral("证件类型"), {}, 10},
                                               {QStringLiteral("证件号码"), {}, 20},
                                               {QStringLiteral("性别"), {}, 4},
                                               {QStringLiteral("拟提名学部"), {}, 20}},
                                              this);
    auto* binding = new widgets::GridBinding(DBGrid1, model);
    binding->allowSeveralRows();
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    binding->applyColumnWidths();
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TPageSend::UpdateActions);
    auto* listLayout = new QVBoxLayout(dxLayoutControl1Group1);
    listLayout->addWidget(DBGrid1);

    BtnSelectAll = new app::TActionButton(ActionSelectAll, this);
    BtnSelectAll->setObjectName(QStringLiteral("BtnSelectAll"));
    BtnSelectNone = new app::TActionButton(ActionSelectNone, this);
    BtnSelectNone->setObjectName(QStringLiteral("BtnSelectNone"));
    BtnSave = new app::TActionButton(ActionSave, this);
    BtnSave->setObjectName(QStringLiteral("BtnSave"));
    for (QPushButton* button : {BtnSelectAll, BtnSelectNone, BtnSave})
        button->setAutoDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(dxLayoutControl1Group1, 1);
    layout->addLayout(RightAlignedButtons({BtnSelectAll, BtnSelectNone, BtnSave}));
}

// The ID column is found by name once, then read for each selected row in row order.
QList<qint64> TPageSend::SelectedIds() const
{
    const int idColumn = QueryCandList->fieldIndex(QStringLiteral("ID"));
    QList<qint64> ids;
    for (const int row : selectedRows(DBGrid1))
        ids << QueryCandList->valueAt(row, idColumn).toLongLong();
    return ids;
}

void TPageSend::UpdateActions()
{
    const int selected = selectedCount(DBGrid1);
    // A closed query counts as zero rows. Example: 8 rows with 8 selected disables 全选, and none
    // selected leaves only 全选 enabled.
    const int rows = QueryCandList->isOpen() ? QueryCandList->recordCount() : 0;
    ActionSelectAll->setEnabled(selected < rows);
    ActionSelectNone->setEnabled(selected > 0);
    ActionSave->setEnabled(selected > 0);
}

void TPageSend::ActionSelectAllExecute()
{
    selectAllRows(DBGrid1);
    UpdateActions();
}

void TPageSend::ActionSelectNoneExecute()
{
    DBGrid1->clearSelection();
    UpdateActions();
}

void TPageSend::ActionSaveExecute()
{
    const QList<qint64> ids = SelectedIds();
    if (ids.isEmpty())
        return;
    // An existing file is replaced; an empty path means the dialog was cancelled.
    QString path = app::FileDialog::getSaveFileName(this, QStringLiteral("导出数据到文件"),
                                                    QStringLiteral("数据文件 (*.mdb);;全部文件 (*.*)"), {},
                                                    app::FileDialog::Overwrite::Replace);
    if (path.isEmpty())
        return;
    // Example: "out" becomes "out.mdb", while "out.db" is kept as it is.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".mdb");

    ExportOutcome outcome;
    {
        // The window lives only in this block, so it closes before any message box.
        ProgressWindow progress(this, QStringLiteral("正在导出数据……"));
        // The callback's false, once the user has cancelled, tells the exporter to stop.
        outcome = ExchangeExporter(data::GlobalData()->context()).exportCandidates(ids, path, [&](int done, int total) {
            return progress.advance(done, total);
        });
    }
    // A cancel is silent; the export's own errorText is shown only for a failure.
    if (outcome.cancelled)
        return;
    if (!outcome.succeeded()) {
        app::MessageBox::error(outcome.errorText);
        return;
    }
    app::MessageBox::information(QStringLiteral("数据导出成功"));
}

} // namespace exchange
