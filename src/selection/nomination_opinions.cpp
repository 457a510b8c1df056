/*
 * Serves the recording of votes and opinions per group. A group query is filtered by the committee
 * mode, and a candidate query follows the current group through :UUID. Direct statements read one
 * candidate's vote limit and opinion and store both. Division names come from a map read once in
 * the constructor, so a division added later shows an empty name until a new object is built.
 */
#include "selection/nomination_opinions.h"

#include "core/app_error.h"
#include "db/connection.h"
#include "db/value.h"
#include "selection/committee_mode.h"

#include <QHash>

namespace selection {

namespace {

bool isNull(const QVariant& value)
{
    // A SQL Null and an invalid QVariant are both treated as missing.
    return value.isNull() || !value.isValid();
}

QHash<qint64, QString> divisionNames(db::Connection& connection)
{
    QHash<qint64, QString> names;
    db::Query divisions(&connection);
    divisions.setSql(QStringLiteral("SELECT ID, 名称 FROM 视图有效学部"));
    divisions.open();
    // Keys are stored as integers; the lookup below converts its key with toLongLong so the two
    // match.
    for (divisions.first(); !divisions.eof(); divisions.next())
        names.insert(divisions.field(0).asInteger(), divisions.field(1).asString());
    return names;
}

} // namespace

std::optional<qint64> acceptedVote(const QString& text, qint64 limit)
{
    bool ok = false;
    // Fractions and text fail toLongLong, so "3.0" and "3x" are refused, while trimming lets " 5 "
    // pass. With limit 30, "31" and "-1" are refused and "0" and "30" are accepted.
    const qint64 vote = text.trimmed().toLongLong(&ok);
    if (!ok || vote < 0 || vote > limit)
        return std::nullopt;
    return vote;
}

NominationOpinions::NominationOpinions(const core::CoreContext& context)
    : m_context(context)
    , m_groups(std::make_unique<MoveGuarded<db::Query>>(&context.connection()))
    , m_candidates(std::make_unique<MoveGuarded<db::Query>>(&context.connection()))
{
    m_groups->setObjectName(QStringLiteral("QueryCommittee"));
    m_groups->setSqlLines({QStringLiteral("Select *,遴选委员会UUID AS UUID"), QStringLiteral("FROM 遴选委员会"),
                           QStringLiteral("WHERE ") + groupShownCondition(readCommitteeMode(context.settings())),
                           QStringLiteral("Order by 序号")});
    // Binds :ungrouped, the one parameter of the condition above.
    const db::Params shown = groupShownParams();
    for (auto it = shown.cbegin(); it != shown.cend(); ++it)
        m_groups->setParam(it.key(), it.value());

    m_candidates->setObjectName(QStringLiteral("QueryCandlist"));
    m_candidates->setSqlLines({QStringLiteral("SELECT ID, 姓名, 性别 ,拟提名学部ID,遴选委员会UUID, 遴选得票数"),
                               QStringLiteral("FROM 候选人"),
                               QStringLiteral("WHERE 是否删除='否' and 遴选委员会UUID=:UUID")});
    // With the group query as master, :UUID is filled from the current group, whose SELECT aliases
    // 遴选委员会UUID as UUID.
    m_candidates->setMaster(m_groups.get());
    const QHash<qint64, QString> names = divisionNames(context.connection());
    m_candidates->addLookupField(
        QStringLiteral("拟提名学部"), QStringLiteral("拟提名学部ID"),
        [names](const QVariant& key) { return isNull(key) ? QVariant() : QVariant(names.value(key.toLongLong())); });
}

NominationOpinions::~NominationOpinions() = default;

void NominationOpinions::open()
{
    // Groups open first so that the candidate query has a current group to bind :UUID from.
    m_groups->open();
    m_candidates->open();
}

QString NominationOpinions::opinionOf(qint64 candidateId) const
{
    return db::variantToText(
        m_context.connection().scalar(QStringLiteral("SELECT 遴选部门意见 FROM 候选人补充信息 WHERE 候选人ID=:id"),
                                      {{QStringLiteral("id"), candidateId}}));
}

qint64 NominationOpinions::voteLimitOf(qint64 candidateId) const
{
    const QVariant voters = m_context.connection().scalar(
        QStringLiteral("SELECT 遴选委员会.投票人数 FROM 候选人 INNER JOIN 遴选委员会 "
                       "ON 候选人.遴选委员会UUID = 遴选委员会.遴选委员会UUID WHERE 候选人.ID=:id"),
        {{QStringLiteral("id"), candidateId}});
    // A Null count gives 0, which leaves 0 as the only vote acceptedVote lets through.
    return isNull(voters) ? 0 : db::variantToInt(voters, QStringLiteral("投票人数"));
}

NominationOpinions::SaveOutcome NominationOpinions::save(qint64 candidateId, const QString& voteText,
                                                         const std::optional<QString>& opinion)
{
    // The length is checked before the transaction starts, so an overlong opinion touches nothing.
    if (opinion && opinion->size() > kOpinionLength)
        throw core::AppError(QStringLiteral("提名意见不能超过 %1 字。").arg(kOpinionLength));
    db::Connection& connection = m_context.connection();
    db::Transaction transaction(connection);
    SaveOutcome outcome;
    // The limit is read from the database now rather than from the grid, so a changed 投票人数 applies
    // at once. It is returned so the caller can show it with a refusal.
    outcome.limit = voteLimitOf(candidateId);
    const std::optional<qint64> vote = acceptedVote(voteText, outcome.limit);
    // A refused vote returns before commit(), with nothing written.
    if (!vote)
        return outcome;
    connection.execute(QStringLiteral("UPDATE 候选人 SET 遴选得票数=:vote WHERE ID=:id"),
                       {{QStringLiteral("vote"), *vote}, {QStringLiteral("id"), candidateId}});
    if (opinion)
        writeOpinion(candidateId, *opinion);
    transaction.commit();
    outcome.stored = true;
    return outcome;
}

void NominationOpinions::writeOpinion(qint64 candidateId, const QString& opinion)
{
    db::Connection& connection = m_context.connection();
    const db::Params params{{QStringLiteral("id"), candidateId},
                            {QStringLiteral("opinion"), opinion.isEmpty() ? QVariant() : QVariant(opinion)}};
    // The update runs first. Only when it matches no row is a supplement row inserted with the
    // candidate's ID, UUID and year.
    if (connection.execute(QStringLiteral("UPDATE 候选人补充信息 SET 遴选部门意见=:opinion WHERE 候选人ID=:id"), params)
        > 0)
        return;
    // INSERT … SELECT adds nothing when no candidate has this ID.
    connection.execute(QStringLiteral("INSERT INTO 候选人补充信息 (候选人ID, 候选人UUID, 增选年度, 遴选部门意见) "
                                      "SELECT ID, 候选人UUID, 增选年度, :opinion FROM 候选人 WHERE ID=:id"),
                       params);
}

} // namespace selection
