/*
 * Database operations on the candidate list. The list query filters on the flag that
 * softDeleteCandidate sets. The wholesale clear writes a backup first and then deletes every row
 * of a fixed table list inside one transaction.
 */
#include "candidates/candidate_list.h"

#include "data/backup_store.h"
#include "db/connection.h"

namespace candidates {

QStringList candidateListSql()
{
    // Only rows whose 是否删除 is '否' are listed, so a soft-deleted candidate drops out of the list
    // while keeping its rows.
    return {QStringLiteral("SELECT *"), QStringLiteral("FROM 候选人"), QStringLiteral("WHERE 是否删除='否'")};
}

void softDeleteCandidate(db::Connection& connection, qint64 candidateId)
{
    connection.execute(QStringLiteral("UPDATE 候选人 SET 是否删除='是' WHERE ID=:ID"),
                       {{QStringLiteral("ID"), candidateId}});
}

const QStringList& clearedTables()
{
    static const QStringList tables
        = {QStringLiteral("遴选委员会成员"), QStringLiteral("遴选委员会"),     QStringLiteral("遴选单位信息"),
           QStringLiteral("候选人补充信息"), QStringLiteral("候选人发明专利"), QStringLiteral("候选人工作单位"),
           QStringLiteral("候选人科技奖项"), QStringLiteral("候选人联系信息"), QStringLiteral("候选人论文专著"),
           QStringLiteral("候选人人大政协"), QStringLiteral("候选人社会职务"), QStringLiteral("候选人所属党派"),
           QStringLiteral("候选人提名院士"), QStringLiteral("候选人主要成果"), QStringLiteral("候选人主要经历"),
           QStringLiteral("候选人主要学历"), QStringLiteral("候选人主要兼职"), QStringLiteral("候选人海外经历"),
           QStringLiteral("候选人")};
    return tables;
}

void clearAllCandidateData(db::Connection& connection)
{
    // The backup store lives only for this call and uses the same connection.
    data::BackupStore backups(connection);
    clearAllCandidateData(connection, backups);
}

void clearAllCandidateData(db::Connection& connection, data::BackupStore& backups)
{
    // The backup comes before the transaction, so if create throws, no DELETE runs.
    backups.create(data::BackupStep::Clear);
    // If any DELETE throws, commit is never reached and the transaction object is left
    // uncommitted.
    db::Transaction transaction(connection);
    for (const QString& table : clearedTables())
        connection.execute(QStringLiteral("DELETE  FROM %1;").arg(table));
    transaction.commit();
}

} // namespace candidates
