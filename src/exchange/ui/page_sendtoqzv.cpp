/*
 * Checks the selected candidates' dossiers for missing items and lets the user jump from a result
 * line to that item in the candidate editor. Listing and selecting work as on the export page. The
 * check action clears memoLog, runs CompletenessCheck::runLinked over the selected IDs and appends
 * each reported line, and every appended text gets its FieldLink in m_lineLinks, so log line N and
 * entry N stay paired. A double-click on the log's viewport, or Enter in the log, looks up the
 * link of the cursor's line and opens the editor page there. Lines whose link is not valid do
 * nothing.
 */
#include "exchange/ui/page_sendtoqzv.h"

#include "app/action_button.h"
#include "app/form_main.h"
#include "candidates/ui/page_candedit.h"
#include "data/global_data.h"
#include "db/query.h"
#include "exchange/completeness_check.h"
#include "exchange/ui/candidate_grid.h"
#include "widgets/enter_key.h"
#include "widgets/error_handler.h"
#include "widgets/row_source_model.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace exchange {

TPageSendtoQZV::TPageSendtoQZV(QWidget* owner, int tag)
    : TBasePage(owner, tag)
{
    // The same list as the export page: candidates not marked deleted, read from the global
    // connection.
    QueryCandList = new db::Query(&data::GlobalData()->connection(), this);
    QueryCandList->setObjectName(QStringLiteral("QueryCandList"));
    QueryCandList->setSqlLines(
        {QStringLiteral("SELECT *"), QStringLiteral("  FROM 候选人"), QStringLiteral(" WHERE 是否删除='否'")});
    // A local query only handed to divisionNames; it is destroyed when the constructor returns.
    db::Query divisions(&data::GlobalData()->connection());
    divisions.setSql(QStringLiteral("SELECT ID, 名称 FROM 字典学部"));
    addDivisionLookup(*QueryCandList, divisionNames(divisions));

    ActionSelectAll = CreateAction(QStringLiteral("ActionSelectAll"), QStringLiteral("全选"), -1);
    ActionSelectNone = CreateAction(QStringLiteral("ActionSelectNone"), QStringLiteral("不选"), -1);
    // The action's caption differs from the button that triggers it, which BuildLayout creates
    // separately.
    ActionSave = CreateAction(QStringLiteral("ActionSave"), QStringLiteral("验证数据"), -1);
    connect(ActionSelectAll, &QAction::triggered, this,
            widgets::guarded(this, &TPageSendtoQZV::ActionSelectAllExecute));
    connect(ActionSelectNone, &QAction::triggered, this,
            widgets::guarded(this, &TPageSendtoQZV::ActionSelectNoneExecute));
    connect(ActionSave, &QAction::triggered, this, widgets::guarded(this, &TPageSendtoQZV::ActionSaveExecute));

    BuildLayout();
    // Opened before UpdateActions so the row count is known.
    QueryCandList->open();
    DBGrid1->setFocus();
    UpdateActions();
}

// Only the first show moves focus to the current row, so later shows keep the user's place.
void TPageSendtoQZV::showEvent(QShowEvent* event)
{
    TBasePage::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    widgets::GridBinding::focusCurrentRow(DBGrid1);
}

void TPageSendtoQZV::BuildLayout()
{
    dxLayoutControl1Group1 = new QGroupBox(QStringLiteral("候选人列表（按住Ctrl键可进行多选操作）"), this);
    dxLayoutControl1Group1->setObjectName(QStringLiteral("dxLayoutControl1Group1"));
    DBGrid1 = new QTableView(dxLayoutControl1Group1);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setAccessibleName(QStringLiteral("候选人列表"));
    DBGrid1->setTabKeyNavigation(false);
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
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TPageSendtoQZV::UpdateActions);

    memoLog = new QPlainTextEdit(dxLayoutControl1Group1);
    memoLog->setObjectName(QStringLiteral("memoLog"));
    memoLog->setAccessibleName(QStringLiteral("校验结果"));
    memoLog->setReadOnly(true);
    memoLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves focus out of the log rather than being typed into read-only text.
    memoLog->setTabChangesFocus(true);
    // Mouse events of a QPlainTextEdit arrive at its viewport, so the filter watches the viewport
    // rather than memoLog.
    memoLog->viewport()->installEventFilter(this);
    // Enter gives keyboard users the same jump as a double-click, using the cursor's current line.
    widgets::onEnterKey(memoLog, [this] { memoLogDblClick(); });

    auto* listLayout = new QVBoxLayout(dxLayoutControl1Group1);
    // The grid and log share the group's height in a 3:2 ratio.
    listLayout->addWidget(DBGrid1, 3);
    listLayout->addWidget(memoLog, 2);

    BtnSelectAll = new app::TActionButton(ActionSelectAll, this);
    BtnSelectAll->setObjectName(QStringLiteral("BtnSelectAll"));
    BtnSelectNone = new app::TActionButton(ActionSelectNone, this);
    BtnSelectNone->setObjectName(QStringLiteral("BtnSelectNone"));
    // The button is captioned differently from its action.
    BtnSave = new QPushButton(QStringLiteral("数据校验"), this);
    BtnSave->setObjectName(QStringLiteral("BtnSave"));
    // A plain QPushButton does not follow the action, so these two connections make it trigger the
    // action and mirror its enabled state.
    connect(BtnSave, &QPushButton::clicked, ActionSave, &QAction::trigger);
    connect(ActionSave, &QAction::changed, BtnSave, [this] { BtnSave->setEnabled(ActionSave->isEnabled()); });
    for (QPushButton* button : {BtnSelectAll, BtnSelectNone, BtnSave})
        button->setAutoDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(dxLayoutControl1Group1, 1);
    layout->addLayout(RightAlignedButtons({BtnSelectAll, BtnSelectNone, BtnSave}));
}

bool TPageSendtoQZV::eventFilter(QObject* watched, QEvent* event)
{
    // Every other object and event goes to the base filter unchanged.
    if (watched != memoLog->viewport() || event->type() != QEvent::MouseButtonDblClick)
        return TBasePage::eventFilter(watched, event);
    // The line clicked becomes the cursor's line first.
    memoLog->setTextCursor(memoLog->cursorForPosition(static_cast<QMouseEvent*>(event)->position().toPoint()));
    // The handler runs through widgets::guarded like the action handlers; returning true consumes
    // the event, so the default double-click text selection does not happen.
    widgets::guarded(this, &TPageSendtoQZV::memoLogDblClick)();
    return true;
}

// The ID column is read for each selected row, in row order, and passed to the check.
QList<qint64> TPageSendtoQZV::SelectedIds() const
{
    const int idColumn = QueryCandList->fieldIndex(QStringLiteral("ID"));
    QList<qint64> ids;
    for (const int row : selectedRows(DBGrid1))
        ids << QueryCandList->valueAt(row, idColumn).toLongLong();
    return ids;
}

void TPageSendtoQZV::UpdateActions()
{
    const int selected = selectedCount(DBGrid1);
    // A closed query counts as zero rows, so with no rows only nothing is enabled but what a zero
    // selection allows.
    const int rows = QueryCandList->isOpen() ? QueryCandList->recordCount() : 0;
    ActionSelectAll->setEnabled(selected < rows);
    ActionSelectNone->setEnabled(selected > 0);
    ActionSave->setEnabled(selected > 0);
}

void TPageSendtoQZV::ActionSelectAllExecute()
{
    selectAllRows(DBGrid1);
    UpdateActions();
}

void TPageSendtoQZV::ActionSelectNoneExecute()
{
    DBGrid1->clearSelection();
    UpdateActions();
}

// A failure of the check reaches the error handler; the lines so far stay, without a closing line.
void TPageSendtoQZV::ActionSaveExecute()
{
    // The log and the links are cleared together, so their indexes restart at zero in step.
    memoLog->clear();
    m_lineLinks.clear();
    CompletenessCheck check(data::GlobalData()->connection());
    // Lines are appended as the check reports them, so each link's index is the line's block
    // number.
    const bool complete = check.runLinked(SelectedIds(), [this](const CheckLine& line) { AppendLine(line); });
    // The closing line depends on whether every selected candidate was complete, and it carries a
    // default-built link.
    AppendLine({CompletenessCheck::closingLine(complete), {}});
}

// One text and one link per call keeps m_lineLinks aligned with the log's lines.
void TPageSendtoQZV::AppendLine(const CheckLine& line)
{
    memoLog->appendPlainText(line.text);
    m_lineLinks << line.link;
}

// The editor opens in a tab of its own: the log stays for the next line.
void TPageSendtoQZV::memoLogDblClick()
{
    // The block number is the cursor's line index in the log. The range check covers lines without
    // an entry, and isValid skips entries that point nowhere.
    const int line = memoLog->textCursor().blockNumber();
    if (line < 0 || line >= m_lineLinks.size() || !m_lineLinks.at(line).isValid())
        return;
    const FieldLink link = m_lineLinks.at(line);
    // The candidate's ID is passed as the page tag, cast to int. If the page then current is not a
    // candidate editor, the cast gives null and no field is shown.
    app::FormMain()->NewPage(QStringLiteral("编辑候选人"), static_cast<int>(link.candidateId), true);
    if (auto* editor = qobject_cast<candidates::TPageCandEdit*>(app::FormMain()->CurrentPage()))
        editor->ShowField(link.tabClass, link.fieldName);
}

} // namespace exchange
