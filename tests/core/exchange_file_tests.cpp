// Exchange files from elsewhere: every bad file is refused with one message naming it and the
// cause, before anything of the working database changes.

#include "exchange_fixture.h"

#include "data/schema.h"

#include <functional>

using namespace exchange_fixture;

namespace {

// Adds two things to the shared fixture: a good exchange file made on first use, and two ways to
// build bad files, either from that good file or from scratch. gtest makes a new object for each
// test, so m_good starts empty in every test.
class ExchangeFileTest : public ExchangeTest
{
public:
    // A good exchange file with one full dossier, made once per test.
    QString goodFile()
    {
        // The first call exports one full dossier from the source installation; later calls in the
        // same test return the same path without exporting again.
        if (m_good.isEmpty()) {
            testing_support::DossierFixture fixture(source->connection());
            m_good = exportFrom(*source, {fixture.addFullDossier(QStringLiteral("欧阳明远"), 5)},
                                QStringLiteral("good.mdb"));
        }
        return m_good;
    }

    // A copy of the good file changed through an ordinary connection.
    QString changedCopy(const QString& name, const QString& sql)
    {
        const QString path = file(name);
        QFile::copy(goodFile(), path);
        // The copy is made owner-readable and owner-writable so the raw connection below can
        // change it, whatever mode the copy kept from the exported file.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        // The copy is opened with the exchange password, so the script runs on the real content
        // and only the changes in sql make the copy bad.
        db::Connection raw({path, exchange::kExchangePassword});
        raw.executeScript(sql);
        return path;
    }

    // A protected or plain file with the exchanged tables, created with `password` and `stamp`.
    QString madeFile(const QString& name, const QString& password, const db::FileStamp& stamp)
    {
        const QString path = file(name);
        // Creates the file with the given password and stamp, then adds every exchanged table from
        // the working schema with no rows. Such a file therefore differs from a good one in its
        // password or stamp.
        db::Connection::createDatabase({path, password}, stamp);
        db::Connection raw({path, password});
        for (const QString& table : exchange::exchangedTables())
            raw.execute(data::createTableSql(*data::findTable(table)));
        return path;
    }

    // Path of the good file; it stays empty until goodFile first runs.
    QString m_good;
};

// One bad file. kind names the case in the failure trace, make builds the file in the test's
// folder and returns its path, and cause is a substring the message must contain.
struct Hostile
{
    const char* kind;
    std::function<QString(ExchangeFileTest&)> make;
    const char* cause; // a part of the message
    // True when the file must be refused while it is being opened, which the test checks through
    // the first words of the message. The three cases that set it false are refused only during
    // the import.
    bool refusedOnOpen = true;
};

TEST_F(ExchangeFileTest, EveryBadFileIsRefusedNamingItAndItsCauseAndChangesNothing)
{
    // The cases run one after another against the same target. The working database's hash and
    // candidate count are taken once before all of them, so a case that changes either fails, and
    // so does every case after it.
    const std::vector<Hostile> cases{
        {"empty file",
         [](auto& t) {
             QFile f(t.file("empty.mdb"));
             // Opening for writing creates a file of zero bytes; nothing is written to it.
             f.open(QIODevice::WriteOnly);
             return f.fileName();
         },
         "文件是空的"},
        {"text file",
         [](auto& t) {
             QFile f(t.file("notes.mdb"));
             f.open(QIODevice::WriteOnly);
             // 5000 bytes of one letter, so the file is neither empty nor a database.
             f.write(QByteArray(5000, 'x'));
             return f.fileName();
         },
         "不是本系统的数据库文件，或者数据库密码不对"},
        {"folder",
         [](auto& t) {
             // A folder carrying a file's name.
             QDir(t.files.path()).mkdir(QStringLiteral("folder.mdb"));
             return t.file("folder.mdb");
         },
         "不是数据文件"},
        {"truncated",
         [](auto& t) {
             const QString path = t.file("truncated.mdb");
             QFile::copy(t.goodFile(), path);
             QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
             // Keeps the first half of the bytes; for example, a 40960-byte file is cut to 20480.
             QFile(path).resize(QFileInfo(path).size() / 2);
             return path;
         },
         "损坏"},
        {"corrupt page",
         [](auto& t) {
             const QString path = t.file("corrupt.mdb");
             QFile::copy(t.goodFile(), path);
             QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
             QFile f(path);
             f.open(QIODevice::ReadWrite);
             // Overwrites 64 bytes at offset 12388 (3 × 4096 + 100) with one fixed byte and leaves
             // the bytes before them as they were.
             f.seek(4096 * 3 + 100);
             f.write(QByteArray(64, '\x5a'));
             return path;
         },
         "损坏"},
        {"wrong password", [](auto& t) { return t.madeFile("other.mdb", "123456", data::kFileStamp); },
         "不是本系统的数据库文件，或者数据库密码不对"},
        {"plain SQLite file", [](auto& t) { return t.madeFile("plain.mdb", QString(), data::kFileStamp); },
         "不是本系统的数据库文件，或者数据库密码不对"},
        {"foreign database",
         [](auto& t) {
             // Right password and tables, but the stamp is {7, 1} instead of data::kFileStamp.
             return t.madeFile("foreign.mdb", exchange::kExchangePassword, {7, 1});
         },
         "不是本系统的数据文件"},
        {"other version",
         [](auto& t) {
             // The system's application id with a schema version one higher. The expected cause
             // "版本是 2" holds only while data::kSchemaVersion is 1.
             return t.madeFile("v2.mdb", exchange::kExchangePassword, {data::kApplicationId, data::kSchemaVersion + 1});
         },
         "版本是 2"},
        {"working database copy",
         [](auto& t) {
             // A byte copy of the target's working database, expected to be refused for tables
             // outside the exchange set.
             QFile::copy(t.targetDatabase.path(), t.file("copy.mdb"));
             return t.file("copy.mdb");
         },
         "不属于数据交换文件的数据表"},
        {"missing table", [](auto& t) { return t.changedCopy("notable.mdb", "DROP TABLE 候选人主要学历"); },
         "缺少数据表“候选人主要学历”"},
        {"missing key column",
         [](auto& t) { return t.changedCopy("nokey.mdb", "ALTER TABLE 候选人联系信息 DROP COLUMN 候选人UUID"); },
         "数据表“候选人联系信息”缺少字段“候选人UUID”"},
        {"view", [](auto& t) { return t.changedCopy("view.mdb", "CREATE VIEW 视图 AS SELECT * FROM 候选人"); },
         "视图“视图”"},
        {"trigger",
         [](auto& t) {
             return t.changedCopy("trigger.mdb",
                                  "CREATE TRIGGER t AFTER INSERT ON 候选人 BEGIN DELETE FROM 候选人; END");
         },
         "触发器“t”"},
        {"own index", [](auto& t) { return t.changedCopy("index.mdb", "CREATE INDEX i ON 候选人(姓名)"); }, "索引“i”"},
        {"virtual table",
         [](auto& t) {
             // writable_schema lets the script put a virtual table's schema row straight into
             // sqlite_master, so the file declares a virtual table that was never created through
             // its module.
             return t.changedCopy(
                 "virtual.mdb",
                 "PRAGMA writable_schema=ON; INSERT INTO sqlite_master (type, name, tbl_name, rootpage, "
                 "sql) VALUES ('table', 'v', 'v', 0, 'CREATE VIRTUAL TABLE v USING fts5(a)')");
         },
         "虚拟表“v”"},
        {"foreign table", [](auto& t) { return t.changedCopy("extra.mdb", "CREATE TABLE 额外 (a)"); },
         "不属于数据交换文件的数据表“额外”"},
        {"computed column",
         [](auto& t) { return t.changedCopy("computed.mdb", "ALTER TABLE 候选人 ADD COLUMN 算 AS (upper(姓名))"); },
         "计算字段"},
        {"candidate without key",
         [](auto& t) { return t.changedCopy("nouuid.mdb", "UPDATE 候选人 SET 候选人UUID=' '"); }, "没有编号"},
        {"two candidates with one key",
         [](auto& t) {
             // The added candidate takes the existing key in lower case. Exported keys are
             // upper-case, so the two keys differ only in case and must still count as duplicates.
             return t.changedCopy("twice.mdb",
                                  "INSERT INTO 候选人 (姓名, 候选人UUID) SELECT '李四', lower(候选人UUID) FROM 候选人");
         },
         "重复"},
        {"over-long name",
         [](auto& t) {
             // ignore_check_constraints stops any CHECK on the column from blocking the update.
             // hex(zeroblob(40)) gives 80 zeros; replacing each "00" gives a 40-character name,
             // above the 30 the message names.
             return t.changedCopy(
                 "long.mdb",
                 "PRAGMA ignore_check_constraints=ON; UPDATE 候选人 SET 姓名=replace(hex(zeroblob(40)), '00', '张')");
         },
         "数据表“候选人”的字段“姓名”的内容超过了允许的长度（30 个字）", false},
        {"text in a number column",
         [](auto& t) { return t.changedCopy("nan.mdb", "UPDATE 候选人工作单位 SET 国家ID='中国'"); },
         "数据表“候选人工作单位”的字段“国家ID”应当是整数", false},
        {"value beyond the length limit",
         [](auto& t) { return t.changedCopy("huge.mdb", "UPDATE 候选人补充信息 SET 照片=zeroblob(65*1024*1024)"); },
         "数据表“候选人补充信息”中有超过允许长度（64 MB）的内容", false},
    };
    // Taken once for all cases: every case must leave the working database's bytes and its
    // candidate count as they were.
    const QByteArray before = hashOf(targetDatabase.path());
    const qint64 candidates = count(*target, QStringLiteral("SELECT count(*) FROM 候选人"));
    for (const Hostile& c : cases) {
        SCOPED_TRACE(c.kind);
        // make runs before the folder listing, so the bad file itself is in filesBefore and only
        // new leftovers from the import would differ.
        const QString path = c.make(*this);
        const QStringList filesBefore = entries(files.path());
        // The backup taken before a replacing import is no leftover of the failed one.
        const auto besideWorking = [&] {
            QStringList names = entries(targetDatabase.folder());
            names.removeAll(QStringLiteral("backups"));
            return names;
        };
        const QStringList workingBefore = besideWorking();
        // Both scripted questions answer yes, so any refusal comes from the file itself and not
        // from a No.
        const std::vector<exchange::FileImport> outcome
            = exchange::ExchangeImporter(target->context(), answering(true, true)).importFiles({path});
        ASSERT_EQ(outcome.size(), 1u);
        EXPECT_EQ(outcome[0].status, exchange::FileImport::Status::Failed);
        const QString text = outcome[0].errorText;
        EXPECT_TRUE(text.contains(path)) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.cause))) << text.toStdString();
        EXPECT_TRUE(
            text.startsWith(c.refusedOnOpen ? QStringLiteral("无法读取数据文件") : QStringLiteral("无法导入数据文件")))
            << text.toStdString();
        EXPECT_EQ(hashOf(targetDatabase.path()), before);
        EXPECT_EQ(count(*target, QStringLiteral("SELECT count(*) FROM 候选人")), candidates);
        // No journal, temporary file or other leftover may appear beside the exchange files.
        EXPECT_EQ(entries(files.path()), filesBefore);
        EXPECT_EQ(besideWorking(), workingBefore);
    }
}

TEST_F(ExchangeFileTest, TheWorkingDatabaseItselfIsNoExchangeFile)
{
    const QByteArray before = hashOf(targetDatabase.path());
    const QString link = file(QStringLiteral("link.mdb"));
    // A link to the working database must be recognised as well, not only the same path text.
    QFile::link(targetDatabase.path(), link);
    for (const QString& path : {targetDatabase.path(), link}) {
        try {
            // open must throw for both paths; reaching the next line fails the test.
            exchange::ExchangeImporter(target->context(), answering(true, true)).open(path);
            ADD_FAILURE() << "opened " << path.toStdString();
        } catch (const db::DbError& error) {
            // The message names the path as given, so for the link it shows the link's path and
            // not the file it points to.
            EXPECT_EQ(
                error.message(),
                QStringLiteral("无法读取数据文件“%1”：这是本系统正在使用的工作数据库，不是数据交换文件").arg(path));
        }
    }
    EXPECT_EQ(hashOf(targetDatabase.path()), before);
}

TEST_F(ExchangeFileTest, AMissingFileIsNeverCreated)
{
    const QString path = file(QStringLiteral("nowhere.mdb"));
    // Opening a path that does not exist must throw rather than create an empty database there, as
    // a plain SQLite open would.
    EXPECT_THROW(exchange::ExchangeImporter(target->context(), {}).open(path), db::DbError);
    EXPECT_FALSE(QFile::exists(path));
    const auto outcome = exchange::ExchangeImporter(target->context(), {}).importFiles({path});
    // importFiles reports the same path as Missing rather than Failed, and still creates nothing.
    EXPECT_EQ(outcome.at(0).status, exchange::FileImport::Status::Missing);
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(ExchangeFileTest, AFileWithAStaleJournalIsReadAsItIsAndLeftAsItWas)
{
    const QString path = goodFile();
    // A journal beside the good file, named as SQLite names a rollback journal and filled with 512
    // fixed bytes.
    QFile journal(path + QStringLiteral("-journal"));
    journal.open(QIODevice::WriteOnly);
    journal.write(QByteArray(512, '\x01'));
    journal.close();
    const QByteArray fileHash = hashOf(path);
    const QByteArray journalHash = hashOf(journal.fileName());
    // The one candidate still imports. The two hashes show that the import neither rolled the
    // journal into the file nor changed or removed the journal.
    EXPECT_EQ(importAll(*target, path).imported, 1);
    EXPECT_EQ(hashOf(path), fileHash);
    EXPECT_EQ(hashOf(journal.fileName()), journalHash);
}

} // namespace
