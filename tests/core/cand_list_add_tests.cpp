/*
 * Tests candidate creation, duplicate checks, soft deletion and bulk clearing against a fresh
 * working database per test, and then NewCandidate's own rules without a database. Each fixture
 * test writes settings into its TGlobalData first, because CandidateCreator reads them through the
 * context when it stamps a new row. It then creates candidates and checks the stored rows with SQL
 * counts and scalar queries. Settings written earlier in a test stay in force for later creations
 * in the same test.
 */
#include "candidates/candidate_creator.h"
#include "candidates/candidate_list.h"
#include "core/error.h"
#include "data/global_data.h"
#include "db/db_error.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {

class CandidateTest : public ::testing::Test
{
protected:
    // Used with SELECT count(*) queries: the single scalar value is converted to int.
    int count(const QString& sql, const db::Params& params = {})
    {
        return m_data.connection().scalar(sql, params).toInt();
    }
    // Pairs are written in order through SetSetting, so a later pair for the same key wins; keys
    // not listed keep their earlier values.
    void setSettings(const QList<QPair<QString, QString>>& values)
    {
        for (const auto& [key, value] : values)
            m_data.SetSetting(key, value);
    }
    // A complete candidate with the ID-card type, where only the number varies; the trailing 1 is
    // the departmentId field that isComplete requires to be non-zero.
    candidates::NewCandidate person(const QString& number) const
    {
        return {QStringLiteral("张三"), QStringLiteral("男"), QDate(1960, 5, 4), candidates::kIdCard, number, 1};
    }
    // A new CandidateCreator over the fixture's context is built for every call; the return value
    // is the new row's ID.
    qint64 create(const QString& number)
    {
        return candidates::CandidateCreator(m_data.context()).create(person(number));
    }

    // Declared before m_data: members are built in declaration order, so the database and its path
    // exist when m_data opens it.
    testing_support::WorkingDatabase m_database;
    data::TGlobalData m_data{m_database.path(), nullptr};
};

TEST_F(CandidateTest, ANewCandidateGetsItsKeysAndExactlyOneRowInEachOneToOneTable)
{
    setSettings({{"遴选部门类别ID", "1"}, {"遴选部门ID", "-1"}});
    // The number is passed with a space on each side, and the assertion below expects it stored
    // trimmed.
    const qint64 id = create(QStringLiteral(" 11010519600504123X "));
    db::Query row(&m_data.connection());
    row.setSql(QStringLiteral("SELECT * FROM 候选人 WHERE ID=:ID"));
    row.setParam(QStringLiteral("ID"), id);
    row.open();
    ASSERT_EQ(row.recordCount(), 1);
    EXPECT_EQ(row.field(QStringLiteral("证件号码")).asString(), QStringLiteral("11010519600504123X"));
    EXPECT_EQ(row.field(QStringLiteral("是否删除")).asString(), QStringLiteral("否"));
    EXPECT_EQ(row.field(QStringLiteral("增选年度")).asString(), QStringLiteral("2017"));
    // 提名渠道ID takes the 遴选部门类别ID setting, here 1.
    EXPECT_EQ(row.field(QStringLiteral("提名渠道ID")).asInteger(), 1);
    // A 遴选部门ID setting of -1 leaves the column NULL rather than storing -1.
    EXPECT_TRUE(row.field(QStringLiteral("遴选部门ID")).isNull());
    EXPECT_TRUE(row.field(QStringLiteral("推荐单位名称")).isNull());
    const QString uuid = row.field(QStringLiteral("候选人UUID")).asString();
    // The UUID must be upper-case hex in braces, grouped 8-4-4-4-12.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"))
            .match(uuid)
            .hasMatch())
        << qPrintable(uuid);
    // Each of the three detail tables must hold exactly one row that matches both the new ID and
    // the UUID read above, for year 2017.
    for (const char* table : {"候选人补充信息", "候选人工作单位", "候选人联系信息"}) {
        EXPECT_EQ(
            count(QStringLiteral("SELECT count(*) FROM %1 WHERE 候选人ID=:id AND 候选人UUID=:uuid AND 增选年度='2017'")
                      .arg(QString::fromUtf8(table)),
                  {{QStringLiteral("id"), id}, {QStringLiteral("uuid"), uuid}}),
            1)
            << table;
    }
}

TEST_F(CandidateTest, SettingsStampTheRecommendingUnitOrTheUngroupedCommittee)
{
    // The apostrophe in the unit name must come back unchanged, which a value spliced into the SQL
    // text would not survive.
    setSettings({{"遴选部门类别ID", "5"},
                 {"遴选部门ID", "12"},
                 {"是否提名单位", "1"},
                 {"推荐单位名称", "玄圃大学'物理系"},
                 {"推荐单位负责人", "李四"}});
    const qint64 unit = create(QStringLiteral("A1"));
    // In SQLite, || yields NULL if any part is NULL, so this one string also shows that all four
    // columns are set: unit name, leader, 遴选部门ID 12 and 提名渠道ID 5.
    EXPECT_EQ(m_data.connection()
                  .scalar(QStringLiteral("SELECT 推荐单位名称 || '/' || 推荐单位负责人 || '/' || 遴选部门ID || '/' || "
                                         "提名渠道ID FROM 候选人 WHERE ID=:id"),
                          {{QStringLiteral("id"), unit}})
                  .toString(),
              QStringLiteral("玄圃大学'物理系/李四/12/5"));

    // Seeds a committee for year 2017 and department 30 whose UUID '{C}' the next candidate is
    // expected to carry.
    m_data.connection().execute(QStringLiteral("INSERT INTO 遴选委员会 (增选年度, 遴选部门ID, 序号, 名称, "
                                               "遴选委员会UUID) VALUES ('2017', 30, 1, '不分组', '{C}')"));
    // With 是否提名单位 at 0 the unit name stays NULL, hence coalesce; with 是否分组 at 0 the candidate
    // takes the committee's UUID.
    setSettings({{"遴选部门类别ID", "2"}, {"遴选部门ID", "30"}, {"是否提名单位", "0"}, {"是否分组", "0"}});
    const qint64 federation = create(QStringLiteral("A2"));
    EXPECT_EQ(m_data.connection()
                  .scalar(QStringLiteral("SELECT coalesce(推荐单位名称,'') || 遴选委员会UUID FROM 候选人 WHERE ID=:id"),
                          {{QStringLiteral("id"), federation}})
                  .toString(),
              QStringLiteral("{C}"));

    // Only 是否分组 changes; the department and channel settings from above still apply, and now no
    // committee UUID is stamped.
    setSettings({{"是否分组", "1"}});
    const qint64 grouped = create(QStringLiteral("A3"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM 候选人 WHERE ID=:id AND 遴选委员会UUID IS NULL"),
                    {{QStringLiteral("id"), grouped}}),
              1);
}

TEST_F(CandidateTest, DuplicatesCountOnlyLiveCandidatesIgnoringLetterCase)
{
    setSettings({{"遴选部门类别ID", "1"}});
    const qint64 first = create(QStringLiteral("11010519600504123X"));
    candidates::CandidateCreator creator(m_data.context());
    // A lower-case x and surrounding spaces both still match the stored number.
    EXPECT_TRUE(creator.isDuplicate(QStringLiteral("11010519600504123x")));
    EXPECT_TRUE(creator.isDuplicate(QStringLiteral(" 11010519600504123X ")));
    // After a soft delete the same number no longer counts as a duplicate.
    candidates::softDeleteCandidate(m_data.connection(), first);
    EXPECT_FALSE(creator.isDuplicate(QStringLiteral("11010519600504123X")));
    // The soft delete only sets the flag on the 候选人 row; its detail rows and the row itself
    // remain.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM 候选人补充信息 WHERE 候选人ID=:id"),
                    {{QStringLiteral("id"), first}}),
              1)
        << "a soft delete keeps the detail rows";
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM 候选人 WHERE ID=:id AND 是否删除='是'"),
                    {{QStringLiteral("id"), first}}),
              1);
}

TEST_F(CandidateTest, EachContextWritesIntoItsOwnDatabase)
{
    // Two databases open at once, as the exchange has them: the logic uses only what it is given.
    testing_support::WorkingDatabase otherDatabase;
    data::TGlobalData other(otherDatabase.path(), nullptr);
    other.SetSetting(QStringLiteral("遴选部门类别ID"), QStringLiteral("5"));
    other.SetSetting(QStringLiteral("遴选部门ID"), QStringLiteral("3"));
    setSettings({{"遴选部门类别ID", "1"}});
    // No global instance is registered, so the creator can reach a database only through the
    // context passed to it.
    ASSERT_EQ(data::GlobalData(), nullptr);

    candidates::CandidateCreator(other.context()).create(person(QStringLiteral("C1")));
    create(QStringLiteral("C2"));
    // Each database holds only its own candidate, stamped with its own channel setting: C1 with 5
    // and C2 with 1.
    EXPECT_EQ(other.connection().scalar(QStringLiteral("SELECT 证件号码 || '/' || 提名渠道ID FROM 候选人")).toString(),
              QStringLiteral("C1/5"));
    EXPECT_EQ(m_data.connection().scalar(QStringLiteral("SELECT 证件号码 || '/' || 提名渠道ID FROM 候选人")).toString(),
              QStringLiteral("C2/1"));
}

TEST_F(CandidateTest, NothingIsWrittenWhenASettingOrADetailInsertFails)
{
    // A non-numeric, empty, zero, 3 or negative channel setting must each make create throw
    // core::Error, and none may leave a candidate row behind.
    for (const char* channel : {"x", "", "0", "3", "-1"}) {
        setSettings({{"遴选部门类别ID", channel}});
        EXPECT_THROW(create(QStringLiteral("B1")), core::Error) << channel;
    }
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM 候选人")), 0);

    setSettings({{"遴选部门类别ID", "1"}});
    // The trigger aborts the insert into the contact table, one of the detail inserts that follow
    // the main row.
    m_data.connection().execute(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE INSERT ON 候选人联系信息 BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    EXPECT_THROW(create(QStringLiteral("B2")), db::DbError);
    // The failure must undo the main row and the other detail rows too, so the creation's writes
    // commit or roll back together.
    for (const char* table : {"候选人", "候选人补充信息", "候选人工作单位", "候选人联系信息"})
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromUtf8(table))), 0) << table;
}

TEST_F(CandidateTest, ClearingEmptiesCandidateAndCommitteeTablesOnly)
{
    setSettings({{"遴选部门类别ID", "1"}});
    const qint64 id = create(QStringLiteral("C1"));
    // Puts one default row into every cleared table that create has not already filled, so each of
    // them starts non-empty.
    for (const QString& table : candidates::clearedTables()) {
        if (table != QStringLiteral("候选人") && table != QStringLiteral("候选人补充信息"))
            m_data.connection().execute(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table));
    }
    // Counts for tables outside clearedTables, compared after clearing to show they are untouched.
    const int templates = count(QStringLiteral("SELECT count(*) FROM 打印模板"));
    const int academicians = count(QStringLiteral("SELECT count(*) FROM 院士"));
    const int countries = count(QStringLiteral("SELECT count(*) FROM 字典国家"));
    Q_UNUSED(id);

    // A failing statement leaves every table as it was.
    m_data.connection().execute(
        QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON 候选人 BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // A refusal on the 候选人 delete makes clearing throw, and tables cleared in the same call keep
    // their single rows: clearing is all or nothing.
    EXPECT_THROW(candidates::clearAllCandidateData(m_data.connection()), db::DbError);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM 遴选委员会成员")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM 候选人海外经历")), 1);
    m_data.connection().execute(QStringLiteral("DROP TRIGGER refuse"));

    candidates::clearAllCandidateData(m_data.connection());
    for (const QString& table : candidates::clearedTables())
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM %1").arg(table)), 0) << qPrintable(table);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM 下发系统设置")), 8);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM 打印模板")), templates);
    // Keeps the template comparison from passing trivially on an empty table.
    EXPECT_GT(templates, 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM 院士")), academicians);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM 字典国家")), countries);
}

TEST(NewCandidateRules, SpacesCompletenessAndTheIdLengthWarning)
{
    // Both ASCII spaces and the ideographic space U+3000 are removed wherever they occur, not only
    // at the ends.
    EXPECT_EQ(candidates::removeSpaces(QStringLiteral(" 张 三\u3000丰 ")), QStringLiteral("张三丰"));

    const candidates::NewCandidate complete{QStringLiteral("张三"), QStringLiteral("男"), QDate(1960, 1, 1),
                                            candidates::kIdCard,    QStringLiteral("1"),  3};
    EXPECT_TRUE(complete.isComplete());
    // Copies the complete candidate, applies one change and reports whether it is still complete.
    auto without = [&](auto change) {
        candidates::NewCandidate c = complete;
        change(c);
        return c.isComplete();
    };
    // Whitespace-only text counts as missing, as do an empty gender, an invalid date and a
    // departmentId of 0.
    EXPECT_FALSE(without([](auto& c) { c.name = QStringLiteral("  "); }));
    EXPECT_FALSE(without([](auto& c) { c.gender.clear(); }));
    EXPECT_FALSE(without([](auto& c) { c.birthday = QDate(); }));
    EXPECT_FALSE(without([](auto& c) { c.idType = QStringLiteral(" "); }));
    EXPECT_FALSE(without([](auto& c) { c.idNumber = QStringLiteral(" "); }));
    EXPECT_FALSE(without([](auto& c) { c.departmentId = 0; }));

    // An ID card number of 17 characters warns and one of 18 does not; 17 characters plus a space
    // (18 in all) does not warn either, and a passport number is not checked.
    const struct
    {
        QString type;
        QString number;
        bool warns;
    } cases[] = {
        {candidates::kIdCard, QString(17, QLatin1Char('1')), true},
        {candidates::kIdCard, QString(18, QLatin1Char('1')), false},
        {candidates::kIdCard, QString(17, QLatin1Char('1')) + QLatin1Char(' '), false},
        {QStringLiteral("护照"), QStringLiteral("E123"), false},
    };
    for (const auto& c : cases) {
        candidates::NewCandidate candidate = complete;
        candidate.idType = c.type;
        candidate.idNumber = c.number;
        EXPECT_EQ(candidate.needsIdLengthWarning(), c.warns) << qPrintable(c.type) << " " << qPrintable(c.number);
    }
}

} // namespace
