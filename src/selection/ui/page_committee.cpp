/*
 * Builds the page that edits committee groups in an upper grid and the members of the current
 * group in a lower grid, both backed by row sources of one Committee. Changes are stored row by
 * row. Each grid has its own Append, Delete, Save and Cancel actions; their handlers settle the
 * grid's open editor, call Committee, and then recompute every action through UpdateActions. The
 * grids are linked: a pending member row is stored before any group edit or group deletion, and
 * the member grid is disabled while a group cell holds input. The member box title also follows
 * the current group through the group source's signals.
 */
#include "selection/ui/page_committee.h"

#include "app/action_button.h"
#include "app/message_box.h"
#include "data/global_data.h"
#include "db/query.h"
#include "db/table_copy.h"
#include "selection/committee.h"
#include "selection/ui/grid_edit_delegate.h"
#include "widgets/error_handler.h"
#include "widgets/row_source_model.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace selection {

namespace {

using Editor = CellEditing::Editor;

// The single error sink handed to both grids' bindings.
void showError(const QString& message)
{
    app::MessageBox::error(message);
}

// One message serves both the check made before the user is asked and the result of deleteGroup.
QString groupHasCandidates()
{
    return QStringLiteral("该分组已分配了候选人，不能删除。请先在“委员会分组”中为这些候选人另选分组。");
}

// The name field's column in each grid, where editing of a newly appended row starts.
const int kGroupNameColumn = 1;
const int kMemberNameColumn = 1;

} // namespace

TPageCommittee::TPageCommittee(QWidget* owner, int tag)
    : TBasePage(owner, tag)
    , m_committee(std::make_unique<Committee>(data::GlobalData()->context()))
{
    // Set before open, so the notice callback is already in place when loading begins.
    m_committee->setModeCorrectionNotice(
        [] { app::MessageBox::notice(QStringLiteral("分组模式下序号不能为'0'且组名不能为'不分组'")); });
    m_committee->open();
    // Actions are created before BuildLayout, because Buttons wraps the QAction pointers that
    // CreateActions fills in.
    CreateActions();
    BuildLayout();
    // The member caption follows both a move to another group and a reload of the group rows.
    connect(&m_committee->groups(), &db::RowSource::currentRowChanged, this,
            widgets::guarded(this, &TPageCommittee::FollowCurrentGroup));
    connect(&m_committee->groups(), &db::RowSource::rowsChanged, this,
            widgets::guarded(this, &TPageCommittee::FollowCurrentGroup));
    // Called directly so the caption matches the current group before any signal arrives.
    FollowCurrentGroup();
    UpdateActions();
}

TPageCommittee::~TPageCommittee() = default;

// Each tuple gives the member pointer to fill, the object name, caption, image index and handler.
// Group and member actions share captions and images and differ only in name and handler.
void TPageCommittee::CreateActions()
{
    const QList<std::tuple<QAction**, const char*, const char*, int, void (TPageCommittee::*)()>> actions{
        {&ActionGroupAppend, "ActionGroupAppend", "新增", 2, &TPageCommittee::ActionGroupAppendExecute},
        {&ActionGroupDelete, "ActionGroupDelete", "删除", 3, &TPageCommittee::ActionGroupDeleteExecute},
        {&ActionGroupSave, "ActionGroupSave", "保存", 0, &TPageCommittee::ActionGroupSaveExecute},
        {&ActionGroupCancel, "ActionGroupCancel", "取消", 1, &TPageCommittee::ActionGroupCancelExecute},
        {&ActionMemberAppend, "ActionMemberAppend", "新增", 2, &TPageCommittee::ActionMemberAppendExecute},
        {&ActionMemberDelete, "ActionMemberDelete", "删除", 3, &TPageCommittee::ActionMemberDeleteExecute},
        {&ActionMemberSave, "ActionMemberSave", "保存", 0, &TPageCommittee::ActionMemberSaveExecute},
        {&ActionMemberCancel, "ActionMemberCancel", "取消", 1, &TPageCommittee::ActionMemberCancelExecute},
    };
    for (const auto& [member, name, caption, image, execute] : actions) {
        *member = CreateAction(QString::fromLatin1(name), QString::fromUtf8(caption), image);
        connect(*member, &QAction::triggered, this, widgets::guarded(this, execute));
    }
}

// Starts with an empty item (null ID, empty name), so a member's title can be left unset. The
// remaining items are the rows of 视图高级职称 in 编码 order.
QVector<ListItem> TPageCommittee::SeniorTitles() const
{
    QVector<ListItem> items{{QVariant(), QString()}};
    db::Query titles(&data::GlobalData()->connection());
    titles.setSql(QStringLiteral("SELECT ID, 名称 FROM 视图高级职称 ORDER BY 编码"));
    titles.open();
    for (titles.first(); !titles.eof(); titles.next())
        items.push_back({titles.field(0).asInteger(), titles.field(1).asString()});
    return items;
}

// Makes one auto-default button per action, named as given and parented to the given box, and
// returns them right-aligned in the given order.
QHBoxLayout* TPageCommittee::Buttons(QWidget* parent, const QList<std::pair<const char*, QAction*>>& actions)
{
    QList<QWidget*> buttons;
    for (const auto& [name, action] : actions) {
        auto* button = new app::TActionButton(action, parent);
        button->setObjectName(QString::fromLatin1(name));
        button->setAutoDefault(true);
        buttons << button;
    }
    return RightAlignedButtons(buttons);
}

void TPageCommittee::BuildLayout()
{
    GroupCommittee = new QGroupBox(QStringLiteral("提名委员会"), this);
    GroupCommittee->setObjectName(QStringLiteral("GroupCommittee"));
    // Only the name column (Text) and the vote-count column (Count) take input; 序号 has no editor.
    m_groupGrid = EditableGrid::create(
        QStringLiteral("DBGridGroup"), QStringLiteral("提名委员会"), &m_committee->groups(),
        {{QStringLiteral("序号"), {}, 4}, {QStringLiteral("名称"), {}, 40}, {QStringLiteral("投票人数"), {}, 8}},
        {{Editor::None}, {Editor::Text}, {Editor::Count}}, GroupCommittee, showError);
    m_groupGrid.binding->applyColumnWidths();
    // A group changes only once the member row being edited is stored.
    m_groupGrid.model->setBeforeEdit([this] { m_committee->storePendingMember(); });
    DBGridGroup = m_groupGrid.view;
    auto* groupLayout = new QVBoxLayout(GroupCommittee);
    groupLayout->addWidget(DBGridGroup);
    groupLayout->addLayout(Buttons(GroupCommittee,
                                   {{"BtnGroupAppend", ActionGroupAppend},
                                    {"BtnGroupDelete", ActionGroupDelete},
                                    {"BtnGroupSave", ActionGroupSave},
                                    {"BtnGroupCancel", ActionGroupCancel}}));

    GroupMember = new QGroupBox(QStringLiteral("提名委员会成员"), this);
    GroupMember->setObjectName(QStringLiteral("GroupMember"));
    // Member columns are given no widths here; pixel widths are set on the first show. The title
    // column chooses from SeniorTitles(), whose leading empty item allows no title.
    m_memberGrid = EditableGrid::create(QStringLiteral("DBGridMember"), QStringLiteral("提名委员会成员"),
                                        &m_committee->members(),
                                        {{QStringLiteral("序号")},
                                         {QStringLiteral("姓名")},
                                         {QStringLiteral("工作单位")},
                                         {QStringLiteral("专业")},
                                         {QStringLiteral("技术职称ID"), QStringLiteral("技术职称")},
                                         {QStringLiteral("遴选委员会职务"), QStringLiteral("提名委员会职务")},
                                         {QStringLiteral("技术职称其他"), QStringLiteral(".")}},
                                        {{Editor::None},
                                         {Editor::Text},
                                         {Editor::Text},
                                         {Editor::Text},
                                         {Editor::List, SeniorTitles()},
                                         {Editor::Text},
                                         {Editor::Text}},
                                        GroupMember, showError);
    DBGridMember = m_memberGrid.view;
    auto* memberLayout = new QVBoxLayout(GroupMember);
    memberLayout->addWidget(DBGridMember);
    memberLayout->addLayout(Buttons(GroupMember,
                                    {{"BtnMemberAppend", ActionMemberAppend},
                                     {"BtnMemberDelete", ActionMemberDelete},
                                     {"BtnMemberSave", ActionMemberSave},
                                     {"BtnMemberCancel", ActionMemberCancel}}));

    auto* layout = new QVBoxLayout(this);
    // The group box gets 2 parts of the spare height and the member box 3, with a sunken line
    // between them.
    layout->addWidget(GroupCommittee, 2);
    auto* splitter = new QFrame(this);
    splitter->setFrameShape(QFrame::HLine);
    splitter->setFrameShadow(QFrame::Sunken);
    layout->addWidget(splitter);
    layout->addWidget(GroupMember, 3);
}

void TPageCommittee::showEvent(QShowEvent* event)
{
    TBasePage::showEvent(event);
    // Runs once, so later shows keep the user's column widths and focus.
    if (m_shown)
        return;
    m_shown = true;
    // Measured with the font the page shows in; as wide as the page allows at 933 × 700.
    m_memberGrid.setColumnPixelWidths({32, 80, 100, 100, 100, 100, 0});
    widgets::GridBinding::focusCurrentRow(DBGridGroup);
}

void TPageCommittee::FollowCurrentGroup()
{
    GroupMember->setTitle(m_committee->memberCaption());
}

// True while a group cell editor holds input not yet in the group source.
bool TPageCommittee::GroupInput() const
{
    return m_groupGrid.delegate->holdsUserInput();
}

bool TPageCommittee::MemberInput() const
{
    return m_memberGrid.delegate->holdsUserInput();
}

bool TPageCommittee::GroupSaveUpdate() const
{
    return m_committee->groupsPending() || GroupInput();
}

bool TPageCommittee::MemberSaveUpdate() const
{
    return m_committee->membersPending() || MemberInput();
}

// Group Append and Delete are blocked while a group cell is being typed in. The whole member grid
// is disabled then, and also whenever Committee says members cannot be edited. Member Append and
// Delete also require that no member cell holds input. Each grid's Save and Cancel follow its
// pending state, so they stay on during typing.
void TPageCommittee::UpdateActions()
{
    const bool groupFree = !GroupInput();
    ActionGroupAppend->setEnabled(groupFree && m_committee->canAppendGroup());
    ActionGroupDelete->setEnabled(groupFree && m_committee->canDeleteGroup());
    ActionGroupSave->setEnabled(GroupSaveUpdate());
    ActionGroupCancel->setEnabled(GroupSaveUpdate());
    const bool membersOpen = groupFree && m_committee->canEditMembers();
    DBGridMember->setEnabled(membersOpen);
    ActionMemberAppend->setEnabled(membersOpen && !MemberInput() && m_committee->canAppendMember());
    ActionMemberDelete->setEnabled(membersOpen && !MemberInput() && m_committee->canDeleteMember());
    ActionMemberSave->setEnabled(MemberSaveUpdate());
    ActionMemberCancel->setEnabled(MemberSaveUpdate());
}

// UpdateActions runs after the append, so the action states reflect the new row; then the editor
// opens on the new row's name cell.
void TPageCommittee::ActionGroupAppendExecute()
{
    m_committee->appendGroup();
    UpdateActions();
    m_groupGrid.editCurrentRow(kGroupNameColumn);
}

void TPageCommittee::ActionGroupDeleteExecute()
{
    // The pending member row is stored first, as every group change requires. A group that has
    // candidates is then refused before the user is even asked.
    m_committee->storePendingMember();
    if (m_committee->currentGroupHasCandidates()) {
        app::MessageBox::error(groupHasCandidates());
        return;
    }
    if (!app::MessageBox::question(QStringLiteral("您确定要删除该条提名委员会分组信息吗？")))
        return;
    // The result is checked again, because deleteGroup can still report candidates after the
    // question.
    if (m_committee->deleteGroup() == Committee::GroupRemoval::HasCandidates)
        app::MessageBox::error(groupHasCandidates());
    UpdateActions();
    DBGridGroup->setFocus();
}

void TPageCommittee::ActionGroupSaveExecute()
{
    m_groupGrid.delegate->commitOpenEditor();
    // An empty string means the group was stored; otherwise the refusal is shown, and focus
    // returns to the group grid either way.
    if (const QString refusal = m_committee->storeGroup(true); !refusal.isEmpty())
        app::MessageBox::error(refusal);
    UpdateActions();
    DBGridGroup->setFocus();
}

void TPageCommittee::ActionGroupCancelExecute()
{
    // The open editor is dropped before cancelGroup, so its text is not committed into the
    // reverted row.
    m_groupGrid.delegate->discardOpenEditor();
    m_committee->cancelGroup();
    UpdateActions();
    DBGridGroup->setFocus();
}

void TPageCommittee::ActionMemberAppendExecute()
{
    m_committee->appendMember();
    UpdateActions();
    m_memberGrid.editCurrentRow(kMemberNameColumn);
}

void TPageCommittee::ActionMemberDeleteExecute()
{
    // Unlike group deletion, there is no candidate check here; only the user's confirmation guards
    // the delete.
    if (!app::MessageBox::question(QStringLiteral("您确定要从小组中删除吗？")))
        return;
    m_committee->deleteMember();
    UpdateActions();
    DBGridMember->setFocus();
}

void TPageCommittee::ActionMemberSaveExecute()
{
    // Commits the member editor first, so text still being typed is stored with the row.
    m_memberGrid.delegate->commitOpenEditor();
    if (const QString refusal = m_committee->storeMember(); !refusal.isEmpty())
        app::MessageBox::error(refusal);
    UpdateActions();
    DBGridMember->setFocus();
}

void TPageCommittee::ActionMemberCancelExecute()
{
    // The open editor is discarded before cancelMember, so its text does not come back into the
    // reverted row.
    m_memberGrid.delegate->discardOpenEditor();
    m_committee->cancelMember();
    UpdateActions();
    DBGridMember->setFocus();
}

bool TPageCommittee::CloseQuery()
{
    // One warning covers both grids; it appears only if either grid has a pending row or open
    // input.
    if (!GroupSaveUpdate() && !MemberSaveUpdate())
        return true;
    return app::MessageBox::warning(QStringLiteral("提名委员会信息尚未保存，要继续吗？"));
}

} // namespace selection
