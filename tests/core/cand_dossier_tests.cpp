/*
 * Tests candidates::CandidateDossier against a working database. Each fixture creates one
 * candidate with CandidateCreator, loads a dossier for it, and edits the dossier's table copies
 * before calling save, cancel or hasPendingChanges. Most assertions read the database back through
 * a scalar query bound to the candidate's ID, so they check what save actually wrote, not only
 * what the copies hold. The cases cover load order, the duplicate identity check, required-field
 * messages, the derived discipline column, list numbering and keys, stamps, cancel, academician
 * rows and district clearing. They also cover failures: a table that fails keeps its own changes
 * while later tables are saved, and a busy file ends the whole save with a single message.
 */
#include "candidates/candidate_creator.h"
#include "candidates/candidate_dossier.h"
#include "data/global_data.h"
#include "data/schema.h"
#include "db/connection.h"
#include "db/db_error.h"
#include "db/table_copy.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <sqlite3.h>

namespace {

class DossierTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The setting is stored before the candidate is created and the dossier loaded, so every
        // test starts with it in place.
        m_data.SetSetting(QStringLiteral("遴选部门类别ID"), QStringLiteral("1"));
        // Test 58 creates a second candidate whose number differs only in its first digits, then
        // gives this candidate that number.
        m_id = createCandidate(QStringLiteral("110105196005041234"));
        m_dossier = std::make_unique<candidates::CandidateDossier>(m_data.context(), m_id);
        // After load, every copy matches the database; the first test checks that no changes are
        // pending at this point.
        m_dossier->load();
    }

    // Name, sex, birth date and card type are fixed, so two candidates made here differ only in
    // their identity number.
    qint64 createCandidate(const QString& number)
    {
        return candidates::CandidateCreator(m_data.context())
            .create({QStringLiteral("张三"), QStringLiteral("男"), QDate(1960, 5, 4), candidates::kIdCard, number, 1});
    }
    // The lookup result is dereferenced without a check, so the name must be one of the fifteen
    // copy names listed in the first test.
    db::TableCopy& copy(const char* name) { return *m_dossier->copy(QString::fromLatin1(name)); }
    // Only :id is bound, to this candidate's ID; a query that needs any other value must embed it
    // in the text, as the academician test does with arg.
    QVariant stored(const QString& sql) { return m_data.connection().scalar(sql, {{QStringLiteral("id"), m_id}}); }

    // Members are constructed in declaration order, so the database file exists before m_data
    // opens its path.
    testing_support::WorkingDatabase m_database;
    data::TGlobalData m_data{m_database.path(), nullptr};
    qint64 m_id = 0;
    std::unique_ptr<candidates::CandidateDossier> m_dossier;
};

TEST_F(DossierTest, LoadsFifteenCopiesInTheSavingOrder)
{
    QStringList names;
    for (db::TableCopy* table : m_dossier->copies())
        names << table->objectName();
    EXPECT_EQ(names,
              QStringList({"CDSParty", "CDSSchoolRecord", "CDSExperience", "CDSPartTimeJob", "CDSPrize", "CDSPatent",
                           "CDSPaper", "CDSFruit", "CDSCandidate", "CDSExtraInfo", "CDSCompany", "CDSContact",
                           "CDSSocietyJob", "CDSAcadList", "CDSAbroad"}));
    // A freshly created candidate has exactly one row in each of these two copies; the list copies
    // may be empty.
    EXPECT_EQ(copy("CDSCandidate").recordCount(), 1);
    EXPECT_EQ(copy("CDSExtraInfo").recordCount(), 1);
    EXPECT_FALSE(m_dossier->hasPendingChanges());
}

// The identity check counts only candidates not marked deleted, and a refused save leaves the
// pending edits in place so a later save can write them.
TEST_F(DossierTest, ADuplicateLiveIdentityBlocksTheWholeSave)
{
    const qint64 other = createCandidate(QStringLiteral("220105196005041234"));
    copy("CDSCandidate").setValue(QStringLiteral("姓名"), QStringLiteral("张三丰"));
    copy("CDSCandidate").setValue(QStringLiteral("证件号码"), QStringLiteral("220105196005041234"));
    EXPECT_EQ(m_dossier->save(), QStringList({"身份证件号 220105196005041234 已存在，无法保存信息！"}));
    // The name edit was made alongside the duplicate number, and it is also unsaved: the refusal
    // blocks every table, not just the identity column.
    EXPECT_EQ(stored(QStringLiteral("SELECT 姓名 FROM 候选人 WHERE ID=:id")).toString(), QStringLiteral("张三"));

    // Marking the other candidate deleted with 是否删除='是' frees the number, and the very same
    // pending edits then save without being entered again.
    m_data.connection().execute(QStringLiteral("UPDATE 候选人 SET 是否删除='是' WHERE ID=:o"),
                                {{QStringLiteral("o"), other}});
    EXPECT_EQ(m_dossier->save(), QStringList());
    EXPECT_EQ(stored(QStringLiteral("SELECT 姓名 FROM 候选人 WHERE ID=:id")).toString(), QStringLiteral("张三丰"));
    EXPECT_FALSE(m_dossier->hasPendingChanges());
}

TEST_F(DossierTest, EmptyRequiredColumnsAreReportedInTheUsersWords)
{
    const struct
    {
        const char* column;
        const char* message;
    } cases[] = {
        {"姓名", "请检查字段 '姓名' 是否填写完整"},
        {"拟提名学部ID", "请检查字段 '拟提名学部' 是否填写完整"},
    };
    for (const auto& c : cases) {
        // Clearing 拟提名学部ID produces a message that names 拟提名学部 without the ID suffix, so messages
        // use the user's caption, not the column name.
        copy("CDSCandidate").setValue(QString::fromUtf8(c.column), QVariant());
        EXPECT_EQ(m_dossier->save(), QStringList({QString::fromUtf8(c.message)})) << c.column;
        EXPECT_TRUE(m_dossier->hasPendingChanges());
        // cancel puts the cleared column back, so each case starts from the loaded row.
        m_dossier->cancel();
    }

    db::TableCopy& career = copy("CDSExperience");
    career.append();
    career.setValue(QStringLiteral("单位"), QStringLiteral("玄圃研究所"));
    // A list row with an empty required field gets a generic message and is left unposted, still
    // in Insert state, instead of being dropped.
    EXPECT_EQ(m_dossier->save(), QStringList({"请将字段填写完整"}));
    EXPECT_EQ(career.state(), db::TableCopy::State::Insert) << "the row stays unposted";
}

// post stores in 学科ID the deepest level that is not null: (1,2,3) gives 3, (1,2,null) gives 2,
// (1,null,null) gives 1, and all null gives null.
TEST_F(DossierTest, TheMostSpecificDisciplineIsStored)
{
    const struct
    {
        QVariant first, second, third, expected;
    } cases[] = {
        {1, 2, 3, 3},
        {1, 2, QVariant(), 2},
        {1, QVariant(), QVariant(), 1},
        {QVariant(), QVariant(), QVariant(), QVariant()},
    };
    db::TableCopy& candidate = copy("CDSCandidate");
    for (const auto& c : cases) {
        candidate.setValue(QStringLiteral("一级学科ID"), c.first);
        candidate.setValue(QStringLiteral("二级学科ID"), c.second);
        candidate.setValue(QStringLiteral("三级学科ID"), c.third);
        candidate.post();
        EXPECT_EQ(candidate.value(QStringLiteral("学科ID")).toString(), c.expected.toString());
        // Both text and nullness are compared, because a null and an empty string give the same
        // toString.
        EXPECT_EQ(candidate.value(QStringLiteral("学科ID")).isNull(), c.expected.isNull());
    }
}

TEST_F(DossierTest, NewListRowsAreNumberedAndCarryTheCandidatesKeys)
{
    db::TableCopy& prizes = copy("CDSPrize");
    // Each row is posted before the next append, so numbering happens on post, not on save.
    for (const char* name : {"甲奖", "乙奖"}) {
        prizes.append();
        prizes.setValue(QStringLiteral("获奖年份"), QStringLiteral("2010"));
        prizes.setValue(QStringLiteral("奖项名称"), QString::fromUtf8(name));
        prizes.post();
    }
    EXPECT_EQ(prizes.rowValue(0, QStringLiteral("序号")).toInt(), 1);
    EXPECT_EQ(prizes.rowValue(1, QStringLiteral("序号")).toInt(), 2);
    EXPECT_EQ(m_dossier->save(), QStringList());
    // save fills in the candidate keys 候选人ID and 候选人UUID, the year 增选年度 ('2017' in this database)
    // and 创建时间 on each new list row.
    EXPECT_EQ(
        stored(QStringLiteral(
                   "SELECT count(*) FROM 候选人科技奖项 p JOIN 候选人 c ON c.ID=p.候选人ID "
                   "WHERE c.ID=:id AND p.候选人UUID=c.候选人UUID AND p.增选年度='2017' AND p.创建时间 IS NOT NULL"))
            .toInt(),
        2);
    // After save the copy holds the keys the database assigned, without needing a reload.
    EXPECT_GT(prizes.rowValue(1, QStringLiteral("ID")).toInt(), 0) << "the saved rows show their keys";
}

TEST_F(DossierTest, StampsUseTheirPrefixesAndTheEducationStampIsSavedInTheSameSave)
{
    // A stamp is one prefix digit, '@', then 17 digits; the prefix depends on the opinion column:
    // 2 for the unit, 3 for the academician and recommending unit, 4 for the selection department.
    const QRegularExpression stamp(QStringLiteral("^(\\d)@\\d{17}$"));
    db::TableCopy& extra = copy("CDSExtraInfo");
    const struct
    {
        const char* opinion;
        const char* stampColumn;
        const char* prefix;
    } cases[] = {
        {"单位审核意见", "单位审核意见条形码", "2"},
        {"提名院士意见", "提名院士意见条形码", "3"},
        {"推荐单位意见", "推荐单位意见条形码", "3"},
        {"遴选部门意见", "遴选意见条形码", "4"},
    };
    for (const auto& c : cases) {
        extra.setValue(QString::fromUtf8(c.opinion), QStringLiteral("同意推荐。"));
        // Setting the opinion fills its stamp column at once, before any post or save.
        const QRegularExpressionMatch match = stamp.match(extra.text(QString::fromUtf8(c.stampColumn)));
        ASSERT_TRUE(match.hasMatch()) << c.stampColumn;
        EXPECT_EQ(match.captured(1), QString::fromLatin1(c.prefix)) << c.opinion;
    }
    extra.setValue(QStringLiteral("成就贡献简介"), QStringLiteral("简介"));
    EXPECT_TRUE(copy("CDSCandidate").text(QStringLiteral("候选人信息条形码")).startsWith(QStringLiteral("1@")));
    m_dossier->save();
    // The stamp is cleared behind the dossier's back and the copy refreshed, so the next save must
    // write a new one itself.
    m_data.connection().execute(QStringLiteral("UPDATE 候选人 SET 候选人信息条形码=NULL WHERE ID=:id"),
                                {{QStringLiteral("id"), m_id}});
    copy("CDSCandidate").refresh();

    db::TableCopy& school = copy("CDSSchoolRecord");
    school.append();
    // Adding a 学校 row is enough to give the candidate row a new 候选人信息条形码 in the same save, and
    // leaves nothing pending afterwards.
    school.setValue(QStringLiteral("学校"), QStringLiteral("玄圃大学"));
    EXPECT_EQ(m_dossier->save(), QStringList());
    EXPECT_TRUE(
        stamp.match(stored(QStringLiteral("SELECT 候选人信息条形码 FROM 候选人 WHERE ID=:id")).toString()).hasMatch());
    EXPECT_FALSE(m_dossier->hasPendingChanges());
}

TEST_F(DossierTest, CancelRestoresEveryCopy)
{
    // The cases cover a posted edit, an unposted edit in another copy and an appended row, and
    // cancel undoes all three.
    copy("CDSCandidate").setValue(QStringLiteral("姓名"), QStringLiteral("李四"));
    copy("CDSCandidate").post();
    copy("CDSContact").setValue(QStringLiteral("移动电话"), QStringLiteral("13800000000"));
    copy("CDSParty").append();
    ASSERT_TRUE(m_dossier->hasPendingChanges());
    m_dossier->cancel();
    EXPECT_FALSE(m_dossier->hasPendingChanges());
    EXPECT_EQ(copy("CDSCandidate").text(QStringLiteral("姓名")), QStringLiteral("张三"));
    EXPECT_TRUE(copy("CDSContact").isNull(QStringLiteral("移动电话")));
    EXPECT_EQ(copy("CDSParty").recordCount(), 0);
}

TEST_F(DossierTest, AcademicianRowsNeedAnAcademicianAndGetARandomKey)
{
    db::TableCopy& academicians = copy("CDSAcadList");
    academicians.append();
    try {
        // post refuses an academician row without 提名院士ID by throwing DbError with a user message,
        // leaving the row to be filled in.
        academicians.post();
        FAIL() << "posted without an academician";
    } catch (const db::DbError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("请选择提名院士！"));
    }
    academicians.setValue(QStringLiteral("提名院士ID"), 1);
    academicians.post();
    // The ID is chosen at random within 1..10000000 when the row is posted, before save, so the
    // range is checked rather than an exact value.
    const qint64 key = academicians.value(QStringLiteral("ID")).toLongLong();
    EXPECT_GE(key, 1);
    EXPECT_LE(key, 10000000);
    EXPECT_EQ(m_dossier->save(), QStringList());
    EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM 候选人提名院士 WHERE ID=%1").arg(key)).toInt(), 1);
}

TEST_F(DossierTest, PlacesClearTheirDistrictAndAFailingTableKeepsItsChanges)
{
    db::TableCopy& candidate = copy("CDSCandidate");
    candidate.setValue(QStringLiteral("籍贯地区"), QStringLiteral("海淀区"));
    candidate.setValue(QStringLiteral("出生地地区"), QStringLiteral("朝阳区"));
    // Changing 籍贯省市ID clears 籍贯地区 but leaves the birthplace district alone.
    candidate.setValue(QStringLiteral("籍贯省市ID"), 2);
    EXPECT_TRUE(candidate.isNull(QStringLiteral("籍贯地区")));
    EXPECT_EQ(candidate.text(QStringLiteral("出生地地区")), QStringLiteral("朝阳区"));
    candidate.post();

    // This trigger makes every insert into the party table fail, so CDSParty, the first copy in
    // saving order, fails while later copies still save.
    m_data.connection().execute(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE INSERT ON 候选人所属党派 BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    db::TableCopy& party = copy("CDSParty");
    party.append();
    party.setValue(QStringLiteral("党派ID"), 1);
    party.post();
    // An ordinary database failure in one table is reported with the generic message, and that
    // table keeps its single change for another attempt.
    EXPECT_EQ(m_dossier->save(), QStringList({"请填写完整各项信息"}));
    EXPECT_EQ(party.changeCount(), 1) << "the failed table stays unsaved";
    EXPECT_EQ(stored(QStringLiteral("SELECT 籍贯省市ID FROM 候选人 WHERE ID=:id")).toInt(), 2)
        << "later tables are saved";
}

TEST_F(DossierTest, AFailureOfTheFileIsReportedOnceInItsOwnWordsAndEndsTheSave)
{
    copy("CDSCandidate").setValue(QStringLiteral("姓名"), QStringLiteral("李四"));
    copy("CDSContact").setValue(QStringLiteral("移动电话"), QStringLiteral("13900000000"));
    copy("CDSParty").append();
    copy("CDSParty").setValue(QStringLiteral("党派ID"), 1);
    copy("CDSParty").post();

    // Another program writing to the file: every table of this save would wait for it.
    db::Connection other({m_database.path(), testing_support::kPassword}, data::databaseOpenOptions());
    other.execute(QStringLiteral("BEGIN IMMEDIATE"));
    // A 20 ms busy timeout makes the first write give up quickly instead of waiting.
    sqlite3_busy_timeout(m_data.connection().handle(), 20);
    const QStringList messages = m_dossier->save();
    other.execute(QStringLiteral("ROLLBACK"));
    ASSERT_EQ(messages.size(), 1) << messages.join(u'|').toStdString();
    // A busy file gets its own message containing 另一个程序 rather than the generic one, and it is
    // reported once, not once per table.
    EXPECT_NE(messages[0], QStringLiteral("请填写完整各项信息"));
    EXPECT_TRUE(messages[0].contains(QStringLiteral("另一个程序"))) << messages[0].toStdString();
    for (const char* name : {"CDSParty", "CDSCandidate", "CDSContact"})
        EXPECT_TRUE(copy(name).changeCount() > 0 || copy(name).isModified()) << name << " stays pending";

    EXPECT_TRUE(m_dossier->save().isEmpty()) << "the pending changes are saved once the file is free";
    EXPECT_EQ(stored(QStringLiteral("SELECT 姓名 FROM 候选人 WHERE ID=:id")).toString(), QStringLiteral("李四"));
}

// Both single-row tables lose their rows underneath the dossier, yet only one 已不存在 message comes
// back and the candidate's name is still saved.
TEST_F(DossierTest, ARowRemovedMeanwhileIsReportedOnceAndTheOtherTablesAreSaved)
{
    copy("CDSContact").setValue(QStringLiteral("移动电话"), QStringLiteral("13900000000"));
    copy("CDSCompany").setValue(QStringLiteral("全称"), QStringLiteral("某研究所"));
    copy("CDSCandidate").setValue(QStringLiteral("姓名"), QStringLiteral("李四"));
    m_data.connection().execute(QStringLiteral("DELETE FROM 候选人联系信息 WHERE 候选人ID=:id"),
                                {{QStringLiteral("id"), m_id}});
    m_data.connection().execute(QStringLiteral("DELETE FROM 候选人工作单位 WHERE 候选人ID=:id"),
                                {{QStringLiteral("id"), m_id}});
    const QStringList messages = m_dossier->save();
    ASSERT_EQ(messages.size(), 1) << messages.join(u'|').toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("已不存在"))) << messages[0].toStdString();
    EXPECT_EQ(stored(QStringLiteral("SELECT 姓名 FROM 候选人 WHERE ID=:id")).toString(), QStringLiteral("李四"));
}

} // namespace
