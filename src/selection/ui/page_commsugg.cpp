/*
 * Builds the page for entering each candidate's nomination vote count and opinion. It has a grid
 * of committee groups, a grid of candidates, and an opinion box with a vote field, which opens
 * when a candidate is clicked or Enter is pressed on the candidate grid. Values shown for the
 * current candidate are copied into m_candidateId, m_storedVote and m_storedOpinion, and Save and
 * Cancel are enabled while the fields differ from those copies. Before the current row of either
 * grid moves, pending changes are stored; a refused store is thrown as core::Error out of the
 * before-move hook.
 */
#include "selection/ui/page_commsugg.h"

#include "app/action_button.h"
#include "app/message_box.h"
#include "core/error.h"
#include "data/global_data.h"
#include "db/query.h"
#include "selection/nomination_opinions.h"
#include "selection/ui/grid_enter_key.h"
#include "widgets/error_handler.h"
#include "widgets/row_source_model.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTextCursor>
#include <QVBoxLayout>

namespace selection {

namespace {

// Caption used when no candidate is shown. The 600 in it is text only; the cut itself is made at
// NominationOpinions::kOpinionLength.
const QString kOpinionCaption = QStringLiteral("提名意见（限600字）*");

// Builds a grid over the query with a plain model and binding and no edit delegate. Tab leaves the
// grid instead of moving between cells, columns can be resized, and the last column fills the
// rest.
QTableView* RowGrid(const QString& objectName, const QString& caption, db::Query* query,
                    QVector<widgets::GridColumn> columns, QWidget* parent)
{
    auto* grid = new QTableView(parent);
    grid->setObjectName(objectName);
    grid->setAccessibleName(caption);
    grid->setTabKeyNavigation(false);
    auto* binding = new widgets::GridBinding(grid, new widgets::RowSourceModel(query, std::move(columns), grid),
                                             [](const QString& message) { app::MessageBox::error(message); });
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid->horizontalHeader()->setStretchLastSection(true);
    binding->applyColumnWidths();
    return grid;
}

} // namespace

TPageChooseSugg::TPageChooseSugg(QWidget* owner, int tag)
    : TBasePage(owner, tag)
    , m_opinions(std::make_unique<NominationOpinions>(data::GlobalData()->context()))
{
    ActionSave = CreateAction(QStringLiteral("ActionSave"), QStringLiteral("保存"), 0);
    ActionCancel = CreateAction(QStringLiteral("ActionCancel"), QStringLiteral("取消"), 1);
    connect(ActionSave, &QAction::triggered, this, widgets::guarded(this, &TPageChooseSugg::ActionSaveExecute));
    connect(ActionCancel, &QAction::triggered, this, widgets::guarded(this, &TPageChooseSugg::ActionCancelExecute));
    // Neither grid leaves the candidate whose vote or opinion is still to be stored.
    m_opinions->groups().setBeforeMove([this] { StoreBeforeMoving(); });
    m_opinions->candidates().setBeforeMove([this] { StoreBeforeMoving(); });
    BuildLayout();
    // Opened after BuildLayout and after the hooks are set, so the grids' models and the
    // before-move hooks are in place when rows first arrive.
    m_opinions->open();
    // While the box is hidden a row change does nothing; once it is shown, the fields follow the
    // new candidate.
    connect(&m_opinions->candidates(), &db::RowSource::currentRowChanged, this, widgets::guarded([this] {
        if (!GroupOpinion->isHidden())
            ShowCurrentCandidate();
    }));
    // The box stays hidden until the first click. ShowCurrentCandidate still runs, so the stored
    // copies match the current row from the start.
    GroupOpinion->hide();
    ShowCurrentCandidate();
    UpdateActions();
}

TPageChooseSugg::~TPageChooseSugg() = default;

void TPageChooseSugg::BuildLayout()
{
    GroupCommittee = new QGroupBox(QStringLiteral("选择 提名委员会分组"), this);
    GroupCommittee->setObjectName(QStringLiteral("GroupCommittee"));
    DBGridCommittee = RowGrid(
        QStringLiteral("DBGridCommittee"), QStringLiteral("选择 提名委员会分组"), &m_opinions->groups(),
        {{QStringLiteral("序号"), {}, 4}, {QStringLiteral("名称"), {}, 40}, {QStringLiteral("投票人数"), {}, 8}},
        GroupCommittee);
    auto* committeeLayout = new QVBoxLayout(GroupCommittee);
    committeeLayout->addWidget(DBGridCommittee);

    GroupCandidates = new QGroupBox(QStringLiteral("选择 候选人"), this);
    GroupCandidates->setObjectName(QStringLiteral("GroupCandidates"));
    DBGrid1 = RowGrid(QStringLiteral("DBGrid1"), QStringLiteral("选择 候选人"), &m_opinions->candidates(),
                      {{QStringLiteral("姓名"), {}, 10},
                       {QStringLiteral("性别"), {}, 4},
                       {QStringLiteral("拟提名学部"), {}, 20},
                       {QStringLiteral("遴选得票数"), QStringLiteral("提名得票数")}},
                      GroupCandidates);
    connect(DBGrid1, &QTableView::clicked, this, widgets::guarded(this, &TPageChooseSugg::DBGrid1CellClick));
    // Enter on the candidate grid takes the same path as a click.
    new GridEnterKey(DBGrid1, [this] { DBGrid1CellClick(); });
    auto* candidatesLayout = new QVBoxLayout(GroupCandidates);
    candidatesLayout->addWidget(DBGrid1);

    BuildOpinionGroup();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupCommittee, 2);
    layout->addWidget(GroupCandidates, 3);
    layout->addWidget(GroupOpinion, 3);
}

void TPageChooseSugg::BuildOpinionGroup()
{
    GroupOpinion = new QGroupBox(kOpinionCaption, this);
    GroupOpinion->setObjectName(QStringLiteral("GroupOpinion"));
    MemoOpinion = new QPlainTextEdit(GroupOpinion);
    MemoOpinion->setObjectName(QStringLiteral("MemoOpinion"));
    MemoOpinion->setAccessibleName(kOpinionCaption);
    MemoOpinion->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoOpinion->setTabChangesFocus(true);
    // Each change is trimmed to the limit first, then the actions are recomputed from the trimmed
    // text.
    connect(MemoOpinion, &QPlainTextEdit::textChanged, this, [this] {
        LimitOpinionLength();
        UpdateActions();
    });

    TEVotes = new QLineEdit(GroupOpinion);
    TEVotes->setObjectName(QStringLiteral("TEVotes"));
    // Nine characters; the width below fits nine zeros plus a 16-pixel margin.
    TEVotes->setMaxLength(9);
    connect(TEVotes, &QLineEdit::textChanged, this, &TPageChooseSugg::UpdateActions);
    TEVotes->setMaximumWidth(TEVotes->fontMetrics().horizontalAdvance(QStringLiteral("000000000")) + 16);

    BtnSave = new app::TActionButton(ActionSave, GroupOpinion);
    BtnSave->setObjectName(QStringLiteral("BtnSave"));
    BtnSave->setAutoDefault(true);
    BtnCancel = new app::TActionButton(ActionCancel, GroupOpinion);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnCancel->setAutoDefault(true);

    auto* row = new QHBoxLayout;
    row->addWidget(CaptionLabel(QStringLiteral("提名得票数*"), TEVotes, GroupOpinion));
    row->addWidget(TEVotes);
    row->addStretch();
    row->addWidget(BtnSave);
    row->addWidget(BtnCancel);
    auto* layout = new QVBoxLayout(GroupOpinion);
    layout->addWidget(MemoOpinion, 1);
    layout->addLayout(row);
}

void TPageChooseSugg::showEvent(QShowEvent* event)
{
    TBasePage::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    widgets::GridBinding::focusCurrentRow(DBGridCommittee);
}

// With text of limit+5 characters and the cursor at limit+3, this keeps the first limit characters
// and puts the cursor at min(limit+3, limit) = limit. Signals are blocked while the text is
// replaced, so this does not re-enter through textChanged; the caller's UpdateActions still runs
// afterwards.
void TPageChooseSugg::LimitOpinionLength()
{
    const int limit = NominationOpinions::kOpinionLength;
    if (MemoOpinion->toPlainText().size() <= limit)
        return;
    const QSignalBlocker blocker(MemoOpinion);
    QTextCursor cursor = MemoOpinion->textCursor();
    const int position = std::min(cursor.position(), limit);
    MemoOpinion->setPlainText(MemoOpinion->toPlainText().left(limit));
    cursor = MemoOpinion->textCursor();
    cursor.setPosition(position);
    MemoOpinion->setTextCursor(cursor);
}

// Ignores the click when recNo is below zero or the row's ID is null. Otherwise it shows that
// candidate's values and opens the box.
void TPageChooseSugg::DBGrid1CellClick()
{
    db::Query& candidates = m_opinions->candidates();
    if (candidates.recNo() < 0 || candidates.field(QStringLiteral("ID")).isNull())
        return;
    ShowCurrentCandidate();
    GroupOpinion->show();
}

// The vote and opinion shown are those of the current candidate; with none, the fields are empty
// and read only.
void TPageChooseSugg::ShowCurrentCandidate()
{
    db::Query& candidates = m_opinions->candidates();
    const bool hasCandidate
        = candidates.isOpen() && candidates.recNo() >= 0 && !candidates.field(QStringLiteral("ID")).isNull();
    // Zero stands for no candidate; ActionSaveUpdate and SaveShown both test for it.
    m_candidateId = hasCandidate ? candidates.field(QStringLiteral("ID")).asInteger() : 0;
    m_storedVote = hasCandidate ? candidates.field(QStringLiteral("遴选得票数")).asString() : QString();
    // The vote comes from the candidate row, while the opinion is fetched from NominationOpinions
    // by ID.
    m_storedOpinion = hasCandidate ? m_opinions->opinionOf(m_candidateId) : QString();
    TEVotes->setText(m_storedVote);
    MemoOpinion->setPlainText(m_storedOpinion);
    TEVotes->setReadOnly(!hasCandidate);
    MemoOpinion->setReadOnly(!hasCandidate);
    GroupOpinion->setTitle(
        hasCandidate
            ? QStringLiteral("候选人 %1 提名意见（限600字）").arg(candidates.field(QStringLiteral("姓名")).asString())
            : kOpinionCaption);
    UpdateActions();
}

// False when no candidate is shown; otherwise true when either field differs from the value last
// shown or stored.
bool TPageChooseSugg::ActionSaveUpdate() const
{
    return m_candidateId != 0 && (TEVotes->text() != m_storedVote || MemoOpinion->toPlainText() != m_storedOpinion);
}

void TPageChooseSugg::UpdateActions()
{
    const bool pending = ActionSaveUpdate();
    ActionSave->setEnabled(pending);
    ActionCancel->setEnabled(pending);
}

// Returns an empty string when the values were stored or no candidate is shown; otherwise it
// returns the message to show. The vote text is always passed, but the opinion only when it
// changed (nullopt otherwise). On refusal the vote field is reset to "0", and the message names
// the range from 0 to outcome.limit.
QString TPageChooseSugg::SaveShown()
{
    if (m_candidateId == 0)
        return {};
    const QString opinion = MemoOpinion->toPlainText();
    const std::optional<QString> changedOpinion
        = opinion != m_storedOpinion ? std::optional<QString>(opinion) : std::nullopt;
    const NominationOpinions::SaveOutcome outcome = m_opinions->save(m_candidateId, TEVotes->text(), changedOpinion);
    if (!outcome.stored) {
        TEVotes->setText(QStringLiteral("0"));
        return QStringLiteral("提名得票数应在 0-%1 之间，请重新输入。").arg(outcome.limit);
    }
    // Only the opinion copy is updated here; m_storedVote keeps its value in this method.
    m_storedOpinion = opinion;
    m_opinions->candidates().refresh(); // the grid shows the stored vote; the fields follow
    return {};
}

// Used by the before-move hooks. It does nothing without pending changes. A refusal is thrown as
// core::Error rather than shown, since the hook returns no value.
void TPageChooseSugg::StoreBeforeMoving()
{
    if (!ActionSaveUpdate())
        return;
    if (const QString refusal = SaveShown(); !refusal.isEmpty())
        throw core::Error(refusal);
}

void TPageChooseSugg::ActionSaveExecute()
{
    if (const QString refusal = SaveShown(); !refusal.isEmpty())
        app::MessageBox::error(refusal);
    UpdateActions();
}

void TPageChooseSugg::ActionCancelExecute()
{
    // Cancel only reloads the fields from the current row and the stored opinion; nothing is
    // written.
    ShowCurrentCandidate();
    DBGrid1->setFocus();
}

bool TPageChooseSugg::CloseQuery()
{
    // Closing needs no question unless the shown vote or opinion differs from the stored copies.
    if (!ActionSaveUpdate())
        return true;
    return app::MessageBox::warning(QStringLiteral("提名意见尚未保存，要继续吗？"));
}

} // namespace selection
