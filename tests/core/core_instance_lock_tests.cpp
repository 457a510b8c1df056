/*
 * Checks the per-database instance lock across processes. A LockHolder starts this same test
 * program again with QZ_TEST_HOLD_INSTANCE_LOCK naming the database, and reads the holder's status
 * back as a number on a line of its output. The first test shows that a lock held elsewhere
 * refuses a second taker, but not for another database. It also shows that a lock file left by a
 * hard-killed holder does not block the next taker, and that release lets a new process acquire.
 * The second test makes the folder read-only, so no lock file can be made and the database file
 * itself is locked.
 */
#include "core/instance_lock.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <optional>

namespace {

using Status = core::InstanceLock::Status;

// The test program itself, started so that it only holds the lock of `databasePath`.
class LockHolder
{
public:
    // The child gets no arguments; only the environment variable tells it which database to lock.
    explicit LockHolder(const QString& databasePath)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QZ_TEST_HOLD_INSTANCE_LOCK"), databasePath);
        m_process.setProcessEnvironment(environment);
        m_process.start(QCoreApplication::applicationFilePath(), {});
    }
    // Killing and waiting here frees the lock when the holder goes out of scope, so no child
    // outlives its test.
    ~LockHolder()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    // The holder's own outcome of taking the lock; empty when it told none.
    std::optional<Status> outcome()
    {
        // This waits up to 10 s per round until a whole line is ready. It stops early if a wait
        // fails, for example when the child has exited, and readLine then returns whatever is
        // there.
        while (!m_process.canReadLine() && m_process.waitForReadyRead(10000)) { }
        bool ok = false;
        // An empty or non-numeric line leaves ok false and gives nullopt, so the caller's
        // comparison fails instead of casting garbage into a Status.
        const int status = m_process.readLine().trimmed().toInt(&ok);
        return ok ? std::optional<Status>(static_cast<Status>(status)) : std::nullopt;
    }
    void killHard()
    {
        m_process.kill(); // SIGKILL: the holder gets no chance to clean up
        m_process.waitForFinished();
    }

private:
    QProcess m_process;
};

class InstanceLockTest : public ::testing::Test
{
protected:
    // The database file must exist: the last check shows that a missing database in a folder
    // without a lock file gives Unavailable.
    void SetUp() override
    {
        QFile database(m_path);
        ASSERT_TRUE(database.open(QIODevice::WriteOnly));
        database.write("database");
    }
    QTemporaryDir m_dir;
    // This relies on m_dir being declared, and so built, before m_path.
    QString m_path = m_dir.filePath(QStringLiteral("qzv2017.mdb"));
};

TEST_F(InstanceLockTest, ASecondProcessIsRefusedUntilTheHolderIsKilled)
{
    LockHolder holder(m_path);
    ASSERT_EQ(holder.outcome(), Status::Acquired);

    core::InstanceLock second(m_path);
    EXPECT_EQ(second.tryLock(), Status::HeldElsewhere);
    EXPECT_FALSE(second.isHeld());
    core::InstanceLock otherDatabase(m_dir.filePath(QStringLiteral("other.mdb")));
    // otherDatabase.mdb is never created, yet its lock is acquired; in a writable folder the lock
    // does not need the database file.
    EXPECT_EQ(otherDatabase.tryLock(), Status::Acquired) << "each database has its own lock";

    holder.killHard();
    EXPECT_TRUE(QFile::exists(core::InstanceLock::lockFilePath(m_path))) << "a killed program leaves its lock file";
    // The same object that was refused above now acquires while the stale lock file is still
    // present.
    EXPECT_EQ(second.tryLock(), Status::Acquired) << "and the next start is not blocked by it";

    LockHolder third(m_path);
    EXPECT_EQ(third.outcome(), Status::HeldElsewhere);
    // Until this release the third holder reports HeldElsewhere; after it, the fourth acquires.
    second.release();
    LockHolder fourth(m_path);
    EXPECT_EQ(fourth.outcome(), Status::Acquired);
}

TEST_F(InstanceLockTest, AReadOnlyFolderWithoutALockFileLocksTheDatabaseItself)
{
    // Read and execute only, so no lock file can be created in the folder. The write permission is
    // restored at the end so QTemporaryDir can remove the folder.
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    {
        testing_support::FilePermissionsEnforced enforced;
        core::InstanceLock first(m_path);
        core::InstanceLock second(m_path);
        EXPECT_EQ(first.tryLock(), Status::Acquired);
        EXPECT_EQ(second.tryLock(), Status::HeldElsewhere);
        // No lock file is created, so the refusal of the second lock comes from locking the
        // database itself.
        EXPECT_FALSE(QFile::exists(core::InstanceLock::lockFilePath(m_path)));
        core::InstanceLock missing(m_dir.filePath(QStringLiteral("missing.mdb")));
        // With no database file and no lock file possible, there is nothing to lock, and the
        // result is Unavailable rather than HeldElsewhere.
        EXPECT_EQ(missing.tryLock(), Status::Unavailable);
    }
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace
