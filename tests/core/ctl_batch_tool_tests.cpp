// The batch tool's commands over fixture databases: exit codes, summary lines, --json, and its
// documents against the print pages' own.

#include "core/instance_lock.h"
#include "ctl/batch_tool.h"
#include "data/global_data.h"
#include "data/settings.h"
#include "db/connection.h"
#include "db/query.h"
#include "exchange/completeness_check.h"
#include "printing/candidate_list_print.h"
#include "printing/document_converter.h"
#include "printing/document_presenter.h"
#include "printing/nomination_forms.h"
#include "printing/ooxml_package.h"
#include "support/full_dossier.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

#include <map>
#include <memory>

namespace {

// Exit code and captured output and error text of one BatchTool run.
struct ToolRun
{
    int code = -1;
    QString out;
    QString err;

    // Output that is not a JSON object gives an empty object, so the checks on its fields fail
    // instead of crashing.
    QJsonObject json() const { return QJsonDocument::fromJson(out.toUtf8()).object(); }
};

// The test program itself, started so that it only holds the instance lock of `databasePath`.
class LockHolder
{
public:
    explicit LockHolder(const QString& databasePath)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QZ_TEST_HOLD_INSTANCE_LOCK"), databasePath);
        m_process.setProcessEnvironment(environment);
        m_process.start(QCoreApplication::applicationFilePath(), {});
        // Unlike the plain lock test, this one waits in the constructor for the child's first line
        // without checking it, so the lock is already held when the tool runs.
        while (!m_process.canReadLine() && m_process.waitForReadyRead(10000)) { }
    }
    ~LockHolder()
    {
        // Killing on destruction frees the lock at the end of the block that owns the holder.
        m_process.kill();
        m_process.waitForFinished();
    }

private:
    QProcess m_process;
};

// These settings match what the issue test passes as --channel 5 and --body 12 and then reads back
// from the issued database.
void configure(data::TGlobalData& data)
{
    data.SetSetting(QStringLiteral("遴选部门类别ID"), QStringLiteral("5"));
    data.SetSetting(QStringLiteral("遴选部门ID"), QStringLiteral("12"));
    data.SetSetting(QStringLiteral("是否提名单位"), QStringLiteral("0"));
}

class BatchToolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The working database is opened here with its settings and environment, and run() points
        // the tool at the same file by default.
        m_data = std::make_unique<data::TGlobalData>(m_database.path(), nullptr);
        configure(*m_data);
        // Both the tool and the page-side prints use folders(), so documents made on both sides
        // land under the same work and temporary folders.
        m_data->setEnvironment(folders(), m_presenter);
    }

    // A new Folders value is built on each call from the same two temporary folders.
    core::Folders folders() const { return core::Folders(m_work.filePath(QStringLiteral("QZV2009")), m_temp.path()); }
    QString file(const QString& name) const { return m_files.filePath(name); }
    testing_support::DossierFixture fixture() const { return testing_support::DossierFixture(m_data->connection()); }

    // A dossier the completeness check passes.
    qint64 completeDossier(const QString& name, qint64 channel = 5) const
    {
        // Only the full dossier is created by the fixture; the updates after it fill contact,
        // employer and photo fields so the dossier passes the completeness check.
        const qint64 id = fixture().addFullDossier(name, channel);
        const db::Params key{{"id", id}};
        fixture().execute(
            QStringLiteral("UPDATE 候选人联系信息 SET 通讯地址='仁爱路99号', 邮政编码='215123' WHERE 候选人ID=:id"),
            key);
        fixture().execute(
            QStringLiteral("UPDATE 候选人工作单位 SET 单位性质ID=1, 产业性质ID=1, 部门类别ID=1 WHERE 候选人ID=:id"),
            key);
        // A two-byte photo is enough; the test only needs the photo field to be non-empty.
        fixture().execute(QStringLiteral("UPDATE 候选人补充信息 SET 照片=x'424D' WHERE 候选人ID=:id"), key);
        return id;
    }

    // Every live candidate (a full dossier brings other candidates of its committee along).
    QList<qint64> liveCandidates() const
    {
        QList<qint64> ids;
        db::Query query(&m_data->connection());
        // Ordering by ID keeps the list stable between the direct check here and the lists it is
        // compared with.
        query.setSql(QStringLiteral("SELECT ID FROM 候选人 WHERE 是否删除='否' ORDER BY ID"));
        query.open();
        for (query.first(); !query.eof(); query.next())
            ids << query.field(0).asInteger();
        return ids;
    }

    // `input` non-empty: the tool reads it as from a terminal.
    ToolRun run(const QStringList& arguments, const QString& input = {}) const
    {
        ToolRun result;
        // The input is copied because QTextStream needs a modifiable string to read from.
        QString in = input;
        QTextStream inStream(&in);
        QTextStream outStream(&result.out);
        QTextStream errStream(&result.err);
        ctl::ToolEnvironment environment;
        environment.in = &inStream;
        environment.out = &outStream;
        environment.err = &errStream;
        // Only a non-empty input counts as a terminal, so every call without input exercises the
        // path with no terminal to ask.
        environment.interactive = !input.isEmpty();
        environment.defaultDatabase = m_database.path();
        environment.folders = folders();
        // The program name goes first as argv[0], so `arguments` holds only what follows it.
        result.code = ctl::BatchTool(environment).run(QStringList{QStringLiteral("qzvctl")} + arguments);
        // QTextStream buffers writes, so both streams must be flushed before result.out and
        // result.err hold the text.
        outStream.flush();
        errStream.flush();
        return result;
    }

    testing_support::WorkingDatabase m_database;
    QTemporaryDir m_work;
    QTemporaryDir m_temp;
    QTemporaryDir m_files;
    printing::ScriptedPresenter m_presenter;
    std::unique_ptr<data::TGlobalData> m_data;
};

TEST_F(BatchToolTest, WrongCommandLinesAreUsageErrorsAndHelpIsGiven)
{
    const QString target = file(QStringLiteral("out.mdb"));
    struct Case
    {
        QStringList arguments;
        int code;
        // For example, code 2 means the text is looked for in the error stream.
        const char* said; // in the output (0) or the error stream (2)
    };
    // The "1,x" case fails on the non-integer, and "999" fails because no such candidate exists.
    // Every failing case exits with 2 before any file is written, which the final check on target
    // confirms.
    const Case cases[] = {
        {{}, 2, "退出码"},
        {{"frobnicate"}, 2, "没有这个命令：frobnicate"},
        {{"export", "-o", target}, 2, "--ids 或 --all"},
        {{"export", "--all"}, 2, "-o"},
        {{"export", "--ids", "1,x", "-o", target}, 2, "--ids"},
        {{"export", "--ids", "999", "-o", target}, 2, "找不到候选人（ID 999）"},
        {{"validate", "--bogus"}, 2, "bogus"},
        {{"import"}, 2, "请给出要导入的数据文件"},
        {{"import", "--replace=maybe", target}, 2, "ask、yes 或 no"},
        {{"print", "cover"}, 2, "--id"},
        {{"print", "poster", "--id", "1"}, 2, "没有这种文档：poster"},
        {{"issue", "--channel", "x", "--body", "1", "-o", target}, 2, "整数"},
        {{"pdf"}, 2, "请给出要转换的文件"},
        {{"--help"}, 0, "退出码"},
        {{"validate", "--help"}, 0, "--json"},
        {{"import", "--help"}, 0, "--selecting-body"},
    };
    for (const Case& c : cases) {
        const ToolRun result = run(c.arguments);
        // A help request (code 0) is checked in the output; a usage error is checked in the error
        // stream.
        const QString text = c.code == 0 ? result.out : result.err;
        EXPECT_EQ(result.code, c.code) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.said))) << text.toStdString();
    }
    EXPECT_FALSE(QFile::exists(target));
}

TEST_F(BatchToolTest, ValidateWritesThePageLinesAndExitsWithTheVerdict)
{
    const qint64 complete = completeDossier(QStringLiteral("欧阳明远"));
    const qint64 lacking = fixture().addFullDossier(QStringLiteral("张三"), 5);
    QStringList expected;
    const QList<qint64> live = liveCandidates();
    ASSERT_TRUE(live.contains(lacking));
    // The expected lines come from running CompletenessCheck directly over every live candidate
    // and adding the failing closing line, so the tool's text must match the check word for word.
    exchange::CompletenessCheck(m_data->connection()).run(live, [&](const QString& line) { expected << line; });
    expected << exchange::CompletenessCheck::closingLine(false);
    // More than three lines guards against a trivially short comparison.
    ASSERT_GT(expected.size(), 3);

    const ToolRun one = run({"validate", "--ids", QString::number(complete)});
    EXPECT_EQ(one.code, 0);
    // One complete candidate gives one line for the candidate, the success closing line, and exit
    // 0.
    EXPECT_EQ(one.out, QStringLiteral("信息:欧阳明远 数据校验成功！\n数据校验成功!\n"));

    const ToolRun all = run({"validate"});
    // Checking every candidate includes the lacking dossier, so the verdict is exit 1.
    EXPECT_EQ(all.code, 1);
    EXPECT_EQ(all.out, expected.join(QLatin1Char('\n')) + QLatin1Char('\n'));

    const ToolRun json = run({"validate", "--json"});
    EXPECT_EQ(json.code, 1);
    const QJsonObject object = json.json();
    EXPECT_EQ(object.value(QStringLiteral("complete")), QJsonValue(false));
    // The candidate count must equal the number of live candidates, which includes the committee
    // candidates a full dossier adds.
    EXPECT_EQ(object.value(QStringLiteral("candidates")).toInt(), live.size());
    EXPECT_EQ(object.value(QStringLiteral("lines")).toArray(), QJsonArray::fromStringList(expected));
}

TEST_F(BatchToolTest, ExportedFilesImportWithTheAnswersGivenAndRefusalsCounted)
{
    const qint64 id = completeDossier(QStringLiteral("欧阳明远"));
    const QString exported = file(QStringLiteral("dossiers.mdb"));
    const ToolRun exportRun = run({"export", "--ids", QString::number(id), "-o", exported});
    ASSERT_EQ(exportRun.code, 0) << exportRun.err.toStdString();
    EXPECT_EQ(exportRun.out, QStringLiteral("已导出候选人 1 名：%1\n").arg(exported));

    testing_support::WorkingDatabase target;
    {
        // The target's TGlobalData is destroyed at the end of this block, before the tool opens
        // the same file.
        data::TGlobalData targetData(target.path(), nullptr);
        configure(targetData);
    }
    // This is the "--db=path" form; the missing-database test uses "--db" followed by a separate
    // path.
    const QString db = QStringLiteral("--db=") + target.path();

    // The first import finds nothing stored, so it adds the candidate without asking.
    const ToolRun first = run({db, "import", "--json", "--selecting-body=no", exported});
    ASSERT_EQ(first.code, 0) << first.err.toStdString();
    const QJsonObject summary = first.json();
    EXPECT_EQ(summary.value(QStringLiteral("filesRead")).toInt(), 1);
    EXPECT_EQ(summary.value(QStringLiteral("imported")).toInt(), 1);
    EXPECT_EQ(summary.value(QStringLiteral("refused")).toInt(), 0);
    const QJsonObject entry = summary.value(QStringLiteral("files")).toArray().at(0).toObject();
    EXPECT_EQ(entry.value(QStringLiteral("path")).toString(), exported);
    EXPECT_EQ(entry.value(QStringLiteral("status")).toString(), QStringLiteral("imported"));
    // The progress lines go to the error stream, as "[n/total] path：…".
    EXPECT_TRUE(first.err.contains(QStringLiteral("[1/1] %1：新增候选人 1 名").arg(exported)))
        << first.err.toStdString();

    // Without a terminal "ask" keeps what is stored, and says so.
    const ToolRun again = run({db, "import", "--selecting-body=no", exported});
    EXPECT_EQ(again.code, 0);
    EXPECT_TRUE(again.err.contains(QStringLiteral("按“否”处理")));
    // Nothing is replaced because the stored candidate is kept, and that is counted under "保留现有".
    EXPECT_EQ(again.out, QStringLiteral("读取文件 1 个，新增候选人 0 名，替换 0 名，保留现有 1 名，拒绝文件 0 个\n"));

    // On a terminal the question is asked there.
    const ToolRun asked = run({db, "import", "--selecting-body=no", exported}, QStringLiteral("y\n"));
    // The "y\n" input makes the run interactive, and the answer y replaces the stored candidate.
    EXPECT_EQ(asked.code, 0);
    EXPECT_TRUE(asked.err.contains(QStringLiteral("是否替换现有数据？ [y/N]"))) << asked.err.toStdString();
    EXPECT_EQ(asked.out, QStringLiteral("读取文件 1 个，新增候选人 1 名，替换 1 名，保留现有 0 名，拒绝文件 0 个\n"));

    // A folder: its files in name order, a broken one refused with the reason, the others read.
    QDir folder(m_files.path());
    ASSERT_TRUE(folder.mkdir(QStringLiteral("in")));
    ASSERT_TRUE(QFile::copy(exported, folder.filePath(QStringLiteral("in/b.mdb"))));
    QFile junk(folder.filePath(QStringLiteral("in/a.mdb")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not an exchange file");
    junk.close();
    // Files are taken in name order, so a.mdb, the junk one, is read first as [1/2] before b.mdb.
    // "--replace=yes" replaces without asking.
    const ToolRun batch = run({db, "import", "--replace=yes", "--selecting-body=no", folder.filePath("in")});
    // A refused file makes the exit code 3 although the other file was read.
    EXPECT_EQ(batch.code, 3);
    const QStringList lines = batch.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 2) << batch.out.toStdString();
    EXPECT_EQ(lines.at(0), QStringLiteral("读取文件 2 个，新增候选人 1 名，替换 1 名，保留现有 0 名，拒绝文件 1 个"));
    // After the summary comes an indented line for each refused file, naming it with the reason
    // after the colon.
    EXPECT_TRUE(lines.at(1).startsWith(QStringLiteral("  已拒绝 %1：").arg(junk.fileName())))
        << lines.at(1).toStdString();
    EXPECT_TRUE(batch.err.startsWith(QStringLiteral("[1/2] %1：拒绝").arg(junk.fileName())));

    data::TGlobalData targetData(target.path(), nullptr);
    // After three imports of the same dossier, exactly one live candidate remains, so replacing
    // does not add a duplicate.
    EXPECT_EQ(targetData.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM 候选人 WHERE 是否删除='否'")).toInt(),
              1);
}

TEST_F(BatchToolTest, ADatabaseInUseOrMissingIsADatabaseError)
{
    {
        // While the holder keeps the lock, the tool refuses the database with exit 4.
        LockHolder holder(m_database.path());
        const ToolRun locked = run({"validate"});
        EXPECT_EQ(locked.code, 4);
        EXPECT_TRUE(locked.err.contains(QStringLiteral("系统已在运行中"))) << locked.err.toStdString();
    }
    // A database that does not exist is also exit 4, with its own message.
    const ToolRun missing = run({"--db", file(QStringLiteral("none.mdb")), "validate"});
    EXPECT_EQ(missing.code, 4);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("找不到数据库文件")));
    EXPECT_EQ(run({"validate"}).code, 0); // nothing to check once the lock is gone
}

// The parts of a package; the document's creation and change times left out.
std::map<QString, QByteArray> partsOf(const QString& path)
{
    // The \1 back-reference makes the closing tag match the opening one. Dropping these time
    // elements lets two documents made at different moments compare equal part by part.
    static const QRegularExpression times(QStringLiteral("<dcterms:(created|modified)[^>]*>[^<]*</dcterms:\\1>"));
    const printing::OoxmlPackage package = printing::OoxmlPackage::fromFile(path);
    std::map<QString, QByteArray> parts;
    for (const QString& name : package.partNames())
        parts[name] = QString::fromUtf8(package.part(name)).remove(times).toUtf8();
    return parts;
}

TEST_F(BatchToolTest, PrintsAreThePagesDocuments)
{
    const qint64 unit = completeDossier(QStringLiteral("欧阳明远"), 5);
    // Channel 1 is needed for the academicians' print, which the tool refuses for the channel-5
    // candidate at the end.
    const qint64 academician = completeDossier(QStringLiteral("李四"), 1);
    struct Case
    {
        const char* kind;
        // With id 0 the page side prints the candidate list, and the print field goes unused.
        qint64 id; // 0: the list of every candidate
        printing::NominationPrint print;
    };
    using printing::NominationPrint;
    const Case cases[] = {
        {"cover", unit, NominationPrint::Cover},
        {"info", unit, NominationPrint::PersonalInformation},
        {"review", unit, NominationPrint::EmployerReview},
        {"recommendation", unit, NominationPrint::Recommendation},
        {"opinion", unit, NominationPrint::SelectionOpinion},
        {"academicians", academician, NominationPrint::AcademicianOpinions},
        {"list", 0, NominationPrint::Cover},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const QString wanted = file(QStringLiteral("%1.out").arg(QLatin1String(c.kind)));
        QStringList arguments{"print", QLatin1String(c.kind), "-o", wanted};
        if (c.id != 0)
            arguments << "--id" << QString::number(c.id);
        const ToolRun tool = run(arguments);
        ASSERT_EQ(tool.code, 0) << tool.err.toStdString();
        // On success the tool prints only the path of the document it wrote.
        EXPECT_EQ(tool.out, wanted + QLatin1Char('\n'));

        printing::PrintOutcome page;
        if (c.id == 0) {
            // The page-side list is printed over every live candidate, the same set that "print
            // list" without --id covers.
            page = printing::PrintCandidateList(m_data->context(), liveCandidates());
        } else {
            const qint64 channel = c.id == unit ? 5 : 1;
            const QString name = c.id == unit ? QStringLiteral("欧阳明远") : QStringLiteral("李四");
            // The name and channel passed here are the ones each dossier was created with.
            page = printing::NominationForms(m_data->context()).print(c.print, {c.id, name, channel});
        }
        ASSERT_TRUE(page.succeeded()) << page.errorText.toStdString();
        // The maps must match in both part names and part contents, so a missing or extra part
        // also fails.
        EXPECT_EQ(partsOf(wanted), partsOf(page.outputPath));
    }
    // A print the page does not offer for the candidate is refused.
    const ToolRun refused = run({"print", "academicians", "--id", QString::number(unit)});
    EXPECT_EQ(refused.code, 2);
}

TEST_F(BatchToolTest, IssueMakesADeliveredDatabaseAndKeepsAnExistingOne)
{
    const QString issued = file(QStringLiteral("issued.mdb"));
    const QStringList arguments{"issue",
                                "--channel",
                                "5",
                                "--body",
                                "12",
                                "-o",
                                issued,
                                "--reference",
                                testing_support::referenceDir(),
                                "--templates",
                                QStringLiteral(QZ_SOURCE_DIR "/data/templates")};
    const ToolRun made = run(arguments);
    ASSERT_EQ(made.code, 0) << made.err.toStdString();
    EXPECT_EQ(made.out, QStringLiteral("已生成数据库 %1\n").arg(issued));
    {
        data::TGlobalData data(issued, nullptr);
        // The issued database carries the channel and body given on the command line as its
        // settings.
        EXPECT_EQ(data.settings().text(QStringLiteral("遴选部门类别ID")), QStringLiteral("5"));
        EXPECT_EQ(data.settings().text(QStringLiteral("遴选部门ID")), QStringLiteral("12"));
    }
    const QDateTime before = QFileInfo(issued).lastModified();
    const ToolRun again = run(arguments);
    // An existing output file is refused with exit 3 and a hint to use --force.
    EXPECT_EQ(again.code, 3);
    EXPECT_TRUE(again.err.contains(QStringLiteral("--force")));
    // The modification time is unchanged, so the refused run did not rewrite the file.
    EXPECT_EQ(QFileInfo(issued).lastModified(), before);
}

TEST_F(BatchToolTest, PdfRefusesAMissingFileAndNamesThePackageWithoutLibreOffice)
{
    const ToolRun missing = run({"pdf", file(QStringLiteral("none.docx"))});
    // A missing input file is exit 3 with a message that the file cannot be found.
    EXPECT_EQ(missing.code, 3);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("找不到文件")));

    QFile sheet(file(QStringLiteral("list.xlsx")));
    ASSERT_TRUE(sheet.open(QIODevice::WriteOnly));
    // An empty file is enough: the check expected here is about the converter, not about the
    // sheet's content.
    sheet.close();
    const ToolRun noConverter = run({"pdf", sheet.fileName()});
    EXPECT_EQ(noConverter.code, 3);
    // The message must name the package that LibreOfficeConverter::PackageFor gives for the xlsx
    // extension.
    EXPECT_TRUE(noConverter.err.contains(printing::LibreOfficeConverter::PackageFor(QStringLiteral("xlsx"))));
}

} // namespace
