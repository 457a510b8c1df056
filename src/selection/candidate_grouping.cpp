/*
 * Keeps an editable in-memory copy of the live candidates (是否删除='否', ordered by ID) and the groups
 * the current committee mode shows. Candidates can be moved between groups there, and the moves
 * are then stored or dropped together. groups and groupName see the groups only after open has
 * run. assign changes the copy's current row, and save or cancel ends the batch.
 */
#include "selection/candidate_grouping.h"

#include "core/error.h"
#include "db/connection.h"
#include "db/query.h"
#include "db/table_copy.h"
#include "db/value.h"

namespace selection {

namespace {

const QString kGroupUuid = QStringLiteral("遴选委员会UUID");

} // namespace

CandidateGrouping::CandidateGrouping(const core::CoreContext& context)
    : m_context(context)
    , m_candidates(std::make_unique<db::TableCopy>(&context.connection(), QStringLiteral("候选人")))
{
    m_candidates->setObjectName(QStringLiteral("CDSCandList"));
    m_candidates->setLoadSql(
        {QStringLiteral("SELECT * FROM 候选人"), QStringLiteral("WHERE 是否删除='否'"), QStringLiteral("ORDER BY ID")});
}

CandidateGrouping::~CandidateGrouping() = default;

void CandidateGrouping::open()
{
    // Every column except 遴选委员会UUID becomes read-only, so a candidate's group is the only thing
    // the copy lets change.
    QStringList readOnly = m_context.connection().columnNames(QStringLiteral("候选人"));
    readOnly.removeAll(kGroupUuid);
    m_candidates->setReadOnlyColumns(readOnly);
    m_candidates->open();

    // Cleared first so that opening again does not list the groups twice.
    m_groups.clear();
    db::Query groups(&m_context.connection());
    groups.setSqlLines({QStringLiteral("Select * from 遴选委员会"),
                        QStringLiteral("WHERE ") + groupShownCondition(readCommitteeMode(m_context.settings())),
                        QStringLiteral("ORDER BY 序号")});
    // The mode helpers supply the condition's parameters, which are bound one at a time before the
    // query opens.
    const db::Params shown = groupShownParams();
    for (auto it = shown.cbegin(); it != shown.cend(); ++it)
        groups.setParam(it.key(), it.value());
    groups.open();
    for (groups.first(); !groups.eof(); groups.next())
        m_groups.push_back({groups.field(kGroupUuid).asString(), groups.field(QStringLiteral("名称")).asString()});
}

QString CandidateGrouping::groupName(const QVariant& uuid) const
{
    const QString key = db::variantToText(uuid);
    // A null or empty key names no group.
    if (key.isEmpty())
        return {};
    for (const CommitteeGroup& group : m_groups) {
        // UUID texts are compared without regard to case, so a key written in upper case still
        // matches a group read in lower case.
        if (group.uuid.compare(key, Qt::CaseInsensitive) == 0)
            return group.name;
    }
    return {};
}

void CandidateGrouping::assign(const QString& groupUuid)
{
    m_candidates->setValue(kGroupUuid, groupUuid);
}

bool CandidateGrouping::hasPendingChanges() const
{
    // Both a row still in editing and changes already posted but not yet written count as pending.
    return m_candidates->isModified() || m_candidates->changeCount() > 0;
}

QString CandidateGrouping::save()
{
    try {
        // post ends the current row's edit before applyUpdates writes the collected changes. A
        // core::Error from either step comes back as its message instead of propagating.
        m_candidates->post();
        m_candidates->applyUpdates();
    } catch (const core::Error& error) {
        return error.message();
    }
    return {};
}

void CandidateGrouping::cancel()
{
    // cancel drops the current row's edit, then cancelUpdates drops the changes already collected.
    m_candidates->cancel();
    m_candidates->cancelUpdates();
}

} // namespace selection
