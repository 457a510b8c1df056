/*
 * Builds the page that assigns each candidate in the grouping's candidate source to a committee
 * group, and saves or drops those choices together. The constructor opens the CandidateGrouping
 * before the grid is built, because the group column's list editor is filled from its groups at
 * that moment. The page counts as pending while the grouping has unsaved changes or an open cell
 * editor holds input, so Save and Cancel stay enabled during typing. Both handlers settle that
 * editor first and only then call the grouping.
 */
#include "selection/ui/page_commchoose.h"

#include "app/action_button.h"
#include "app/message_box.h"
#include "data/global_data.h"
#include "db/query.h"
#include "selection/candidate_grouping.h"
#include "selection/ui/grid_edit_delegate.h"
#include "widgets/error_handler.h"
#include "widgets/row_source_model.h"

#include <QGroupBox>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace selection {

namespace {

using Editor = CellEditing::Editor;

} // namespace

TPageCommChoose::TPageCommChoose(QWidget* owner, int tag)
    : TBasePage(owner, tag)
    , m_grouping(std::make_unique<CandidateGrouping>(data::GlobalData()->context()))
{
    // Must run before BuildLayout: Groups() reads the grouping's groups while the grid is built,
    // so the grouping has to be open by then.
    m_grouping->open();
    ActionSave = CreateAction(QStringLiteral("ActionSave"), QStringLiteral("保存"), 0);
    ActionCancel = CreateAction(QStringLiteral("ActionCancel"), QStringLiteral("取消"), 1);
    connect(ActionSave, &QAction::triggered, this, widgets::guarded(this, &TPageCommChoose::ActionSaveExecute));
    connect(ActionCancel, &QAction::triggered, this, widgets::guarded(this, &TPageCommChoose::ActionCancelExecute));
    BuildLayout();
    UpdateActions();
}

TPageCommChoose::~TPageCommChoose() = default;

// Reads every row of 字典学部 as an ID/name pair, once, when the grid is built. The division column
// gets this list with Editor::None, so it cannot be changed from the grid.
QVector<ListItem> TPageCommChoose::Divisions() const
{
    QVector<ListItem> items;
    db::Query divisions(&data::GlobalData()->connection());
    divisions.setSql(QStringLiteral("SELECT ID, 名称 FROM 字典学部"));
    divisions.open();
    for (divisions.first(); !divisions.eof(); divisions.next())
        items.push_back({divisions.field(0).asInteger(), divisions.field(1).asString()});
    return items;
}

// Lists each committee group as a (uuid, name) pair, in the order the grouping returns them. This
// list feeds the list editor of the group column, which is bound to the 遴选委员会UUID field.
QVector<ListItem> TPageCommChoose::Groups() const
{
    QVector<ListItem> items;
    for (const CommitteeGroup& group : m_grouping->groups())
        items.push_back({group.uuid, group.name});
    return items;
}

void TPageCommChoose::BuildLayout()
{
    auto* group = new QGroupBox(QStringLiteral("候选人列表"), this);
    // Columns and editors are given in the same order: name and sex take no editor, the division
    // column carries Divisions(), and the group column is chosen from Groups().
    m_grid
        = EditableGrid::create(QStringLiteral("DBGrid1"), QStringLiteral("候选人列表"), &m_grouping->candidates(),
                               {{QStringLiteral("姓名"), {}, 10},
                                {QStringLiteral("性别"), {}, 4},
                                {QStringLiteral("拟提名学部ID"), QStringLiteral("拟提名学部"), 20},
                                {QStringLiteral("遴选委员会UUID"), QStringLiteral("提名委员会分组"), 20}},
                               {{Editor::None}, {Editor::None}, {Editor::None, Divisions()}, {Editor::List, Groups()}},
                               group, [](const QString& message) { app::MessageBox::error(message); });
    m_grid.binding->applyColumnWidths();
    DBGrid1 = m_grid.view;
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(DBGrid1);

    BtnSave = new app::TActionButton(ActionSave, this);
    BtnSave->setObjectName(QStringLiteral("BtnSave"));
    BtnSave->setAutoDefault(true);
    BtnCancel = new app::TActionButton(ActionCancel, this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnCancel->setAutoDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group, 1);
    layout->addLayout(RightAlignedButtons({BtnSave, BtnCancel}));
}

void TPageCommChoose::showEvent(QShowEvent* event)
{
    TBasePage::showEvent(event);
    // Focus moves to the current row only on the first show, so coming back to the page keeps the
    // user's own focus.
    if (m_shown)
        return;
    m_shown = true;
    widgets::GridBinding::focusCurrentRow(DBGrid1);
}

// True while the grouping has unsaved changes or an open cell editor holds input not yet in the
// grouping. UpdateActions and CloseQuery both rely on it.
bool TPageCommChoose::ActionSaveUpdate() const
{
    return m_grouping->hasPendingChanges() || m_grid.delegate->holdsUserInput();
}

void TPageCommChoose::UpdateActions()
{
    const bool pending = ActionSaveUpdate();
    ActionSave->setEnabled(pending);
    ActionCancel->setEnabled(pending);
}

void TPageCommChoose::ActionSaveExecute()
{
    // The open editor is committed first, so a value still being typed is part of what save
    // writes.
    m_grid.delegate->commitOpenEditor();
    // An empty string means the save went through; any other text is shown as the error.
    if (const QString failure = m_grouping->save(); !failure.isEmpty())
        app::MessageBox::error(failure);
    UpdateActions();
    DBGrid1->setFocus();
}

void TPageCommChoose::ActionCancelExecute()
{
    // The open editor is dropped before cancel, so its text is not written back into the reverted
    // grouping.
    m_grid.delegate->discardOpenEditor();
    m_grouping->cancel();
    UpdateActions();
    DBGrid1->setFocus();
}

bool TPageCommChoose::CloseQuery()
{
    // Closing needs no question when nothing is pending; otherwise the user's answer to the
    // warning decides.
    if (!ActionSaveUpdate())
        return true;
    return app::MessageBox::warning(QStringLiteral("委员会分组信息尚未保存，要继续吗？"));
}

} // namespace selection
