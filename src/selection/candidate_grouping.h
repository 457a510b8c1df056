#pragma once

#include "core/core_context.h"
#include "selection/committee_mode.h"

#include <QString>
#include <QVector>

#include <memory>

namespace db {
class TableCopy;
}

namespace selection {

// A group a candidate can be put before.
struct CommitteeGroup
{
    QString uuid;
    QString name;
};

// The assignment of the live candidates to the groups of the committee: an in-memory copy of the
// candidates in which only 遴选委员会UUID can change, collecting the changes until they are all
// written in one transaction or all dropped.
class CandidateGrouping
{
public:
    explicit CandidateGrouping(const core::CoreContext& context);
    ~CandidateGrouping();

    // Loads the candidates and the groups of the mode.
    void open();
    db::TableCopy& candidates() const { return *m_candidates; }
    // The groups that can be chosen, in their order.
    const QVector<CommitteeGroup>& groups() const { return m_groups; }
    // The name of a shown group; empty for none and for a group the mode hides.
    QString groupName(const QVariant& uuid) const;
    // Puts the current candidate before the group.
    void assign(const QString& groupUuid);

    bool hasPendingChanges() const;
    // Writes every pending change in one transaction. On a failure nothing is written, every change
    // stays pending and the failure's text is returned; empty when all were written.
    QString save();
    // Drops every pending change.
    void cancel();

private:
    core::CoreContext m_context;
    std::unique_ptr<db::TableCopy> m_candidates;
    QVector<CommitteeGroup> m_groups;
};

} // namespace selection
