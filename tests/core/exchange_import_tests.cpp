// The import's questions, its selecting body rules and its all-or-nothing per file.

#include "exchange_fixture.h"

#include "data/schema.h"

using namespace exchange_fixture;

namespace {

// The tables whose row counts rowCounts compares: the five named here plus every candidate detail
// table from the schema.
const QStringList kTablesThatChange
    = QStringList{QStringLiteral("候选人"), QStringLiteral("候选人海外经历"), QStringLiteral("遴选委员会"),
                  QStringLiteral("遴选委员会成员"), QStringLiteral("遴选单位信息")}
    + data::candidateDetailTables();

class ImportTest : public ExchangeTest
{
public:
    // Adds a candidate with the given number, which may be a null or blank QVariant. It also adds
    // one contact row that copies the candidate's own key, so a replaced candidate has a detail
    // row that must go with it.
    qint64 addCandidate(data::TGlobalData& data, const QString& name, const QVariant& number)
    {
        testing_support::DossierFixture fixture(data.connection());
        const qint64 id = fixture.addCandidate(name, 5);
        fixture.execute(QStringLiteral("UPDATE 候选人 SET 证件号码=:n WHERE ID=:id"), {{"n", number}, {"id", id}});
        fixture.execute(
            QStringLiteral("INSERT INTO 候选人联系信息 (候选人ID, 候选人UUID, 移动电话) SELECT ID, 候选人UUID, "
                           "'139' FROM 候选人 WHERE ID=:id"),
            {{"id", id}});
        return id;
    }

    QMap<QString, qint64> rowCounts(data::TGlobalData& data)
    {
        QMap<QString, qint64> counts;
        for (const QString& table : kTablesThatChange)
            counts.insert(table, count(data, QStringLiteral("SELECT count(*) FROM %1").arg(table)));
        return counts;
    }

    QStringList liveNames(data::TGlobalData& data)
    {
        QStringList names;
        db::Query rows(&data.connection());
        // Only rows whose 是否删除 is '否', in ID order.
        rows.setSql(QStringLiteral("SELECT 姓名 FROM 候选人 WHERE 是否删除='否' ORDER BY ID"));
        rows.open();
        for (rows.first(); !rows.eof(); rows.next())
            names << rows.field(0).asString();
        return names;
    }
};

TEST_F(ImportTest, TheSameFileTwiceAsksForEveryCandidateAndYesGivesTheSameDossiersUnderNewKeys)
{
    const qint64 a = addCandidate(*source, QStringLiteral("甲"), QStringLiteral("11010519600504123x"));
    const qint64 b = addCandidate(*source, QStringLiteral("乙"), QStringLiteral("B-2"));
    // Both candidates go into one file and are asked about in that order.
    const QString path = exportFrom(*source, {a, b}, QStringLiteral("ab.mdb"));
    importAll(*target, path);
    // Snapshot after the first import; firstKey is the highest candidate ID that import left.
    const QMap<QString, qint64> once = rowCounts(*target);
    const qint64 firstKey = count(*target, QStringLiteral("SELECT max(ID) FROM 候选人"));

    Asked no;
    // The second import answers No to every replace question. Each question reports the name and
    // the number as the file has them, the lower-case x included.
    const exchange::ImportResult kept = importAll(*target, path, answering(true, false, &no));
    EXPECT_EQ(no.replaced, (QStringList{QStringLiteral("甲/11010519600504123x"), QStringLiteral("乙/B-2")}));
    EXPECT_EQ(kept.imported, 0);
    EXPECT_EQ(kept.kept, 2);
    EXPECT_EQ(rowCounts(*target), once);

    Asked yes;
    const exchange::ImportResult replaced = importAll(*target, path, answering(true, true, &yes));
    EXPECT_EQ(yes.replaced.size(), 2);
    EXPECT_EQ(replaced.imported, 2);
    // Counts equal the snapshot again, so each Yes removed the local dossier before adding the
    // file's one.
    EXPECT_EQ(rowCounts(*target), once);
    // The replacements are new rows after the old ones. For example, if the first import left IDs
    // 1 and 2 (firstKey 2), the new rows get 3 and 4 and min(ID) is 3.
    EXPECT_EQ(count(*target, QStringLiteral("SELECT min(ID) FROM 候选人")), firstKey + 1);
    // No contact row is left pointing at a removed candidate.
    EXPECT_EQ(
        count(*target,
              QStringLiteral("SELECT count(*) FROM 候选人联系信息 WHERE 候选人ID NOT IN (SELECT ID FROM 候选人)")),
        0);
}

TEST_F(ImportTest, ABlankNumberNeverMatchesAndNeverDeletes)
{
    // An empty string, two spaces and a null. Each pass adds one local candidate and one file
    // candidate with that blank number.
    for (const QVariant& blank : {QVariant(QString()), QVariant(QStringLiteral("  ")), QVariant()}) {
        addCandidate(*target, QStringLiteral("本地"), blank);
        const QString path
            = exportFrom(*source, {addCandidate(*source, QStringLiteral("外来"), blank)}, QStringLiteral("blank.mdb"));
        Asked asked;
        // The file candidate is imported without a question, so a blank number matched nothing,
        // not even the local candidate with the same blank.
        EXPECT_EQ(importAll(*target, path, answering(true, true, &asked)).imported, 1);
        EXPECT_TRUE(asked.replaced.isEmpty());
        // Removed so the next pass can export to the same name again.
        QFile::remove(path);
    }
    // After three passes there are three of each name, and none was replaced.
    EXPECT_EQ(liveNames(*target).count(QStringLiteral("本地")), 3);
    EXPECT_EQ(liveNames(*target).count(QStringLiteral("外来")), 3);
}

TEST_F(ImportTest, SoftDeletedCandidatesAskNothingButGoWhenTheirNumberIsReplaced)
{
    const qint64 deleted = addCandidate(*target, QStringLiteral("已删"), QStringLiteral("D1"));
    // Soft-deletes the local candidate through its flag and gives it a 海外经历 row.
    target->connection().execute(QStringLiteral("UPDATE 候选人 SET 是否删除='是' WHERE ID=:id"), {{"id", deleted}});
    target->connection().execute(QStringLiteral("INSERT INTO 候选人海外经历 (候选人ID, 单位) VALUES (:id, '海外')"),
                                 {{"id", deleted}});
    // The file's number differs from the deleted local one only in case.
    const QString path = exportFrom(*source, {addCandidate(*source, QStringLiteral("新"), QStringLiteral("d1"))},
                                    QStringLiteral("d1.mdb"));
    Asked first;
    importAll(*target, path, answering(true, true, &first));
    // A soft-deleted candidate raises no question, and the first import adds its row beside it:
    // two rows in all.
    EXPECT_TRUE(first.replaced.isEmpty());
    EXPECT_EQ(count(*target, QStringLiteral("SELECT count(*) FROM 候选人")), 2);

    Asked second;
    // A live candidate with d1 now exists from the first import, so the one question is about it.
    // The Yes removes both that candidate and the soft-deleted D1, leaving only the new one, with
    // its contact row and without the deleted one's 海外经历 row.
    importAll(*target, path, answering(true, true, &second));
    EXPECT_EQ(second.replaced, QStringList{QStringLiteral("新/d1")});
    EXPECT_EQ(count(*target, QStringLiteral("SELECT count(*) FROM 候选人")), 1);
    EXPECT_EQ(count(*target, QStringLiteral("SELECT count(*) FROM 候选人海外经历")), 0);
    EXPECT_EQ(count(*target, QStringLiteral("SELECT count(*) FROM 候选人联系信息")), 1);
}

TEST_F(ImportTest, TwoCandidatesOfOneFileWithOneNumber)
{
    // Both candidates of the file carry the number N.
    const QString path = exportFrom(*source,
                                    {addCandidate(*source, QStringLiteral("一"), QStringLiteral("N")),
                                     addCandidate(*source, QStringLiteral("二"), QStringLiteral("N"))},
                                    QStringLiteral("twins.mdb"));
    Asked none;
    // Nothing local has N yet, and two candidates of one file are not asked about against each
    // other.
    EXPECT_EQ(importAll(*target, path, answering(true, true, &none)).imported, 2);
    EXPECT_TRUE(none.replaced.isEmpty());

    Asked no;
    EXPECT_EQ(importAll(*target, path, answering(true, false, &no)).imported, 0);
    EXPECT_EQ(no.replaced.size(), 2); // the number is still there after the first No

    Asked yes;
    EXPECT_EQ(importAll(*target, path, answering(true, true, &yes)).imported, 2);
    EXPECT_EQ(yes.replaced.size(), 1); // after a Yes the number has no local candidate any more
    // Only the two file candidates are live, so the one Yes removed both copies left by the first
    // import.
    EXPECT_EQ(liveNames(*target), (QStringList{QStringLiteral("一"), QStringLiteral("二")}));
}

TEST_F(ImportTest, SelectingBodyDataOnlyForTheSameSelectingBodyAndOnlyWhenTheFileHasSome)
{
    // what names the case in the trace, arrange changes one installation before the export, and
    // asked says whether the selecting body question must come.
    struct Case
    {
        const char* what;
        std::function<void(ImportTest&)> arrange;
        bool asked;
    };
    const std::vector<Case> cases{
        {"academicians' installation", [](ImportTest& t) { configure(*t.target, "1", "-1", "0"); }, false},
        {"recommending unit", [](ImportTest& t) { configure(*t.target, "5", "12", "1"); }, false},
        {"other selecting body", [](ImportTest& t) { configure(*t.target, "5", "13", "0"); }, false},
        {"file without 遴选部门ID",
         [](ImportTest& t) {
             t.source->connection().execute(QStringLiteral("DELETE FROM 下发系统设置 WHERE 字段='遴选部门ID'"));
         },
         false},
        {"file of a recommending unit", [](ImportTest& t) { configure(*t.source, "5", "12", "1"); }, false},
        {"same selecting body", [](ImportTest&) {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh databases for each case replace the fixture's, so one case's settings and rows
        // cannot reach the next.
        testing_support::WorkingDatabase sourceCopy;
        testing_support::WorkingDatabase targetCopy;
        source = std::make_unique<data::TGlobalData>(sourceCopy.path(), nullptr);
        target = std::make_unique<data::TGlobalData>(targetCopy.path(), nullptr);
        configure(*source, "5", "12", "0");
        configure(*target, "5", "12", "0");
        // Source side: one full dossier, whose committee the file can carry, and one 遴选单位信息 row.
        testing_support::DossierFixture fixture(source->connection());
        const qint64 id = fixture.addFullDossier(QStringLiteral("欧阳明远"), 5);
        fixture.execute(QStringLiteral("INSERT INTO 遴选单位信息 (单位名称) VALUES ('外来联合会')"));
        const QString committee
            = source->connection().scalar(QStringLiteral("SELECT 遴选委员会UUID FROM 遴选委员会")).toString();
        // The target knows the same committee under an older name, with one member, and a committee of its own.
        target->connection().execute(
            QStringLiteral("INSERT INTO 遴选委员会 (名称, 遴选委员会UUID) VALUES ('旧名', :u), ('本地组', '{LOCAL}')"),
            {{"u", committee}});
        // One member for each of the two target committees, tied to its committee by ID and uuid.
        target->connection().execute(QStringLiteral("INSERT INTO 遴选委员会成员 (姓名, 遴选委员会ID, 遴选委员会UUID) "
                                                    "SELECT '旧委员', ID, 遴选委员会UUID FROM 遴选委员会"));
        target->connection().execute(QStringLiteral("INSERT INTO 遴选单位信息 (单位名称) VALUES ('本地联合会')"));
        // Runs after both sides are set up alike, so it is the only difference between them.
        // Source changes reach the file because the export comes after it.
        c.arrange(*this);
        const QString path = exportFrom(*source, {id}, QStringLiteral("body.mdb"));

        Asked no;
        // A No to the selecting body question, or no question at all, leaves the target's two
        // members as they were.
        importAll(*target, path, answering(false, true, &no));
        EXPECT_EQ(no.selectingBody, c.asked ? 1 : 0);
        EXPECT_EQ(count(*target, QStringLiteral("SELECT count(*) FROM 遴选委员会成员")), 2);

        Asked yes;
        importAll(*target, path, answering(true, true, &yes));
        EXPECT_EQ(yes.selectingBody, c.asked ? 1 : 0);
        const QString names
            = target->connection()
                  .scalar(
                      QStringLiteral("SELECT group_concat(名称, ',') FROM (SELECT 名称 FROM 遴选委员会 ORDER BY 名称)"))
                  .toString();
        const QString body
            = target->connection().scalar(QStringLiteral("SELECT group_concat(单位名称) FROM 遴选单位信息")).toString();
        // With a Yes, the shared committee takes the file's name and the file's unit row replaces
        // the local one. The shared committee then has exactly the file's 20 members, while the
        // local committee keeps its one.
        if (c.asked) {
            EXPECT_EQ(names, QStringLiteral("本地组,第一组"));
            EXPECT_EQ(body, QStringLiteral("外来联合会"));
            EXPECT_EQ(
                count(*target,
                      QStringLiteral("SELECT count(*) FROM 遴选委员会成员 m JOIN 遴选委员会 c ON c.ID=m.遴选委员会ID "
                                     "WHERE c.遴选委员会UUID=:u"),
                      {{"u", committee}}),
                20);
            EXPECT_EQ(
                count(*target, QStringLiteral("SELECT count(*) FROM 遴选委员会成员 WHERE 遴选委员会UUID='{LOCAL}'")),
                1);
        } else {
            // Without the question, the target's committee names and unit row are untouched.
            EXPECT_EQ(names, QStringLiteral("旧名,本地组"));
            EXPECT_EQ(body, QStringLiteral("本地联合会"));
        }
        // This case's databases are loop locals, so resetting here destroys the data::TGlobalData
        // objects before the databases they use.
        source.reset();
        target.reset();
    }
}

TEST_F(ImportTest, AFailureInTheLastTableKeepsNothingOfTheFile)
{
    testing_support::DossierFixture fixture(source->connection());
    const qint64 id = fixture.addFullDossier(QStringLiteral("欧阳明远"), 5);
    const QString path = exportFrom(*source, {id}, QStringLiteral("full.mdb"));
    // The first import makes a local candidate with the same number, so the second import asks to
    // replace it.
    importAll(*target, path);
    const QMap<QString, qint64> before = rowCounts(*target);
    const QString number = target->connection().scalar(QStringLiteral("SELECT max(证件号码) FROM 候选人")).toString();
    // Every insert into 候选人主要学历 now aborts, so the second import fails when it reaches that table.
    target->connection().execute(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE INSERT ON 候选人主要学历 BEGIN SELECT RAISE(ABORT, 'refused'); END"));

    Asked asked;
    try {
        // importCandidates throws here, whereas importFiles turns a failure into an outcome.
        importAll(*target, path, answering(true, true, &asked));
        ADD_FAILURE() << "imported";
    } catch (const core::Error& error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("无法导入数据文件“%1”").arg(path)))
            << error.message().toStdString();
    }
    // Both questions were asked once before the failure, yet their Yes left nothing behind: counts
    // are as before, the old candidate with its number is still there, and no transaction is open.
    EXPECT_EQ(asked.selectingBody, 1);
    EXPECT_EQ(asked.replaced.size(), 1);
    EXPECT_EQ(rowCounts(*target), before);
    EXPECT_EQ(count(*target, QStringLiteral("SELECT count(*) FROM 候选人 WHERE 证件号码=:n"), {{"n", number}}), 1);
    EXPECT_FALSE(target->connection().inTransaction());
}

TEST_F(ImportTest, SeveralFilesGoOnPastAMissingOrBadFileAndACancelKeepsNothingOfItsFile)
{
    const QString one = exportFrom(*source, {addCandidate(*source, QStringLiteral("一"), QStringLiteral("1"))},
                                   QStringLiteral("1.mdb"));
    const QString two = exportFrom(*source, {addCandidate(*source, QStringLiteral("二"), QStringLiteral("2"))},
                                   QStringLiteral("2.mdb"));
    // A few bytes of text, written in full before the import starts.
    const QString bad = file(QStringLiteral("bad.mdb"));
    QFile badFile(bad);
    ASSERT_TRUE(badFile.open(QIODevice::WriteOnly));
    badFile.write("not a database");
    badFile.close();
    exchange::ExchangeImporter importer(target->context(), answering(true, true));
    QStringList seen;
    // gone.mdb is never created. The callback runs once for each file, whatever its outcome.
    const auto outcomes = importer.importFiles({one, file(QStringLiteral("gone.mdb")), bad, two},
                                               [&](const exchange::FileImport& f) { seen << f.path; });
    // Outcomes come in the order of the paths, and the missing and bad files do not stop the files
    // after them.
    ASSERT_EQ(outcomes.size(), 4u);
    EXPECT_EQ(outcomes[0].status, exchange::FileImport::Status::Imported);
    EXPECT_EQ(outcomes[1].status, exchange::FileImport::Status::Missing);
    EXPECT_EQ(outcomes[2].status, exchange::FileImport::Status::Failed);
    EXPECT_TRUE(outcomes[2].errorText.contains(bad));
    EXPECT_EQ(outcomes[3].status, exchange::FileImport::Status::Imported);
    EXPECT_EQ(seen.size(), 4);
    EXPECT_EQ(liveNames(*target), (QStringList{QStringLiteral("一"), QStringLiteral("二")}));

    // Cancelled while the second file is being written: the first stays, nothing of the second.
    const QString three = exportFrom(*source, {addCandidate(*source, QStringLiteral("三"), QStringLiteral("3"))},
                                     QStringLiteral("3.mdb"));
    const QString four = exportFrom(*source, {addCandidate(*source, QStringLiteral("四"), QStringLiteral("4"))},
                                    QStringLiteral("4.mdb"));
    const QMap<QString, qint64> before = rowCounts(*target);
    // Progress file indices count from 0, so file 1 is four. Returning false at its step 2
    // cancels, and true goes on.
    const auto cancelled = exchange::ExchangeImporter(target->context(), answering(true, true))
                               .importFiles({three, four}, {}, [](const exchange::ImportProgress& at) {
                                   return !(at.file == 1 && at.step == 2);
                               });
    ASSERT_EQ(cancelled.size(), 2u);
    EXPECT_EQ(cancelled[0].status, exchange::FileImport::Status::Imported);
    EXPECT_EQ(cancelled[1].status, exchange::FileImport::Status::Cancelled);
    // Only three's candidate was added.
    EXPECT_EQ(count(*target, QStringLiteral("SELECT count(*) FROM 候选人")),
              before.value(QStringLiteral("候选人")) + 1);
    EXPECT_EQ(liveNames(*target).last(), QStringLiteral("三"));
    EXPECT_FALSE(target->connection().inTransaction());
}

} // namespace
