/*
 * Declares the committee page: public group boxes, the two grids, eight actions (four per grid),
 * and Data() for the Committee the page owns. Each grid is held as an EditableGrid, whose view,
 * model, binding and delegate the page reaches directly. GroupInput and MemberInput read the
 * delegates, and GroupSaveUpdate and MemberSaveUpdate add Committee's pending state to them.
 * m_shown makes the first-show work in showEvent run only once.
 */
#pragma once

#include "app/page.h"
#include "selection/ui/editable_grid.h"

#include <memory>

class QGroupBox;
class QPushButton;
class QTableView;

namespace selection {

class Committee;

// "提名委员会": the groups of the selection committee and the members of each group, edited in
// place and stored row by row.
class TPageCommittee : public app::TBasePage
{
    Q_OBJECT
public:
    TPageCommittee(QWidget* owner, int tag);
    ~TPageCommittee() override;

    bool CloseQuery() override;
    void UpdateActions() override;

    Committee& Data() const { return *m_committee; }

    QGroupBox* GroupCommittee = nullptr;
    QGroupBox* GroupMember = nullptr;
    QTableView* DBGridGroup = nullptr;
    QTableView* DBGridMember = nullptr;
    QAction* ActionGroupAppend = nullptr;
    QAction* ActionGroupDelete = nullptr;
    QAction* ActionGroupSave = nullptr;
    QAction* ActionGroupCancel = nullptr;
    QAction* ActionMemberAppend = nullptr;
    QAction* ActionMemberDelete = nullptr;
    QAction* ActionMemberSave = nullptr;
    QAction* ActionMemberCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreateActions();
    void BuildLayout();
    QVector<ListItem> SeniorTitles() const;
    QHBoxLayout* Buttons(QWidget* parent, const QList<std::pair<const char*, QAction*>>& actions);
    bool GroupInput() const;
    bool MemberInput() const;
    bool GroupSaveUpdate() const;
    bool MemberSaveUpdate() const;
    void FollowCurrentGroup();
    void ActionGroupAppendExecute();
    void ActionGroupDeleteExecute();
    void ActionGroupSaveExecute();
    void ActionGroupCancelExecute();
    void ActionMemberAppendExecute();
    void ActionMemberDeleteExecute();
    void ActionMemberSaveExecute();
    void ActionMemberCancelExecute();

    std::unique_ptr<Committee> m_committee;
    EditableGrid m_groupGrid;
    EditableGrid m_memberGrid;
    bool m_shown = false;
};

} // namespace selection
