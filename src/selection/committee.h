#pragma once

#include "core/core_context.h"
#include "db/table_copy.h"
#include "selection/committee_mode.h"
#include "selection/move_guarded.h"

#include <QObject>

#include <functional>
#include <memory>

namespace selection {

// The selection committee as its page maintains it: the groups of the mode (遴选委员会) and the
// members of the current group (遴选委员会成员), each in a table copy whose rows are stored one at
// a time. New rows are numbered after every row of their owner (hidden groups included); deleting
// a row renumbers the rows after it in the same transaction. A member row still being edited is
// stored before the group list changes, and a row being edited is stored before a grid moves away
// from it; what refuses is thrown as a core::Error with the text to show, and nothing moves.
class Committee : public QObject
{
    Q_OBJECT
public:
    using Notify = std::function<void()>;

    explicit Committee(const core::CoreContext& context, QObject* parent = nullptr);
    ~Committee() override;

    // Told before a group row is stored with the corrections of the grouped mode.
    void setModeCorrectionNotice(Notify notice) { m_modeCorrected = std::move(notice); }

    void open();
    CommitteeMode mode() const { return m_mode; }
    db::TableCopy& groups() const { return *m_groups; }
    db::TableCopy& members() const { return *m_members; }

    // Being edited or inserted, or holding a change not yet stored.
    bool groupsPending() const;
    bool membersPending() const;

    // The enabling rules of the page's actions.
    bool canAppendGroup() const;
    bool canDeleteGroup() const;
    bool canEditMembers() const; // the member grid
    bool canAppendMember() const;
    bool canDeleteMember() const;

    // The caption of the member list: the current stored group's number and name.
    QString memberCaption() const;

    // Stores a member row still being edited; throws the message when it is refused.
    void storePendingMember();
    // Appends a group numbered after every group of the year and selecting body.
    void appendGroup();
    // Stores the group row; a refusal returns its message and keeps the row in editing. With
    // `reopen` the list is read again (by the mode) and the stored group becomes current again.
    QString storeGroup(bool reopen);
    void cancelGroup();
    // The current group still has live candidates assigned.
    bool currentGroupHasCandidates() const;
    enum class GroupRemoval { Removed, HasCandidates };
    // Deletes the current group with its members and renumbers the groups after it, in one
    // transaction; a group with live candidates is left alone.
    GroupRemoval deleteGroup();

    void appendMember();
    QString storeMember();
    void cancelMember();
    // Deletes the current member and renumbers the members after it, in one transaction.
    void deleteMember();

private:
    using GuardedCopy = MoveGuarded<db::TableCopy>;

    void correctForGroupedMode();
    void checkVoters() const;
    qint64 largestVoteOfGroup(const QVariant& groupUuid) const;
    void followCurrentGroup();
    void reloadMembers();
    void reopenGroupsAt(const QVariant& key, int fallbackRow);
    static void reopenAtRow(db::TableCopy& copy, int row);
    qint64 nextNumber(const QString& sql, const db::Params& params) const;
    QVariant currentGroupKey() const;

    core::CoreContext m_context;
    CommitteeMode m_mode;
    std::unique_ptr<GuardedCopy> m_groups;
    std::unique_ptr<GuardedCopy> m_members;
    QVariant m_membersGroup; // the group whose members are loaded
    Notify m_modeCorrected;
};

} // namespace selection
