// Backups of the working database: taken before every step that removes or replaces data, pruned,
// restored, and stopping the step when they cannot be written.

#include "exchange_fixture.h"

#include "candidates/candidate_list.h"
#include "core/error.h"
#include "data/backup_store.h"
#include "data/schema.h"

#include <QDir>
#include <QFile>

using namespace exchange_fixture;

namespace {

qint64 liveCandidates(db::Connection& connection)
{
    return connection.scalar(QStringLiteral("SELECT count(*) FROM 候选人 WHERE 是否删除='否'")).toLongLong();
}

class BackupTest : public ExchangeTest
{
public:
    qint64 addCandidate(data::TGlobalData& data, const QString& name, const QString& number)
    {
        testing_support::DossierFixture fixture(data.connection());
        const qint64 id = fixture.addCandidate(name, 5);
        fixture.execute(QStringLiteral("UPDATE 候选人 SET 证件号码=:n WHERE ID=:id"), {{"n", number}, {"id", id}});
        return id;
    }
    QString backupFolder() const { return QDir(targetDatabase.folder()).filePath(QStringLiteral("backups")); }
    QVector<data::BackupInfo> backups() { return data::BackupStore(target->connection()).list(); }
    // A file where the backups folder belongs: no backup can be written.
    void blockBackups()
    {
        QFile blocker(backupFolder());
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
};

TEST_F(BackupTest, ABackupIsAProtectedCopyListedWithTimeStepAndCandidates)
{
    addCandidate(*target, QStringLiteral("甲"), QStringLiteral("A-1"));
    addCandidate(*target, QStringLiteral("乙"), QStringLiteral("B-2"));
    const QDateTime at(QDate(2026, 12, 11), QTime(19, 14, 55, 123));
    data::BackupStore store(target->connection(), backupFolder(), [&] { return at; });
    const data::BackupInfo made = store.create(data::BackupStep::Manual);
    EXPECT_EQ(QFileInfo(made.filePath).fileName(), QStringLiteral("20261211-191455-123_manual.mdb"));
    // The same moment does not overwrite the first.
    EXPECT_EQ(QFileInfo(store.create(data::BackupStep::Manual).filePath).fileName(),
              QStringLiteral("20261211-191455-123_manual_2.mdb"));
    store.create(data::BackupStep::Clear);

    const QVector<data::BackupInfo> listed = store.list();
    ASSERT_EQ(listed.size(), 3);
    QStringList steps;
    for (const data::BackupInfo& backup : listed) {
        EXPECT_EQ(backup.time, at);
        EXPECT_EQ(backup.candidates, 2);
        steps << data::backupStepText(backup.step);
    }
    EXPECT_EQ(steps.count(QStringLiteral("手动备份")), 2);
    EXPECT_EQ(steps.count(QStringLiteral("清空数据之前")), 1);
    // A file like the working one: the same key and stamp open it, no key does not.
    db::Connection copy({made.filePath, QString::fromLatin1(data::TGlobalData::kDatabasePassword)},
                        data::databaseOpenOptions());
    EXPECT_EQ(liveCandidates(copy), 2);
    EXPECT_THROW(db::Connection({made.filePath, QString()}), db::DbError);
}

TEST_F(BackupTest, ClearingBacksUpFirstAndAFailedBackupStopsIt)
{
    addCandidate(*target, QStringLiteral("甲"), QStringLiteral("A-1"));
    {
        blockBackups();
        try {
            candidates::clearAllCandidateData(target->connection());
            FAIL() << "cleared without a backup";
        } catch (const core::Error& error) {
            EXPECT_TRUE(error.message().startsWith(QStringLiteral("无法备份数据库，操作没有进行")))
                << qPrintable(error.message());
        }
        EXPECT_EQ(liveCandidates(target->connection()), 1);
        QFile::remove(backupFolder());
    }
    candidates::clearAllCandidateData(target->connection());
    EXPECT_EQ(liveCandidates(target->connection()), 0);
    const QVector<data::BackupInfo> taken = backups();
    ASSERT_EQ(taken.size(), 1);
    EXPECT_EQ(taken.at(0).step, data::BackupStep::Clear);
    EXPECT_EQ(taken.at(0).candidates, 1);
}

TEST_F(BackupTest, AnImportBacksUpOnlyWhenItReplacesAndAFailedBackupKeepsTheLocalCandidate)
{
    addCandidate(*target, QStringLiteral("本地"), QStringLiteral("N-1"));
    const QString fresh
        = exportFrom(*source, {addCandidate(*source, QStringLiteral("新"), QStringLiteral("N-2"))}, "fresh.mdb");
    const QString same
        = exportFrom(*source, {addCandidate(*source, QStringLiteral("外来"), QStringLiteral("N-1"))}, "same.mdb");

    importAll(*target, fresh, answering(false, true));
    EXPECT_TRUE(backups().isEmpty());

    blockBackups();
    EXPECT_THROW(importAll(*target, same, answering(false, true)), core::Error);
    EXPECT_EQ(count(*target, QStringLiteral("SELECT count(*) FROM 候选人 WHERE 姓名='本地'")), 1);
    QFile::remove(backupFolder());

    EXPECT_EQ(importAll(*target, same, answering(false, true)).replaced, 1);
    const QVector<data::BackupInfo> taken = backups();
    ASSERT_EQ(taken.size(), 1);
    EXPECT_EQ(taken.at(0).step, data::BackupStep::Import);
    EXPECT_EQ(taken.at(0).candidates, 2); // the state before the replacement

    // A run over several files backs up once, before the first replacement.
    exchange::ExchangeImporter(target->context(), answering(false, true)).importFiles({same, same, same});
    EXPECT_EQ(backups().size(), 2);
}

TEST_F(BackupTest, RestoreBacksUpTheCurrentStateAndRefusesADamagedBackup)
{
    addCandidate(*target, QStringLiteral("甲"), QStringLiteral("A-1"));
    data::BackupStore store(target->connection());
    const data::BackupInfo one = store.create(data::BackupStep::Manual);
    addCandidate(*target, QStringLiteral("乙"), QStringLiteral("B-2"));
    target->SetSetting(QStringLiteral("遴选部门ID"), QStringLiteral("99"));

    store.restore(one.filePath);
    target->ReloadAfterRestore();
    EXPECT_EQ(liveCandidates(target->connection()), 1);
    QString department;
    target->GetSetting(QStringLiteral("遴选部门ID"), department);
    EXPECT_EQ(department, QStringLiteral("12"));
    QVector<data::BackupInfo> listed = store.list();
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed.at(0).step, data::BackupStep::Restore);
    EXPECT_EQ(listed.at(0).candidates, 2);

    // Round trip: restoring the state taken before the restore brings both candidates back.
    store.restore(listed.at(0).filePath);
    EXPECT_EQ(liveCandidates(target->connection()), 2);

    // A damaged copy, another program's file and a missing file change nothing and take no backup.
    const QString damaged = QDir(store.folder()).filePath(QStringLiteral("20200101-000000-000_manual.mdb"));
    ASSERT_TRUE(QFile::copy(one.filePath, damaged));
    {
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.seek(4096 + 100);
        file.write(QByteArray(64, '\x5a'));
    }
    const QString unstamped = QDir(store.folder()).filePath(QStringLiteral("other.mdb"));
    db::Connection::createDatabase({unstamped, QString::fromLatin1(data::TGlobalData::kDatabasePassword)});
    const int before = static_cast<int>(store.list().size());
    for (const QString& bad : {damaged, unstamped, store.folder() + QStringLiteral("/missing.mdb")}) {
        EXPECT_THROW(store.restore(bad), core::Error) << qPrintable(bad);
        EXPECT_EQ(liveCandidates(target->connection()), 2);
    }
    EXPECT_EQ(store.list().size(), before);
}

TEST(BackupPruning, KeepsTheLastTwentyAndTheNewestOfEachOfTheLastThirtyDays)
{
    testing_support::WorkingDatabase database;
    data::TGlobalData data(database.path(), nullptr);
    const QDateTime today(QDate(2026, 12, 11), QTime(12, 0));
    QDateTime clock;
    data::BackupStore store(data.connection(), QDir(database.folder()).filePath(QStringLiteral("backups")),
                            [&] { return clock; });
    // One a day for 40 days (two on the 25th day back), oldest first, then 15 more today.
    for (int day = 39; day >= 0; --day) {
        for (int hour : day == 25 ? QList<int>{8, 9} : QList<int>{9}) {
            clock = QDateTime(today.date().addDays(-day), QTime(hour, 0));
            store.create(data::BackupStep::Manual);
        }
    }
    for (int minute = 1; minute <= 15; ++minute) {
        clock = today.addSecs(minute * 60);
        store.create(data::BackupStep::Manual);
    }

    QVector<QDateTime> times;
    for (const data::BackupInfo& backup : store.list())
        times << backup.time;
    // The last 20 (15 of today at noon, then today and the four days before at 9), then the newest
    // of each older day back to the 30th: the earlier one of the 25th day goes, and every older day.
    QVector<QDateTime> expected;
    for (int minute = 15; minute >= 1; --minute)
        expected << today.addSecs(minute * 60);
    for (int day = 0; day < 30; ++day)
        expected << QDateTime(today.date().addDays(-day), QTime(9, 0));
    EXPECT_EQ(times, expected);
}

} // namespace
