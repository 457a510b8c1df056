/*
 * Lists the candidates not marked deleted and, once a row is clicked, shows print buttons suited
 * to that candidate's nomination channel, plus a PDF export of one of the offered prints. The
 * constructor builds the query with a lookup from division ID to division name, lays out the
 * widgets and opens the query. The button group stays hidden until DBGrid1CellClick calls
 * ShowButtonsForCurrentRow; that method chooses which buttons show, then OfferPdfKinds refills the
 * PDF combo from the visible buttons. Printing and export both read the query's current row
 * through CurrentCandidate.
 */
#include "printing/ui/page_printone.h"

#include "app/message_box.h"
#include "data/global_data.h"
#include "data/settings.h"
#include "db/query.h"
#include "printing/ui/pdf_export.h"
#include "widgets/error_handler.h"
#include "widgets/row_source_model.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace printing {

namespace {

// Reads the division dictionary once into a map from ID to name. The constructor captures the map
// by value in the lookup, so names come from this snapshot and are not queried again per row.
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

TPagePrintOne::TPagePrintOne(QWidget* owner, int tag)
    : TBasePage(owner, tag)
{
    QueryCandList = new db::Query(&data::GlobalData()->connection(), this);
    QueryCandList->setObjectName(QStringLiteral("QueryCandList"));
    app::SetTag(QueryCandList, 1);
    QueryCandList->setSqlLines(
        {QStringLiteral("SELECT *"), QStringLiteral("  FROM 候选人"), QStringLiteral(" WHERE 是否删除='否'")});
    const QHash<qint64, QString> names = divisionNames();
    // 拟提名学部 is a computed field shown as a grid column. A null 拟提名学部ID yields a null value, and an
    // ID missing from the map yields an empty name.
    QueryCandList->addLookupField(
        QStringLiteral("拟提名学部"), QStringLiteral("拟提名学部ID"),
        [names](const QVariant& key) { return key.isNull() ? QVariant() : QVariant(names.value(key.toLongLong())); });

    BuildLayout();
    QueryCandList->open();
    // The print group starts hidden. The current-row handler checks that it is visible, so moving
    // through rows before the first click shows nothing.
    dxLayoutControl1Group2->hide();
}

// Each print button is placed in the second group and calls Print with the kind captured when the
// button is made.
QPushButton* TPagePrintOne::PrintButton(const char* objectName, const QString& caption, NominationPrint print)
{
    auto* button = new QPushButton(caption, dxLayoutControl1Group2);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setAutoDefault(true);
    connect(button, &QPushButton::clicked, this, [this, print] { Print(print); });
    return button;
}

void TPagePrintOne::showEvent(QShowEvent* event)
{
    TBasePage::showEvent(event);
    // Widths are evened only on the first show; m_shown keeps later shows from fixing them again.
    if (m_shown)
        return;
    m_shown = true;
    // The two buttons of a column line up: both as wide as the wider (the page frame has sized
    // each to its caption by now).
    for (const auto& [upper, lower] : {std::pair{btnPrintCover, btnPrintAcad}, std::pair{btnPrintInfo, btnDepSelect},
                                       std::pair{btnPrintUnit, btnPrintSelect}}) {
        // Example: minimum widths of 120 and 180 give both buttons of the column a fixed width of
        // 180.
        const int width = std::max(upper->minimumWidth(), lower->minimumWidth());
        upper->setFixedWidth(width);
        lower->setFixedWidth(width);
    }
}

void TPagePrintOne::BuildLayout()
{
    dxLayoutControl1Group1 = new QGroupBox(QStringLiteral("候选人列表"), this);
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
    connect(DBGrid1, &QTableView::clicked, this, &TPagePrintOne::DBGrid1CellClick);
    // Enter on a row (the binding makes it a double-click) chooses it as a click does.
    connect(DBGrid1, &QTableView::doubleClicked, this, &TPagePrintOne::DBGrid1CellClick);
    // Moving the current row refreshes the buttons only while the group already shows, so the
    // first display always comes from a click or Enter.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (dxLayoutControl1Group2->isVisible())
            ShowButtonsForCurrentRow();
    });
    auto* listLayout = new QVBoxLayout(dxLayoutControl1Group1);
    listLayout->addWidget(DBGrid1);

    dxLayoutControl1Group2 = new QGroupBox(this);
    dxLayoutControl1Group2->setObjectName(QStringLiteral("dxLayoutControl1Group2"));
    btnPrintCover = PrintButton("btnPrintCover", QStringLiteral("打印提名书封面"), NominationPrint::Cover);
    btnPrintAcad = PrintButton("btnPrintAcad", QStringLiteral("打印院士意见"), NominationPrint::AcademicianOpinions);
    btnPrintInfo = PrintButton("btnPrintInfo", QStringLiteral("打印个人信息"), NominationPrint::PersonalInformation);
    btnDepSelect
        = PrintButton("btnDepSelect", QStringLiteral("打印部门（单位）推荐意见"), NominationPrint::Recommendation);
    btnPrintUnit = PrintButton("btnPrintUnit", QStringLiteral("打印单位审核意见"), NominationPrint::EmployerReview);
    btnPrintSelect = PrintButton("btnPrintSelect", QStringLiteral("打印提名意见"), NominationPrint::SelectionOpinion);
    auto* buttons = new QHBoxLayout(dxLayoutControl1Group2);
    // The buttons are paired into three columns, upper above lower. showEvent walks the same pairs
    // to even their widths, so both lists must change together.
    for (const auto& [upper, lower] : {std::pair{btnPrintCover, btnPrintAcad}, std::pair{btnPrintInfo, btnDepSelect},
                                       std::pair{btnPrintUnit, btnPrintSelect}}) {
        auto* column = new QVBoxLayout;
        column->addWidget(upper);
        column->addWidget(lower);
        column->addStretch();
        buttons->addLayout(column);
    }
    CBPdfKind = new QComboBox(dxLayoutControl1Group2);
    CBPdfKind->setObjectName(QStringLiteral("CBPdfKind"));
    CBPdfKind->setAccessibleName(QStringLiteral("导出PDF的文档"));
    CBPdfKind->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    btnExportPdf = new QPushButton(QStringLiteral("导出PDF"), dxLayoutControl1Group2);
    btnExportPdf->setObjectName(QStringLiteral("btnExportPdf"));
    btnExportPdf->setAutoDefault(true);
    connect(btnExportPdf, &QPushButton::clicked, this, widgets::guarded(this, &TPagePrintOne::btnExportPdfClick));
    ProgressPdf = new QProgressBar(dxLayoutControl1Group2);
    ProgressPdf->setObjectName(QStringLiteral("ProgressPdf"));
    ProgressPdf->setAccessibleName(QStringLiteral("正在导出PDF"));
    m_pdf = new PdfExport(ProgressPdf, this);
    // runningChanged(true) disables the export button for the length of a conversion, and false
    // enables it again.
    connect(m_pdf, &PdfExport::runningChanged, btnExportPdf, &QWidget::setDisabled);
    auto* pdfColumn = new QVBoxLayout;
    pdfColumn->addWidget(CBPdfKind);
    pdfColumn->addWidget(btnExportPdf);
    pdfColumn->addWidget(ProgressPdf);
    pdfColumn->addStretch();
    // The stretch pushes the PDF column to the right edge of the group.
    buttons->addStretch();
    buttons->addLayout(pdfColumn);

    JvStaticText1 = new QLabel(
        QStringLiteral("在生成的Word文件中，如果某些栏目中字号太大显示不完全，您可适当调整字号、字符间距、行距等，"
                       "以便能够完全显示并打印。请不要修改内容，保持打印的内容和提名软件中录入的数据一致。"),
        this);
    JvStaticText1->setObjectName(QStringLiteral("JvStaticText1"));
    JvStaticText1->setWordWrap(true);
    JvStaticText1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* layout = new QVBoxLayout(this);
    // The grid gets three parts of spare height and the note one part; the button group takes only
    // what it needs.
    layout->addWidget(dxLayoutControl1Group1, 3);
    layout->addWidget(dxLayoutControl1Group2);
    layout->addWidget(JvStaticText1, 1);
}

void TPagePrintOne::DBGrid1CellClick()
{
    // An empty list has no current row to show buttons for.
    if (QueryCandList->isEmpty())
        return;
    ShowButtonsForCurrentRow();
}

void TPagePrintOne::ShowButtonsForCurrentRow()
{
    // A recNo below zero counts as no current row, and nothing changes.
    if (QueryCandList->isEmpty() || QueryCandList->recNo() < 0)
        return;
    dxLayoutControl1Group2->setTitle(
        QStringLiteral("打印候选人 %1 的资料").arg(QueryCandList->field(QStringLiteral("姓名")).asString()));
    dxLayoutControl1Group2->show();
    btnPrintUnit->show();
    const QVariant channelValue = QueryCandList->field(QStringLiteral("提名渠道ID")).value();
    // A null channel counts as 0, which is not 1, so it takes the second branch.
    const qint64 channel = channelValue.isNull() ? 0 : channelValue.toLongLong();
    // Channel 1 shows academician opinions and hides the recommendation and selection-opinion
    // buttons. Cover, personal information and employer review stay visible. Example: a channel-1
    // candidate is offered four prints.
    if (channel == 1) {
        btnPrintAcad->show();
        btnDepSelect->hide();
        btnPrintSelect->hide();
        OfferPdfKinds();
        return;
    }
    btnPrintAcad->hide();
    btnDepSelect->show();
    // The caption comes from PrintsOfferedFor for this channel. It is set before OfferPdfKinds,
    // which copies button texts, so the combo shows the same caption.
    btnDepSelect->setText(PrintsOfferedFor(channel, 1).recommendationCaption);
    // An unreadable setting reaches the general error handler; the selection button stays as it was.
    const qint64 isNominatingUnit = data::GlobalData()->settings().integer(QStringLiteral("是否提名单位"));
    // Whether the selection-opinion button shows depends on both the channel and the 是否提名单位
    // setting.
    btnPrintSelect->setVisible(PrintsOfferedFor(channel, isNominatingUnit).selectionOpinion);
    OfferPdfKinds();
}

// The PDF is offered of the prints whose buttons show, under their captions; the kind chosen stays
// chosen while it is offered.
void TPagePrintOne::OfferPdfKinds()
{
    // The choice is read before clear(), because clearing drops the current item and its data.
    const QVariant chosen = CBPdfKind->currentData();
    CBPdfKind->clear();
    const std::pair<QPushButton*, NominationPrint> prints[] = {{btnPrintCover, NominationPrint::Cover},
                                                               {btnPrintAcad, NominationPrint::AcademicianOpinions},
                                                               {btnPrintInfo, NominationPrint::PersonalInformation},
                                                               {btnDepSelect, NominationPrint::Recommendation},
                                                               {btnPrintUnit, NominationPrint::EmployerReview},
                                                               {btnPrintSelect, NominationPrint::SelectionOpinion}};
    for (const auto& [button, print] : prints) {
        // isHidden looks only at the button's own hide flag, so the result does not depend on
        // whether the page is already on screen.
        if (!button->isHidden())
            CBPdfKind->addItem(button->text(), static_cast<int>(print));
    }
    const int index = CBPdfKind->findData(chosen);
    // Example: Recommendation was chosen and a channel-1 candidate is then selected. findData
    // returns -1, so the first entry, the cover, becomes the choice.
    CBPdfKind->setCurrentIndex(index >= 0 ? index : 0);
}

void TPagePrintOne::setPdfConverter(DocumentConverter* converter, std::function<bool()> available)
{
    m_pdf->setConverter(converter, std::move(available));
}

void TPagePrintOne::btnExportPdfClick()
{
    // With no candidate or no offered kind there is nothing to export.
    if (QueryCandList->isEmpty() || CBPdfKind->currentIndex() < 0)
        return;
    // OfferPdfKinds stores each NominationPrint as an int in the item data.
    const auto print = static_cast<NominationPrint>(CBPdfKind->currentData().toInt());
    // The candidate is captured by value in the callback, which start runs at once with its quiet
    // context, before the conversion thread begins.
    const PrintCandidate candidate = CurrentCandidate();
    m_pdf->start(QStringLiteral("docx"), [this, print, candidate](const core::CoreContext& context) {
        // The document is made with the context PdfExport hands in, so it is not shown.
        // m_converter is the converter for stored legacy documents, separate from the PDF
        // converter.
        return NominationForms(context, m_converter).print(print, candidate);
    });
}

void TPagePrintOne::Print(NominationPrint print)
{
    if (QueryCandList->isEmpty())
        return;
    const PrintOutcome outcome
        = NominationForms(data::GlobalData()->context(), m_converter).print(print, CurrentCandidate());
    if (!outcome.succeeded())
        app::MessageBox::error(outcome.errorText, outcome.errorCaption);
}

PrintCandidate TPagePrintOne::CurrentCandidate() const
{
    PrintCandidate candidate;
    // A null channel becomes 0 here as in ShowButtonsForCurrentRow, so the buttons offered and the
    // printing agree on the channel.
    candidate.id = QueryCandList->field(QStringLiteral("ID")).asInteger();
    candidate.name = QueryCandList->field(QStringLiteral("姓名")).asString();
    const QVariant channel = QueryCandList->field(QStringLiteral("提名渠道ID")).value();
    candidate.channel = channel.isNull() ? 0 : channel.toLongLong();
    return candidate;
}

} // namespace printing
