/*
 * A page that lists the undeleted candidates in a grid that allows selecting several rows. It
 * prints, or exports to PDF, a candidate list for the selected IDs. The query gets a lookup column
 * for the division name before the layout binds it to the grid. UpdateActions recomputes the
 * enabled actions whenever the selection or the PDF export's running state changes. Print calls
 * PrintCandidateList at once and shows only its error text; export hands the same call to
 * PdfExport, which passes in the context.
 */
#include "printing/ui/page_printlist.h"

#include "app/action_button.h"
#include "app/message_box.h"
#include "data/global_data.h"
#include "db/query.h"
#include "printing/candidate_list_print.h"
#include "printing/ui/pdf_export.h"
#include "widgets/error_handler.h"
#include "widgets/row_source_model.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace printing {

namespace {

// Reads 字典学部 once into an ID to name map; the lookup column uses this copy, so divisions added
// later are not seen by this page.
QHash<qint64, QString> divisionNames()
{
    QHash<qint64, QString> names;
    db::Query divisions(&data::GlobalData()->connection());
    divisions.setSql(QStringLiteral("SELECT ID, 名称 FROM 字典学部"));
    divisions.open();
    for (divisions.first(); !divisions.eof(); divisions.next())
        names.insert(divisions.field(0).asInteger(), divisions.field(1).asString());
    return names;
}

} // namespace

TPagePrintList::TPagePrintList(QWidget* owner, int tag)
    : TBasePage(owner, tag)
{
    QueryCandList = new db::Query(&data::GlobalData()->connection(), this);
    QueryCandList->setObjectName(QStringLiteral("QueryCandList"));
    QueryCandList->setSqlLines(
        {QStringLiteral("SELECT *"), QStringLiteral("  FROM 候选人"), QStringLiteral(" WHERE 是否删除='否'")});
    const QHash<qint64, QString> names = divisionNames();
    // The map is captured by value. A null key gives a null value; an ID missing from the map
    // gives an empty text, since QHash::value returns a default QString.
    QueryCandList->addLookupField(
        QStringLiteral("拟提名学部"), QStringLiteral("拟提名学部ID"),
        [names](const QVariant& key) { return key.isNull() ? QVariant() : QVariant(names.value(key.toLongLong())); });

    ActionSelectAll = CreateAction(QStringLiteral("ActionSelectAll"), QStringLiteral("全选"), -1);
    ActionSelectNone = CreateAction(QStringLiteral("ActionSelectNone"), QStringLiteral("不选"), -1);
    ActionPrint = CreateAction(QStringLiteral("ActionPrint"), QStringLiteral("打印"), -1);
    connect(ActionSelectAll, &QAction::triggered, this, &TPagePrintList::ActionSelectAllExecute);
    connect(ActionSelectNone, &QAction::triggered, this, &TPagePrintList::ActionSelectNoneExecute);
    connect(ActionPrint, &QAction::triggered, this, &TPagePrintList::ActionPrintExecute);

    // The query is opened after the grid is bound, and UpdateActions runs last, so the first
    // enabled state reflects the loaded rows.
    BuildLayout();
    QueryCandList->open();
    UpdateActions();
}

void TPagePrintList::BuildLayout()
{
    dxLayoutControl1Group1 = new QGroupBox(QStringLiteral("候选人列表（按住Ctrl键可进行多选操作）"), this);
    dxLayoutControl1Group1->setObjectName(QStringLiteral("dxLayoutControl1Group1"));
    DBGrid1 = new QTableView(dxLayoutControl1Group1);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setAccessibleName(QStringLiteral("候选人列表"));
    m_model = new widgets::RowSourceModel(QueryCandList,
                                          {{QStringLiteral("姓名"), {}, 10},
                                           {QStringLiteral("证件类型"), {}, 10},
                                           {QStringLiteral("证件号码"), {}, 18},
                                           {QStringLiteral("性别"), {}, 4},
                                           {QStringLiteral("拟提名学部"), {}, 28}},
                                          this);
    auto* binding = new widgets::GridBinding(DBGrid1, m_model);
    binding->allowSeveralRows();
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    binding->applyColumnWidths();
    // Every selection change recomputes which actions are enabled.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TPagePrintList::UpdateActions);
    auto* listLayout = new QVBoxLayout(dxLayoutControl1Group1);
    listLayout->addWidget(DBGrid1);

    BtnSelectAll = new app::TActionButton(ActionSelectAll, this);
    BtnSelectAll->setObjectName(QStringLiteral("BtnSelectAll"));
    BtnSelectNone = new app::TActionButton(ActionSelectNone, this);
    BtnSelectNone->setObjectName(QStringLiteral("BtnSelectNone"));
    BtnPrint = new app::TActionButton(ActionPrint, this);
    BtnPrint->setObjectName(QStringLiteral("BtnPrint"));
    // A plain button rather than an action, so UpdateActions enables it directly.
    BtnExportPdf = new QPushButton(QStringLiteral("导出PDF"), this);
    BtnExportPdf->setObjectName(QStringLiteral("BtnExportPdf"));
    connect(BtnExportPdf, &QPushButton::clicked, this, widgets::guarded(this, &TPagePrintList::BtnExportPdfClick));
    for (QPushButton* button : {BtnSelectAll, BtnSelectNone, BtnPrint, BtnExportPdf})
        button->setAutoDefault(true);
    ProgressPdf = new QProgressBar(this);
    ProgressPdf->setObjectName(QStringLiteral("ProgressPdf"));
    ProgressPdf->setAccessibleName(QStringLiteral("正在导出PDF"));
    ProgressPdf->setMaximumWidth(160);
    m_pdf = new PdfExport(ProgressPdf, this);
    // While an export runs, the export button is disabled through UpdateActions.
    connect(m_pdf, &PdfExport::runningChanged, this, &TPagePrintList::UpdateActions);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(dxLayoutControl1Group1, 1);
    layout->addLayout(RightAlignedButtons({ProgressPdf, BtnSelectAll, BtnSelectNone, BtnPrint, BtnExportPdf}));
}

int TPagePrintList::SelectedCount() const
{
    // selectedRows counts only rows whose every column is selected.
    return static_cast<int>(DBGrid1->selectionModel()->selectedRows().size());
}

QList<qint64> TPagePrintList::SelectedIds() const
{
    QList<int> rows;
    for (const QModelIndex& index : DBGrid1->selectionModel()->selectedRows())
        rows << index.row();
    // Sorted so the IDs follow grid order, not the order the rows were clicked.
    std::sort(rows.begin(), rows.end());
    // The ID is read from the query by row and column index, so it does not have to be one of the
    // grid's columns.
    const int idColumn = QueryCandList->fieldIndex(QStringLiteral("ID"));
    QList<qint64> ids;
    for (const int row : rows)
        ids << QueryCandList->valueAt(row, idColumn).toLongLong();
    return ids;
}

void TPagePrintList::UpdateActions()
{
    const int selected = SelectedCount();
    // A closed query counts as having no rows.
    const int rows = QueryCandList->isOpen() ? QueryCandList->recordCount() : 0;
    ActionPrint->setEnabled(selected > 0);
    BtnExportPdf->setEnabled(selected > 0 && !m_pdf->running());
    // Example: with 3 rows all selected, 全选 is disabled and 不选 enabled; with no rows both are
    // disabled.
    ActionSelectAll->setEnabled(selected < rows);
    ActionSelectNone->setEnabled(rows > 0 && selected > 0);
}

void TPagePrintList::ActionSelectAllExecute()
{
    // Selecting leaves the current row where it is.
    const QModelIndex current = DBGrid1->currentIndex();
    DBGrid1->selectAll();
    if (current.isValid())
        DBGrid1->selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    UpdateActions();
}

void TPagePrintList::ActionSelectNoneExecute()
{
    DBGrid1->clearSelection();
    UpdateActions();
}

void TPagePrintList::ActionPrintExecute()
{
    const QList<qint64> ids = SelectedIds();
    // With nothing selected, nothing is printed and no message is shown.
    if (ids.isEmpty())
        return;
    const PrintOutcome outcome = PrintCandidateList(data::GlobalData()->context(), ids);
    // Only a failure is reported here; a successful print shows no message from this page.
    if (!outcome.succeeded())
        app::MessageBox::error(outcome.errorText);
}

void TPagePrintList::setPdfConverter(DocumentConverter* converter, std::function<bool()> available)
{
    m_pdf->setConverter(converter, std::move(available));
}

void TPagePrintList::BtnExportPdfClick()
{
    const QList<qint64> ids = SelectedIds();
    if (ids.isEmpty())
        return;
    // The IDs are captured by value, so a later change of selection does not change the export
    // already started.
    m_pdf->start(QStringLiteral("xlsx"),
                 [ids](const core::CoreContext& context) { return PrintCandidateList(context, ids); });
}

} // namespace printing
