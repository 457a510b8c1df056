#pragma once

#include <QStringList>

namespace data {
class BackupStore;
}
namespace db {
class Connection;
}

namespace candidates {

// The statement of the candidate list: every live candidate.
QStringList candidateListSql();

// Marks a candidate as deleted; its rows stay in every table.
void softDeleteCandidate(db::Connection& connection, qint64 candidateId);

// The tables "清空数据" empties, children before parents, committee members before committees.
const QStringList& clearedTables();

// Backs the database up, then empties every candidate and selection-committee table in one
// transaction: either all are empty afterwards or, on an error, all are as they were. A backup
// that cannot be written throws and nothing is emptied. The first form keeps the backup in the
// folder beside the database.
void clearAllCandidateData(db::Connection& connection);
void clearAllCandidateData(db::Connection& connection, data::BackupStore& backups);

} // namespace candidates
