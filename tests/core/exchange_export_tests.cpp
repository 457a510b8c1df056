// An export either gives the chosen name a complete file or leaves everything as it was.

#include "exchange_fixture.h"

#include <QCoreApplication>

using namespace exchange_fixture;

namespace {

class ExportTest : public ExchangeTest
{
};

TEST_F(ExportTest, AFailedOrCancelledExportLeavesTheOldFileAndNoTemporaryFile)
{
    struct Case
    {
        const char* what;
        std::function<void(ExportTest&)> arrange;
        bool cancel;
        const char* cause;
    };
    // One case cancels through the progress callback; the other drops a table the export reads, so
    // the export fails partway.
    const std::vector<Case> cases{
        {"cancelled", [](ExportTest&) {}, true, ""},
        {"the last table cannot be read",
         [](ExportTest& t) { t.source->connection().execute(QStringLiteral("DROP TABLE 候选人主要学历")); }, false,
         "候选人主要学历"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::DossierFixture fixture(source->connection());
        const qint64 id = fixture.addFullDossier(QStringLiteral("欧阳明远"), 5);
        // An older file with known contents sits at the chosen name; its hash must be the same
        // afterwards.
        const QString path = file(QStringLiteral("old.mdb"));
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the older file");
        old.close();
        const QByteArray oldHash = hashOf(path);
        const QByteArray workingHash = hashOf(sourceDatabase.path());
        c.arrange(*this);

        const exchange::ExportOutcome outcome
            = exchange::ExchangeExporter(source->context()).exportCandidates({id}, path, [&](int done, int total) {
                  EXPECT_EQ(total, 18);
                  return !(c.cancel && done == 17);
              });
        EXPECT_EQ(outcome.cancelled, c.cancel);
        if (!c.cancel) {
            // The failure text starts with the wording about the target path and names the table
            // that could not be read.
            EXPECT_TRUE(outcome.errorText.startsWith(QStringLiteral("无法向文件 %1 中写入数据").arg(path)))
                << outcome.errorText.toStdString();
            EXPECT_TRUE(outcome.errorText.contains(QString::fromUtf8(c.cause)));
        }
        EXPECT_EQ(hashOf(path), oldHash);
        // Only the old file is left in the folder: no temporary file stays behind.
        EXPECT_EQ(entries(files.path()), QStringList{QStringLiteral("old.mdb")});
        // Only the cancelled case keeps the working database byte for byte, since the other case
        // dropped one of its tables.
        if (c.cancel) {
            EXPECT_EQ(hashOf(sourceDatabase.path()), workingHash);
        }
        // Removed so the next case writes its own older file.
        QFile::remove(path);
    }
}

TEST_F(ExportTest, TheTemporaryFileOfAKilledExportGoesWithTheNextExportToThatName)
{
    const qint64 id = testing_support::DossierFixture(source->connection()).addCandidate(QStringLiteral("张三"), 5);
    const QString path = file(QStringLiteral("a.mdb"));
    // No process has a number this high; this program is running.
    const QString gone = QStringLiteral(".a.mdb.2147483647-0123456789ab.tmp");
    // Stale temporary files are named dot, target name, process number, a 12-character suffix and
    // .tmp; only the one for a.mdb whose process is gone, and its journal, are removed. The
    // running process's file, the one with suffix x and the one for b.mdb stay.
    const QString running = QStringLiteral(".a.mdb.%1-0123456789ab.tmp").arg(QCoreApplication::applicationPid());
    const QStringList kept{running, QStringLiteral(".a.mdb.2147483647-x.tmp"),
                           QStringLiteral(".b.mdb.2147483647-0123456789ab.tmp")};
    for (const QString& name : kept + QStringList{gone, gone + QStringLiteral("-journal")}) {
        QFile stale(file(name));
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    }
    exportFrom(*source, {id}, QStringLiteral("a.mdb"));
    QStringList expected = kept + QStringList{QStringLiteral("a.mdb")};
    expected.sort();
    QStringList found = entries(files.path());
    found.sort();
    EXPECT_EQ(found, expected);
    // The export made over the stale files still reads back one candidate.
    EXPECT_EQ(importAll(*target, path).imported, 1);
}

TEST_F(ExportTest, TheWorkingDatabaseIsNeverTheTarget)
{
    const qint64 id = testing_support::DossierFixture(source->connection()).addCandidate(QStringLiteral("张三"), 5);
    const QByteArray before = hashOf(sourceDatabase.path());
    const QString link = file(QStringLiteral("link.mdb"));
    QFile::link(sourceDatabase.path(), link);
    // The working database is named three ways, directly, through a symbolic link and with a /./
    // in its path; each is refused with the same message naming the path as given.
    for (const QString& path :
         {sourceDatabase.path(), link, sourceDatabase.folder() + QStringLiteral("/./qzv2017.mdb")}) {
        const exchange::ExportOutcome outcome
            = exchange::ExchangeExporter(source->context()).exportCandidates({id}, path);
        EXPECT_EQ(outcome.errorText,
                  QStringLiteral("文件 %1 是本系统正在使用的工作数据库，不能向它导出数据").arg(path));
    }
    EXPECT_EQ(hashOf(sourceDatabase.path()), before);
    // Nothing changed in the working database and nothing was created beside it.
    EXPECT_EQ(entries(sourceDatabase.folder()), QStringList{QStringLiteral("qzv2017.mdb")});
}

TEST_F(ExportTest, ANameWithQuotesAndBracketsIsAnOrdinaryName)
{
    const qint64 id = testing_support::DossierFixture(source->connection()).addCandidate(QStringLiteral("张'三"), 5);
    // Folder and file names hold quotes, semicolons, brackets and SQL text; the export must treat
    // them as plain names.
    QDir(files.path()).mkdir(QStringLiteral("a; b] c'd"));
    const QString path = file(QStringLiteral("a; b] c'd/x; DROP TABLE 候选人; ']'.mdb"));
    const exchange::ExportOutcome outcome = exchange::ExchangeExporter(source->context()).exportCandidates({id}, path);
    ASSERT_TRUE(outcome.succeeded()) << outcome.errorText.toStdString();
    EXPECT_EQ(entries(QFileInfo(path).absolutePath()), QStringList{QFileInfo(path).fileName()});
    EXPECT_EQ(importAll(*target, path).imported, 1);
    EXPECT_EQ(target->connection().scalar(QStringLiteral("SELECT 姓名 FROM 候选人")).toString(),
              QStringLiteral("张'三"));
    // The source still has its one candidate: the SQL text in the name ran as nothing.
    EXPECT_EQ(count(*source, QStringLiteral("SELECT count(*) FROM 候选人")), 1);
}

TEST_F(ExportTest, AnExistingFileIsReplacedWhole)
{
    testing_support::DossierFixture fixture(source->connection());
    const qint64 first = fixture.addCandidate(QStringLiteral("甲"), 5);
    const qint64 second = fixture.addCandidate(QStringLiteral("乙"), 5);
    const QString path = exportFrom(*source, {first, second}, QStringLiteral("same.mdb"));
    // The second export to the same name replaces the file whole, so importing it reads back only
    // 乙.
    exportFrom(*source, {second}, QStringLiteral("same.mdb"));
    EXPECT_EQ(importAll(*target, path).imported, 1);
    EXPECT_EQ(target->connection().scalar(QStringLiteral("SELECT 姓名 FROM 候选人")).toString(), QStringLiteral("乙"));
}

} // namespace
