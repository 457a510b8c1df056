#pragma once

#include "core/core_context.h"
#include "db/query.h"
#include "selection/move_guarded.h"

#include <QString>

#include <memory>
#include <optional>

namespace selection {

// The selecting body's outcome for the candidates of each group: the votes a candidate received
// (候选人.遴选得票数, at most the group's number of voters) and its opinion
// (候选人补充信息.遴选部门意见, at most 600 characters).
class NominationOpinions
{
public:
    static constexpr int kOpinionLength = 600;

    explicit NominationOpinions(const core::CoreContext& context);
    ~NominationOpinions();

    // The groups of the mode in their order; the candidates follow the current group.
    MoveGuarded<db::Query>& groups() const { return *m_groups; }
    MoveGuarded<db::Query>& candidates() const { return *m_candidates; }
    void open();

    // The candidate's opinion; empty when there is none.
    QString opinionOf(qint64 candidateId) const;
    // The number of voters of the candidate's group as stored now; 0 when it has none.
    qint64 voteLimitOf(qint64 candidateId) const;

    struct SaveOutcome
    {
        bool stored = false;
        qint64 limit = 0; // the limit the vote was checked against
    };
    // Checks the vote against the limit read now: a whole number from 0 to the limit. Then stores
    // the vote and, when given, the opinion in one transaction, each in its own column of the
    // candidate's rows (a missing opinion row is inserted with the candidate's keys). A refused vote
    // stores nothing.
    SaveOutcome save(qint64 candidateId, const QString& voteText, const std::optional<QString>& opinion);

private:
    void writeOpinion(qint64 candidateId, const QString& opinion);

    core::CoreContext m_context;
    std::unique_ptr<MoveGuarded<db::Query>> m_groups;
    std::unique_ptr<MoveGuarded<db::Query>> m_candidates;
};

// The vote typed by the user when it is a whole number from 0 to `limit`.
std::optional<qint64> acceptedVote(const QString& text, qint64 limit);

} // namespace selection
