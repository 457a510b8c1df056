// What the user reads when the engine fails: one wording per kind of failure, with its real cause.
#include "db/connection.h"
#include "db/db_error.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <functional>
#include <thread>

#include <sys/resource.h>

namespace {

using Kind = db::DbError::Kind;

const QString kPassword = testing_support::kPassword;

class EngineErrorTest : public ::testing::Test
{
public:
    // The table-driven test calls prepare again with each case's description as the folder name,
    // so no case shares a file or journal with another.
    void SetUp() override { prepare(QStringLiteral("folder")); }

    // A database of 200 rows of 1000 bytes in a folder of its own.
    void prepare(const QString& folder)
    {
        m_folder = m_dir.filePath(folder);
        ASSERT_TRUE(QDir().mkpath(m_folder));
        m_path = m_folder + QStringLiteral("/a.mdb");
        // Each row's blob is 1000 copies of one letter cycling through 'a' to 'z' by i % 26, so
        // row 27 holds 'b'; 200 rows give about 200 000 bytes, many 4096-byte blocks, which the
        // damaged-page case needs.
        db::Connection::createDatabase({m_path, kPassword});
        db::Connection connection({m_path, kPassword});
        connection.execute(QStringLiteral("CREATE TABLE t (a INTEGER, b BLOB)"));
        // The 200 inserts are done inside one transaction and written by the single commit.
        db::Transaction transaction(connection);
        for (int i = 0; i < 200; ++i)
            connection.execute(QStringLiteral("INSERT INTO t VALUES (:a, :b)"),
                               {{QStringLiteral("a"), i}, {QStringLiteral("b"), QByteArray(1000, char('a' + i % 26))}});
        transaction.commit();
    }

    // Gives the owner back write access to folder and file, undoing any read-only arrange step, so
    // the next case can rebuild its database and the temporary directory can be removed.
    void TearDown() override
    {
        QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
    }

    // Passing another password gives the wrong-password case.
    db::ConnectionInfo info(const QString& password = kPassword) const { return {m_path, password}; }

    // Overwrites length bytes from offset in place with 0x5a, leaving the file size as it was; a
    // failing ASSERT here returns from this helper only.
    void damage(qint64 offset, int length)
    {
        QFile file(m_path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.seek(offset);
        file.write(QByteArray(length, '\x5a'));
    }

    // Leaves beside the database the journal of a write that was interrupted half-way, as a
    // killed program leaves it.
    void leaveHotJournal()
    {
        // The copies are taken outside m_folder so that the file and journal can later be moved
        // back under the database's own name.
        const QString elsewhere = m_dir.filePath(QStringLiteral("interrupted.mdb"));
        {
            db::Connection connection(info());
            connection.execute(QStringLiteral("PRAGMA cache_size = 2")); // pages reach the file before commit
            connection.beginTransaction();
            // Every blob grows from 1000 to 1200 bytes, so nearly all pages change; with the small
            // cache the changed pages reach the file while the journal holds the old ones.
            connection.execute(QStringLiteral("UPDATE t SET b = zeroblob(1200)"));
            ASSERT_TRUE(QFile::exists(m_path + QStringLiteral("-journal")));
            // Copying file and journal in the middle of the open transaction captures what a
            // killed program leaves on disk.
            ASSERT_TRUE(QFile::copy(m_path, elsewhere));
            ASSERT_TRUE(QFile::copy(m_path + QStringLiteral("-journal"), elsewhere + QStringLiteral("-journal")));
            // Rolling back and closing leaves the real database consistent; only the copies keep
            // the interrupted state.
            connection.rollback();
        }
        // The copies take the database's place, so the next open finds a journal to roll back.
        QFile::remove(m_path);
        ASSERT_TRUE(QFile::rename(elsewhere, m_path));
        ASSERT_TRUE(QFile::rename(elsewhere + QStringLiteral("-journal"), m_path + QStringLiteral("-journal")));
    }

    QTemporaryDir m_dir;
    QString m_folder;
    QString m_path;
};

// One row of the failure table: a label for the trace, the expected kind, a fragment its message
// must contain, and the setup and the failing call.
struct Case
{
    const char* what;
    Kind kind;
    const char* wording;
    std::function<void(EngineErrorTest&)> arrange;
    std::function<void(EngineErrorTest&)> act;
};

void openAndRead(const db::ConnectionInfo& info)
{
    db::Connection connection(info);
    connection.scalar(QStringLiteral("SELECT sum(length(b)) FROM t"));
}

TEST_F(EngineErrorTest, EveryKindOfFailureIsToldInChineseWithItsRealCause)
{
    // Takes write access away from the folder only; the file stays writable, but the engine cannot
    // create a journal beside it.
    const auto readOnlyFolder
        = [](EngineErrorTest& test) { QFile::setPermissions(test.m_folder, QFile::ReadOwner | QFile::ExeOwner); };
    const auto write = [](EngineErrorTest& test) {
        db::Connection connection(test.info());
        connection.execute(QStringLiteral("INSERT INTO t (a) VALUES (1)"));
    };
    const Case cases[] = {
        {"read-only file", Kind::ReadOnly, "只读",
         [](EngineErrorTest& test) { QFile::setPermissions(test.m_path, QFile::ReadOwner); }, write},
        {"read-only folder, a write needs a journal", Kind::ReadOnly, "只读", readOnlyFolder, write},
        {"read-only folder, a journal left by a killed program", Kind::ReadOnly, "只读",
         [&](EngineErrorTest& test) {
             // The journal must be left before the folder becomes read-only, since leaving it
             // renames files in that folder.
             test.leaveHotJournal();
             readOnlyFolder(test);
         },
         [](EngineErrorTest& test) { openAndRead(test.info()); }},
        {"not a database", Kind::NotADatabase, "不是本系统的数据库文件",
         [](EngineErrorTest& test) {
             // The file keeps its name but holds only text, the same line repeated 100 times.
             QFile::remove(test.m_path);
             QFile file(test.m_path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write(QByteArray("just some words in a file that happens to end in mdb\n").repeated(100));
         },
         [](EngineErrorTest& test) { openAndRead(test.info()); }},
        {"wrong password", Kind::NotADatabase, "密码不对", [](EngineErrorTest&) {},
         [](EngineErrorTest& test) { openAndRead(test.info(QStringLiteral("123456"))); }},
        {"damaged page", Kind::Corrupt, "已损坏", [](EngineErrorTest& test) { test.damage(4096 * 20 + 100, 64); },
         [](EngineErrorTest& test) { openAndRead(test.info()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Resets the previous case's permissions before building a fresh database in a folder
        // named after this case.
        TearDown();
        prepare(QString::fromUtf8(c.what));
        // Lives for this case's arrange and act only, as it is scoped to the loop body.
        testing_support::FilePermissionsEnforced enforced;
        c.arrange(*this);
        try {
            c.act(*this);
            ADD_FAILURE() << "no failure";
        } catch (const db::DbError& error) {
            EXPECT_EQ(error.kind(), c.kind) << qPrintable(error.message());
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.wording))) << qPrintable(error.message());
            // The fullwidth bracket opens the engine's own text after the wording, and the engine
            // code must be set as well.
            EXPECT_TRUE(error.message().contains(QStringLiteral("（"))) << "the engine's text follows in brackets";
            EXPECT_NE(error.engineCode(), 0);
        }
    }
}

TEST_F(EngineErrorTest, AFileLockedByAnotherProgramIsToldAsLocked)
{
    // The other connection holds an open write transaction with a pending insert until the
    // rollback at the end.
    db::Connection other(info());
    other.beginTransaction();
    other.execute(QStringLiteral("INSERT INTO t (a) VALUES (1)"));

    // A 50 ms busy timeout makes the second write give up quickly instead of waiting for the other
    // transaction.
    db::OpenOptions impatient;
    impatient.busyTimeoutMs = 50;
    db::Connection connection(info(), impatient);
    try {
        connection.execute(QStringLiteral("INSERT INTO t (a) VALUES (2)"));
        FAIL() << "wrote while another connection held the file";
    } catch (const db::DbError& error) {
        EXPECT_EQ(error.kind(), Kind::Locked) << qPrintable(error.message());
        EXPECT_TRUE(error.message().contains(QStringLiteral("另一个程序"))) << qPrintable(error.message());
    }
    other.rollback();
}

TEST_F(EngineErrorTest, AWriteWaitsForAnotherConnectionToFinishItsTransaction)
{
    db::Connection other(info());
    other.beginTransaction();
    other.execute(QStringLiteral("INSERT INTO t (a) VALUES (1)"));
    // The other connection commits after 300 ms on another thread; with default options the write
    // below waits for it instead of failing.
    std::thread finisher([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        other.commit();
    });
    db::Connection connection(info());
    EXPECT_NO_THROW(connection.execute(QStringLiteral("INSERT INTO t (a) VALUES (2)")));
    finisher.join();
    // Every row from SetUp has a blob, so the two rows with a NULL b are the other connection's
    // and this one's.
    EXPECT_EQ(connection.scalar(QStringLiteral("SELECT count(*) FROM t WHERE b IS NULL")).toInt(), 2);
}

TEST_F(EngineErrorTest, AFullDiskIsToldAsFullAndKeepsWhatWasStored)
{
    db::Connection connection(info());
    const qint64 size = QFileInfo(m_path).size();
    // The file-size limit is set to the file's size plus 8192 bytes, far less than the 100000-byte
    // blob needs; SIGXFSZ is ignored so that passing the limit fails the write instead of ending
    // the process.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = static_cast<rlim_t>(size + 8192);
    setrlimit(RLIMIT_FSIZE, &limited);
    try {
        connection.execute(QStringLiteral("INSERT INTO t (b) VALUES (zeroblob(100000))"));
        ADD_FAILURE() << "wrote past the limit";
    } catch (const db::DbError& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("磁盘已满"))) << qPrintable(error.message());
    }
    // Limit and handler are restored before the count, which shows the failed insert left the 200
    // rows as they were.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(connection.scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 200);
}

} // namespace
