/*
 * Lets the user import candidates from exchange files. With one file chosen, an ExchangeImporter
 * opens it, its connection backs QueryCandList, and the grid lists the file's candidates for
 * picking; the import action passes the selected 候选人UUID values to importCandidates and closes the
 * file once it succeeds. With several files chosen, nothing is listed: importFiles runs over them
 * all and each file's outcome is reported as it arrives. m_file and QueryCandList are shared
 * state, so CloseFile must detach the query before the file is released, and UpdateActions ties
 * every action to ListOpen. Each import builds a fresh importer whose questions go to the user as
 * message boxes.
 */
#include "exchange/ui/page_receive.h"

#include "app/action_button.h"
#include "app/file_dialog.h"
#include "app/message_box.h"
#include "core/error.h"
#include "data/global_data.h"
#include "db/query.h"
#include "exchange/exchange_file.h"
#include "exchange/exchange_importer.h"
#include "exchange/ui/candidate_grid.h"
#include "exchange/ui/progress_window.h"
#include "widgets/error_handler.h"
#include "widgets/row_source_model.h"

#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace exchange {

namespace {

// Shown on its own when the single chosen path does not exist, and with the path appended for a
// missing file in a multi-file run.
const QString kMissingFile = QStringLiteral("找不到要导入的数据文件！");

// The columns asked of the file's candidate-list SQL. The grid shows only some of them, but
// SelectedUuids finds 候选人UUID here by name, so renaming or dropping that entry breaks import of
// the selection.
const QStringList kListColumns{
    QStringLiteral("姓名"),     QStringLiteral("性别"),       QStringLiteral("证件类型"),
    QStringLiteral("证件号码"), QStringLiteral("出生日期"),   QStringLiteral("拟提名学部ID"),
    QStringLiteral("ID"),       QStringLiteral("候选人UUID"), QStringLiteral("遴选委员会UUID")};

// The importer calls these when it needs a decision: one yes/no question about the selecting body,
// and one question per candidate who already exists, naming them by name and ID number. Each
// answer comes straight from a modal question box.
ImportQuestions askTheUser()
{
    ImportQuestions questions;
    questions.importSelectingBody
        = [] { return app::MessageBox::question(QStringLiteral("数据文件包含提名部门或提名委员会信息，是否导入？")); };
    questions.replaceCandidate = [](const QString& name, const QString& number) {
        return app::MessageBox::question(
            QStringLiteral("候选人%1[证件号码：%2]的信息已存在，是否替换现有数据？").arg(name, number));
    };
    return questions;
}

// Progress over the files of a run, each file's steps a part of its share.
bool showProgress(ProgressWindow& window, const ImportProgress& at)
{
    constexpr int kShare = 100;
    // Example: file 1 of 3 at step 2 of 4 gives inFile = 2*100/4 = 50, so advance(150, 300) shows
    // the bar half full. The steps > 0 test avoids a division by zero; a file with no steps counts
    // as at its start.
    const int inFile = at.steps > 0 ? at.step * kShare / at.steps : 0;
    // The false that advance returns after a cancel is passed back to the importer so that it
    // stops.
    return window.advance(at.file * kShare + inFile, at.files * kShare);
}

} // namespace

TPageReceive::TPageReceive(QWidget* owner, int tag)
    : TBasePage(owner, tag)
{
    // The query starts with no connection; ChooseOneFile gives it the opened file's connection.
    QueryCandList = new db::Query(nullptr, this);
    QueryCandList->setObjectName(QStringLiteral("QueryCandList"));
    // The division names come from the global valid-department query, not from the file being
    // read.
    addDivisionLookup(*QueryCandList, divisionNames(*data::GlobalData()->QueryValidDepartment));

    ActionSelectAll = CreateAction(QStringLiteral("ActionSelectAll"), QStringLiteral("全选"), -1);
    ActionSelectNone = CreateAction(QStringLiteral("ActionSelectNone"), QStringLiteral("不选"), -1);
    ActionImport = CreateAction(QStringLiteral("ActionImport"), QStringLiteral("导入"), -1);
    connect(ActionSelectAll, &QAction::triggered, this, widgets::guarded(this, &TPageReceive::ActionSelectAllExecute));
    connect(ActionSelectNone, &QAction::triggered, this,
            widgets::guarded(this, &TPageReceive::ActionSelectNoneExecute));
    connect(ActionImport, &QAction::triggered, this, widgets::guarded(this, &TPageReceive::ActionImportExecute));

    // BuildLayout must run before the focus and UpdateActions calls, which use the widgets it
    // creates; with no file open, UpdateActions disables all three actions.
    BuildLayout();
    BtnChooseFile->setFocus();
    UpdateActions();
}

// The body runs before m_file is destroyed, so the query is closed while the connection it uses
// still exists.
TPageReceive::~TPageReceive()
{
    // The list reads from the file's connection.
    QueryCandList->close();
}

void TPageReceive::BuildLayout()
{
    dxLayoutControl1Group1 = new QGroupBox(
        QStringLiteral("导入候选人数据（按住Ctrl可多选文件，多选时默认导入每个文件中的全部候选人）"), this);
    dxLayoutControl1Group1->setObjectName(QStringLiteral("dxLayoutControl1Group1"));

    EditFileName = new QLineEdit(dxLayoutControl1Group1);
    EditFileName->setObjectName(QStringLiteral("EditFileName"));
    EditFileName->setReadOnly(true);
    BtnChooseFile = new QPushButton(QStringLiteral("选择文件"), dxLayoutControl1Group1);
    BtnChooseFile->setObjectName(QStringLiteral("BtnChooseFile"));
    BtnChooseFile->setAutoDefault(true);
    SetFirstField(BtnChooseFile); // the file name box before it only shows what was chosen
    connect(BtnChooseFile, &QPushButton::clicked, this, widgets::guarded(this, &TPageReceive::ChooseFiles));
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(CaptionLabel(QStringLiteral("导入数据文件"), EditFileName, dxLayoutControl1Group1));
    fileRow->addWidget(EditFileName, 1);
    fileRow->addWidget(BtnChooseFile);

    DBGrid1 = new QTableView(dxLayoutControl1Group1);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setAccessibleName(QStringLiteral("候选人列表"));
    DBGrid1->setTabKeyNavigation(false);
    // Six of the query's columns are shown, each with a width; the ID and UUID columns are fetched
    // but not displayed.
    m_model = new widgets::RowSourceModel(QueryCandList,
                                          {{QStringLiteral("姓名"), {}, 8},
                                           {QStringLiteral("性别"), {}, 4},
                                           {QStringLiteral("证件类型"), {}, 8},
                                           {QStringLiteral("证件号码"), {}, 18},
                                           {QStringLiteral("出生日期"), {}, 10},
                                           {QStringLiteral("拟提名学部"), {}, 20}},
                                          this);
    auto* binding = new widgets::GridBinding(DBGrid1, m_model);
    // Several rows can be selected, so several candidates are imported in one go.
    binding->allowSeveralRows();
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    binding->applyColumnWidths();
    // Every change of selection re-evaluates which actions are enabled.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TPageReceive::UpdateActions);

    auto* groupLayout = new QVBoxLayout(dxLayoutControl1Group1);
    groupLayout->addLayout(fileRow);
    groupLayout->addWidget(DBGrid1, 1);

    BtnSelectAll = new app::TActionButton(ActionSelectAll, this);
    BtnSelectAll->setObjectName(QStringLiteral("BtnSelectAll"));
    BtnSelectNone = new app::TActionButton(ActionSelectNone, this);
    BtnSelectNone->setObjectName(QStringLiteral("BtnSelectNone"));
    BtnImport = new app::TActionButton(ActionImport, this);
    BtnImport->setObjectName(QStringLiteral("BtnImport"));
    for (QPushButton* button : {BtnSelectAll, BtnSelectNone, BtnImport})
        button->setAutoDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(dxLayoutControl1Group1, 1);
    layout->addLayout(RightAlignedButtons({BtnSelectAll, BtnSelectNone, BtnImport}));
}

// A new importer is built for each call and is not kept between imports.
ExchangeImporter TPageReceive::Importer() const
{
    return ExchangeImporter(data::GlobalData()->context(), askTheUser());
}

bool TPageReceive::ListOpen() const
{
    // Both are needed: m_file is null when no file is chosen, and the query stays closed when
    // opening failed.
    return m_file && QueryCandList->isOpen();
}

QStringList TPageReceive::SelectedUuids() const
{
    QStringList uuids;
    // With no file open there is nothing to read, and the empty result makes ActionImportExecute
    // return before it touches m_file.
    if (!ListOpen())
        return uuids;
    const int column = QueryCandList->fieldIndex(QStringLiteral("候选人UUID"));
    for (const int row : selectedRows(DBGrid1))
        uuids << QueryCandList->valueAt(row, column).toString();
    return uuids;
}

void TPageReceive::UpdateActions()
{
    const bool open = ListOpen();
    // Example: 10 rows with 3 selected enables all three actions; 10 of 10 disables 全选; 0 selected
    // leaves only 全选 enabled.
    const int selected = open ? selectedCount(DBGrid1) : 0;
    const int rows = open ? QueryCandList->recordCount() : 0;
    ActionSelectAll->setEnabled(open && selected < rows);
    ActionSelectNone->setEnabled(open && selected > 0);
    ActionImport->setEnabled(open && selected > 0);
}

// The order matters: close the query, detach it, then free the file, so the query never keeps a
// pointer to a freed connection. It also works when nothing is open.
void TPageReceive::CloseFile()
{
    QueryCandList->close();
    QueryCandList->setConnection(nullptr);
    m_file.reset();
    EditFileName->clear();
    UpdateActions();
}

void TPageReceive::ChooseFiles()
{
    const QStringList paths = app::FileDialog::getOpenFileNames(this, QStringLiteral("请选择要导入的文件"),
                                                                QStringLiteral("Data files (*.mdb);;All files (*.*)"));
    // An empty list (dialog cancelled) does nothing; one path lists the file for picking; two or
    // more are imported whole.
    if (paths.size() == 1)
        ChooseOneFile(paths.front());
    else if (paths.size() > 1)
        ImportSeveralFiles(paths);
}

void TPageReceive::ChooseOneFile(const QString& path)
{
    // Checked before CloseFile, so a missing path leaves the current list on view.
    if (!QFile::exists(path)) {
        app::MessageBox::error(kMissingFile);
        return;
    }
    CloseFile();
    try {
        m_file = Importer().open(path);
        QueryCandList->setConnection(&m_file->connection());
        QueryCandList->setSql(m_file->candidateListSql(kListColumns));
        QueryCandList->open();
    } catch (const core::Error& error) {
        // Any core::Error from opening, setting the SQL or running the query returns the page to
        // its empty state rather than leaving a half-opened file.
        CloseFile();
        app::MessageBox::error(error.message());
        return;
    }
    // The path is shown only once the list is open.
    EditFileName->setText(path);
    widgets::GridBinding::focusCurrentRow(DBGrid1);
    UpdateActions();
}

// Every live candidate of each file; a file that cannot be imported is reported and the others
// still are.
void TPageReceive::ImportSeveralFiles(const QStringList& paths)
{
    // Any listed file is closed first, so the list stays empty during and after the run.
    CloseFile();
    bool cancelled = false;
    {
        // The progress window lives in this block, so it is closed before the final message box.
        ProgressWindow progress(this, QStringLiteral("正在导入数据文件……"));
        Importer().importFiles(
            paths,
            [&](const FileImport& file) {
                if (file.status == FileImport::Status::Missing)
                    app::MessageBox::error(kMissingFile + QLatin1Char('\n') + file.path);
                else if (file.status == FileImport::Status::Failed)
                    app::MessageBox::error(file.errorText);
                // Both callbacks write this flag, so after the run it holds whichever value was
                // written last.
                cancelled = file.status == FileImport::Status::Cancelled;
            },
            [&](const ImportProgress& at) {
                cancelled = !showProgress(progress, at);
                return !cancelled;
            });
    }
    // The completion note is skipped only when the flag ends up set.
    if (!cancelled)
        app::MessageBox::information(QStringLiteral("数据导入完成"));
}

void TPageReceive::ActionSelectAllExecute()
{
    selectAllRows(DBGrid1);
    UpdateActions();
}

void TPageReceive::ActionSelectNoneExecute()
{
    DBGrid1->clearSelection();
    UpdateActions();
}

// A failure leaves the file open and its list on view; nothing of the file was kept.
void TPageReceive::ActionImportExecute()
{
    // An empty result, which covers no file open and no row selected, returns before m_file is
    // dereferenced.
    const QStringList uuids = SelectedUuids();
    if (uuids.isEmpty())
        return;
    ImportResult result;
    try {
        // The progress window sits inside the try block, so it is gone before any error box
        // appears.
        ProgressWindow progress(this, QStringLiteral("正在导入数据……"));
        result = Importer().importCandidates(*m_file, uuids,
                                             [&](const ImportProgress& at) { return showProgress(progress, at); });
    } catch (const core::Error& error) {
        app::MessageBox::error(error.message());
        return;
    }
    // A cancel keeps the file and its list open, so the user can import again.
    if (result.cancelled)
        return;
    app::MessageBox::information(QStringLiteral("数据导入完成"));
    // After a successful import the list is emptied, and the file must be chosen again to import
    // more from it.
    CloseFile();
}

} // namespace exchange
