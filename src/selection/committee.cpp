/*
 * Maintains the committee groups and the members of the current group as two move-guarded table
 * copies tied together. Whenever the group copy's current row or rows change, followCurrentGroup
 * reloads the members for the current stored group through the CommID parameter. A group row
 * passes the grouped-mode correction and the voter check before it posts. Before either grid
 * leaves a row, a pending member is stored, and when the group grid moves the group row is stored
 * too; a refusal is thrown so the move stops. New rows take their owner's next number from the
 * database. Deletions and renumbering share one transaction, after which the copy is reopened near
 * the old position.
 */
#include "selection/committee.h"

#include "data/settings.h"
#include "db/connection.h"
#include "db/db_error.h"
#include "db/value.h"
#include "selection/store_message.h"

#include <algorithm>

namespace selection {

namespace {

const QString kId = QStringLiteral("ID");
const QString kOrder = QStringLiteral("序号");
const QString kName = QStringLiteral("名称");
const QString kVoters = QStringLiteral("投票人数");
const QString kGroupUuid = QStringLiteral("遴选委员会UUID");

// A value counts as missing whether it is null or an invalid, default-constructed QVariant.
bool isNull(const QVariant& value)
{
    return value.isNull() || !value.isValid();
}

// Refusals of the committee's own rules, shown as they are.
[[noreturn]] void refuse(const QString& message)
{
    throw db::DbError(message, db::DbError::Kind::Constraint);
}

} // namespace

Committee::Committee(const core::CoreContext& context, QObject* parent)
    : QObject(parent)
    , m_context(context)
    , m_mode(readCommitteeMode(context.settings()))
    , m_groups(std::make_unique<GuardedCopy>(&context.connection(), QStringLiteral("遴选委员会")))
    , m_members(std::make_unique<GuardedCopy>(&context.connection(), QStringLiteral("遴选委员会成员")))
{
    m_groups->setObjectName(QStringLiteral("QueryCommittee"));
    // Only the groups the mode shows are loaded; the condition's parameters are bound one by one
    // below.
    m_groups->setLoadSql({QStringLiteral("SELECT * FROM 遴选委员会"),
                          QStringLiteral("WHERE ") + groupShownCondition(m_mode), QStringLiteral("ORDER BY 序号")});
    const db::Params shown = groupShownParams();
    for (auto it = shown.cbegin(); it != shown.cend(); ++it)
        m_groups->setParam(it.key(), it.value());
    m_groups->setOrderColumn(kOrder);
    m_groups->setRequiredColumns({kName});
    m_groups->setReadOnlyColumns({kId});
    // Runs the grouped-mode corrections and then the voter check. A refusal thrown here stops the
    // post, so the row stays in editing.
    m_groups->setBeforePost([this](db::TableCopy&) {
        correctForGroupedMode();
        checkVoters();
    });
    // A grid leaves a group only once the member row and the group row being edited are stored.
    m_groups->setBeforeMove([this] {
        // The member goes first because a new current group reloads the member copy for that
        // group.
        storePendingMember();
        // The group is stored without reopening the list, since the grid is about to move anyway.
        if (const QString refusal = storeGroup(false); !refusal.isEmpty())
            throw core::Error(refusal);
    });

    m_members->setObjectName(QStringLiteral("QueryMember"));
    m_members->setLoadSql({QStringLiteral("SELECT * "), QStringLiteral("FROM 遴选委员会成员 "),
                           QStringLiteral("WHERE 遴选委员会ID=:CommID"), QStringLiteral("ORDER BY 序号")});
    // A null CommID matches no row under =, so no members load until a stored group is current.
    m_members->setParam(QStringLiteral("CommID"), QVariant());
    m_members->setOrderColumn(kOrder);
    m_members->setRequiredColumns({QStringLiteral("姓名")});
    m_members->setReadOnlyColumns({kId});
    m_members->setBeforeMove([this] { storePendingMember(); });

    // Both signals lead to followCurrentGroup, which reloads only when the group key actually
    // differs from the loaded one.
    connect(m_groups.get(), &db::TableCopy::currentRowChanged, this, &Committee::followCurrentGroup);
    connect(m_groups.get(), &db::TableCopy::rowsChanged, this, &Committee::followCurrentGroup);
}

Committee::~Committee() = default;

void Committee::open()
{
    m_groups->open();
    // Members are loaded after the groups so that they follow whichever group is current on
    // opening.
    reloadMembers();
}

bool Committee::groupsPending() const
{
    return m_groups->isEditing() || m_groups->changeCount() > 0;
}

bool Committee::membersPending() const
{
    return m_members->isEditing() || m_members->changeCount() > 0;
}

bool Committee::canAppendGroup() const
{
    // No group can be added while the current group is named ungroupedName() or while a group row
    // is pending.
    return m_groups->isOpen() && m_groups->text(kName) != ungroupedName() && !groupsPending();
}

bool Committee::canDeleteGroup() const
{
    // A recNo of 0 or more means there is a current row to delete.
    return canAppendGroup() && m_groups->recNo() >= 0;
}

bool Committee::canEditMembers() const
{
    return m_groups->isOpen() && m_groups->recNo() >= 0 && !groupsPending();
}

bool Committee::canAppendMember() const
{
    return canEditMembers() && !membersPending();
}

bool Committee::canDeleteMember() const
{
    return canAppendMember() && m_members->recNo() >= 0;
}

QVariant Committee::currentGroupKey() const
{
    // A row being inserted has no stored ID yet, so it yields no key, just like a closed copy or
    // one with no current row.
    if (!m_groups->isOpen() || m_groups->recNo() < 0 || m_groups->state() == db::TableCopy::State::Insert)
        return {};
    return m_groups->rowValue(m_groups->recNo(), kId);
}

QString Committee::memberCaption() const
{
    if (isNull(currentGroupKey()))
        return QStringLiteral("提名委员会成员");
    return QStringLiteral("提名委员会 %1-%2 分组成员")
        .arg(db::variantToText(m_groups->rowValue(m_groups->recNo(), kOrder)),
             db::variantToText(m_groups->rowValue(m_groups->recNo(), kName)));
}

void Committee::followCurrentGroup()
{
    const QVariant key = currentGroupKey();
    // Text and nullness are both compared, so a switch between a null key and a key with the same
    // text still counts as a change.
    if (db::variantToText(key) != db::variantToText(m_membersGroup) || isNull(key) != isNull(m_membersGroup))
        reloadMembers();
}

void Committee::reloadMembers()
{
    // Remembered before opening, so followCurrentGroup can tell later whether the loaded group is
    // still current.
    m_membersGroup = currentGroupKey();
    m_members->setParam(QStringLiteral("CommID"), m_membersGroup);
    m_members->open();
}

qint64 Committee::nextNumber(const QString& sql, const db::Params& params) const
{
    const QVariant largest = m_context.connection().scalar(sql, params);
    // MAX is NULL when the owner has no rows, and numbering then starts at 1. Otherwise a largest
    // 序号 of 4 gives 5.
    return isNull(largest) ? 1 : db::variantToInt(largest, kOrder) + 1;
}

void Committee::storePendingMember()
{
    if (const QString refusal = storeMember(); !refusal.isEmpty())
        throw core::Error(refusal);
}

void Committee::appendGroup()
{
    // Appending moves the group copy, so a member in editing is stored first or the append is
    // refused.
    storePendingMember();
    const data::Settings& settings = m_context.settings();
    const QString year = settings.text(QStringLiteral("提名年份"));
    const qint64 department = settings.integer(QStringLiteral("遴选部门ID"));
    // The query ignores the mode's filter, so hidden groups of the same year and department also
    // count toward the number.
    const qint64 number
        = nextNumber(QStringLiteral("SELECT MAX(序号) FROM 遴选委员会 WHERE 增选年度=:year AND 遴选部门ID=:department"),
                     {{QStringLiteral("year"), year}, {QStringLiteral("department"), department}});
    m_groups->append();
    m_groups->setValue(QStringLiteral("增选年度"), year);
    m_groups->setValue(QStringLiteral("遴选部门ID"), department);
    // The new GUID is the key by which candidates and members refer to this group.
    m_groups->setValue(kGroupUuid, db::newGuidText());
    m_groups->setValue(kOrder, number);
}

// In the grouped mode a group may be neither numbered 0 nor named "不分组": such values are
// replaced, after telling the user, and the row is stored with the replacements.
void Committee::correctForGroupedMode()
{
    if (m_mode != CommitteeMode::Grouped)
        return;
    // A null 序号 is not treated as zero.
    const bool zero = !isNull(m_groups->value(kOrder)) && m_groups->value(kOrder).toLongLong() == 0;
    const bool ungrouped = m_groups->text(kName) == ungroupedName();
    if (!zero && !ungrouped)
        return;
    // The notice is optional and is given before any value is replaced.
    if (m_modeCorrected)
        m_modeCorrected();
    if (zero)
        m_groups->setValue(kOrder, 999);
    if (ungrouped)
        m_groups->setValue(kName, QStringLiteral("请输入名称"));
}

qint64 Committee::largestVoteOfGroup(const QVariant& groupUuid) const
{
    // Without a UUID no candidate can belong to the group, so any non-negative number of voters
    // passes.
    if (isNull(groupUuid))
        return 0;
    const QVariant largest = m_context.connection().scalar(
        QStringLiteral("SELECT MAX(遴选得票数) FROM 候选人 WHERE 是否删除='否' AND 遴选委员会UUID=:uuid"),
        {{QStringLiteral("uuid"), groupUuid}});
    // MAX is NULL when the group has no live candidate, which counts as 0 votes.
    return isNull(largest) ? 0 : db::variantToInt(largest, QStringLiteral("遴选得票数"));
}

// The number of voters bounds the votes: it can neither be negative nor fall below a vote already
// recorded for a candidate of the group.
void Committee::checkVoters() const
{
    const QVariant value = m_groups->value(kVoters);
    // An empty 投票人数 counts as 0. With a largest vote of 12, entering 10 is refused with a message
    // naming 12, while 12 or more passes.
    const qint64 voters = isNull(value) ? 0 : db::variantToInt(value, kVoters);
    if (voters < 0)
        refuse(QStringLiteral("投票人数不能为负数，请重新输入。"));
    const qint64 largest = largestVoteOfGroup(m_groups->value(kGroupUuid));
    if (voters < largest)
        refuse(QStringLiteral("本组已有候选人得到 %1 票，投票人数不能少于 %1，请重新输入。").arg(largest));
}

QString Committee::storeGroup(bool reopen)
{
    // With nothing pending, nothing is posted and success is returned.
    if (!groupsPending())
        return {};
    try {
        m_groups->post();
        m_groups->applyUpdates();
    } catch (const core::Error& error) {
        // The store's message is rewritten for display, and the row stays pending so it can be
        // corrected.
        return rewriteStoreMessage(error.message());
    }
    if (reopen)
        reopenGroupsAt(m_groups->value(kId), m_groups->recNo());
    return {};
}

void Committee::reopenGroupsAt(const QVariant& key, int fallbackRow)
{
    // Closing before opening makes the copy read the groups from the database again.
    m_groups->close();
    m_groups->open();
    // If the stored row no longer appears in the reloaded list, the old position is used instead.
    if (isNull(key) || !m_groups->locate(kId, key))
        reopenAtRow(*m_groups, fallbackRow);
}

// Back at the row now at this position, or the last one.
void Committee::reopenAtRow(db::TableCopy& copy, int row)
{
    if (copy.isEmpty())
        return;
    // Clamps to the rows that are left. After deleting the last of 6 rows, index 5 becomes 4; a
    // negative row becomes 0.
    copy.moveTo(std::clamp(row, 0, copy.recordCount() - 1));
}

void Committee::cancelGroup()
{
    m_groups->cancel();
    m_groups->cancelUpdates();
}

bool Committee::currentGroupHasCandidates() const
{
    const QVariant uuid = m_groups->value(kGroupUuid);
    if (isNull(uuid))
        return false;
    return m_context.connection()
               .scalar(QStringLiteral("SELECT COUNT(*) FROM 候选人 WHERE 是否删除='否' AND 遴选委员会UUID=:uuid"),
                       {{QStringLiteral("uuid"), uuid}})
               .toLongLong()
        > 0;
}

Committee::GroupRemoval Committee::deleteGroup()
{
    // Stored before the check, since canDeleteGroup is false while anything is pending.
    storePendingMember();
    if (!canDeleteGroup())
        throw core::Error(QStringLiteral("没有可以删除的分组"));
    // The group and its members stay untouched, so the caller can tell the user why nothing was
    // deleted.
    if (currentGroupHasCandidates())
        return GroupRemoval::HasCandidates;
    const int row = m_groups->recNo();
    // The values are captured first because the current row disappears once the copy is reopened.
    const db::Params group{{QStringLiteral("id"), m_groups->value(kId)},
                           {QStringLiteral("year"), m_groups->value(QStringLiteral("增选年度"))},
                           {QStringLiteral("department"), m_groups->value(QStringLiteral("遴选部门ID"))},
                           {QStringLiteral("number"), m_groups->value(kOrder)}};
    db::Connection& connection = m_context.connection();
    {
        db::Transaction transaction(connection);
        // Members go first, then the group, then the renumbering; the transaction is committed
        // only after all three statements have run.
        connection.execute(QStringLiteral("DELETE FROM 遴选委员会成员 WHERE 遴选委员会ID=:id"), group);
        connection.execute(QStringLiteral("DELETE FROM 遴选委员会 WHERE ID=:id"), group);
        // IS, unlike =, also matches when the year or department is null. Deleting number 3 of 1
        // to 5 turns 4 and 5 into 3 and 4.
        connection.execute(QStringLiteral("UPDATE 遴选委员会 SET 序号=序号-1 WHERE 增选年度 IS :year "
                                          "AND 遴选部门ID IS :department AND 序号>:number"),
                           group);
        transaction.commit();
    }
    m_groups->close();
    m_groups->open();
    // The same position now holds the group that followed the deleted one, or the last group.
    reopenAtRow(*m_groups, row);
    return GroupRemoval::Removed;
}

void Committee::appendMember()
{
    // When the action is not allowed this returns quietly, whereas deleteMember throws.
    if (!canAppendMember())
        return;
    const QVariant group = currentGroupKey();
    // A null group key matches no member, so MAX is NULL and the first member gets 1.
    const qint64 number = nextNumber(QStringLiteral("SELECT MAX(序号) FROM 遴选委员会成员 WHERE 遴选委员会ID=:id"),
                                     {{QStringLiteral("id"), group}});
    const QString year = m_context.settings().text(QStringLiteral("提名年份"));
    m_members->append();
    m_members->setValue(QStringLiteral("增选年度"), year);
    m_members->setValue(QStringLiteral("遴选委员会ID"), group);
    // The member carries both its group's ID and its UUID.
    m_members->setValue(kGroupUuid, m_groups->value(kGroupUuid));
    m_members->setValue(kOrder, number);
}

QString Committee::storeMember()
{
    if (!membersPending())
        return {};
    try {
        m_members->post();
        m_members->applyUpdates();
    } catch (const core::Error& error) {
        return rewriteStoreMessage(error.message());
    }
    return {};
}

void Committee::cancelMember()
{
    m_members->cancel();
    m_members->cancelUpdates();
}

void Committee::deleteMember()
{
    // A new row that was never stored is simply dropped, with no database change.
    if (m_members->state() == db::TableCopy::State::Insert) {
        m_members->cancel();
        return;
    }
    if (!canDeleteMember())
        throw core::Error(QStringLiteral("没有可以删除的成员"));
    const int row = m_members->recNo();
    const db::Params member{{QStringLiteral("id"), m_members->value(kId)},
                            {QStringLiteral("group"), m_members->value(QStringLiteral("遴选委员会ID"))},
                            {QStringLiteral("number"), m_members->value(kOrder)}};
    db::Connection& connection = m_context.connection();
    {
        db::Transaction transaction(connection);
        connection.execute(QStringLiteral("DELETE FROM 遴选委员会成员 WHERE ID=:id"), member);
        // Renumbers only within the deleted member's group, with IS also matching a null group.
        connection.execute(
            QStringLiteral("UPDATE 遴选委员会成员 SET 序号=序号-1 WHERE 遴选委员会ID IS :group AND 序号>:number"),
            member);
        transaction.commit();
    }
    // Reads the same group's members again, and returns to the old position, which now holds the
    // next member or the last one.
    m_members->open();
    reopenAtRow(*m_members, row);
}

} // namespace selection
