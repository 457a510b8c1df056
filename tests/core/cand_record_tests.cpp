/*
 * Tests the candidate record helpers: Chinese number words and choice lists, field rules installed
 * on the table copies of a loaded dossier, and RowsWithLookups, which shows key columns by name.
 * RecordRulesTest creates one candidate, loads its CandidateDossier and edits that dossier's
 * copies. Each rule is installed with a QObject context, and the rule stops acting once that
 * context is destroyed.
 */
#include "candidates/candidate_creator.h"
#include "candidates/candidate_dossier.h"
#include "candidates/list_actions.h"
#include "candidates/record_choices.h"
#include "candidates/record_field_rules.h"
#include "candidates/rows_with_lookups.h"
#include "core/app_error.h"
#include "data/global_data.h"
#include "db/table_copy.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace {

TEST(RecordChoicesTest, ChineseNumbersAndOrdinals)
{
    // 零 appears only where a zero digit lies between non-zero ones (101, 1001, 1010); 10 to 19
    // drop the leading 一, but 110 keeps 一十.
    const std::pair<int, const char*> cases[] = {
        {1, "一"},         {9, "九"},         {10, "十"},          {11, "十一"},       {19, "十九"},
        {20, "二十"},      {21, "二十一"},    {50, "五十"},        {99, "九十九"},     {100, "一百"},
        {101, "一百零一"}, {110, "一百一十"}, {111, "一百一十一"}, {1001, "一千零一"}, {1010, "一千零一十"},
    };
    for (const auto& [number, words] : cases)
        EXPECT_EQ(candidates::chineseNumber(number), QString::fromUtf8(words)) << number;
    EXPECT_THROW(candidates::chineseNumber(0), core::Error);

    // The checked entries are 第 followed by the number word, and a shorter list equals the start
    // of a longer one.
    const QStringList hundred = candidates::ordinalWords(100);
    ASSERT_EQ(hundred.size(), 100);
    EXPECT_EQ(hundred.first(), QStringLiteral("第一"));
    EXPECT_EQ(hundred[9], QStringLiteral("第十"));
    EXPECT_EQ(hundred[10], QStringLiteral("第十一"));
    EXPECT_EQ(hundred[19], QStringLiteral("第二十"));
    EXPECT_EQ(hundred.last(), QStringLiteral("第一百"));
    EXPECT_EQ(hundred.mid(0, 10), candidates::ordinalWords(10));
}

TEST(RecordChoicesTest, RankAndYearLists)
{
    const QStringList ranks = candidates::prizeRankChoices();
    // 50 ordinals followed by two fixed entries.
    ASSERT_EQ(ranks.size(), 52);
    EXPECT_EQ(ranks[49], QStringLiteral("第五十"));
    EXPECT_EQ(ranks.mid(50), QStringList({"50名后", "（手工填写）"}));

    // Counts down from the given year: 2016 back to 1956 is 61 years, and yearList(2016) runs back
    // to 1949, which is 68 years.
    const QStringList patentYears = candidates::recentYears(2016, 61);
    ASSERT_EQ(patentYears.size(), 61);
    EXPECT_EQ(patentYears.first(), QStringLiteral("2016"));
    EXPECT_EQ(patentYears.last(), QStringLiteral("1956"));
    const QStringList years = candidates::yearList(2016);
    ASSERT_EQ(years.size(), 68);
    EXPECT_EQ(years.last(), QStringLiteral("1949"));
}

// The rules over the copies of a real dossier.
class RecordRulesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without a valid 遴选部门类别ID setting, create throws.
        m_data.SetSetting(QStringLiteral("遴选部门类别ID"), QStringLiteral("1"));
        const qint64 id = candidates::CandidateCreator(m_data.context())
                              .create({QStringLiteral("张三"), QStringLiteral("男"), QDate(1960, 5, 4),
                                       candidates::kIdCard, QStringLiteral("110105196005041234"), 1});
        m_dossier = std::make_unique<candidates::CandidateDossier>(m_data.context(), id);
        // The copies that copy() returns are only read after load.
        m_dossier->load();
    }
    db::TableCopy& copy(const char* name) { return *m_dossier->copy(QString::fromLatin1(name)); }

    testing_support::WorkingDatabase m_database;
    data::TGlobalData m_data{m_database.path(), nullptr};
    std::unique_ptr<candidates::CandidateDossier> m_dossier;
    // Destroyed first, because members end in reverse order, so the rules stop before the dossier
    // goes.
    QObject m_context;
};

TEST_F(RecordRulesTest, AForeignEmployerLosesItsProvinceButKeepsItsDistrict)
{
    db::TableCopy& company = copy("CDSCompany");
    candidates::installEmployerRules(company, &m_context);
    // Setting the same country again keeps the province; changing it to 5 clears the province but
    // not 地区, and a null country clears it too.
    company.setValue("国家ID", 1);
    company.setValue("省市ID", 11);
    company.setValue("地区", "苏州市");
    company.setValue("国家ID", 1);
    EXPECT_EQ(company.value("省市ID").toInt(), 11) << "the home country keeps it";
    company.setValue("国家ID", 5);
    EXPECT_TRUE(company.isNull("省市ID"));
    EXPECT_EQ(company.text("地区"), QStringLiteral("苏州市"));
    company.setValue("省市ID", 11);
    company.setValue("国家ID", QVariant());
    EXPECT_TRUE(company.isNull("省市ID")) << "no country, no province";
}

TEST_F(RecordRulesTest, AnotherMinistryCategoryClearsTheSupervisingBody)
{
    db::TableCopy& company = copy("CDSCompany");
    candidates::installEmployerRules(company, &m_context);
    company.setValue("部门类别ID", 2);
    company.setValue("所属部门ID", 40);
    company.setValue("全称", "东吴理工大学");
    // The same category set again keeps 所属部门ID, while a different one clears it.
    company.setValue("部门类别ID", 2);
    EXPECT_EQ(company.value("所属部门ID").toInt(), 40) << "the same category keeps it";
    company.setValue("部门类别ID", 3);
    EXPECT_TRUE(company.isNull("所属部门ID"));
}

TEST_F(RecordRulesTest, ANationalPostHasNoProvince)
{
    db::TableCopy& posts = copy("CDSSocietyJob");
    candidates::installSocietyJobRules(posts, &m_context);
    posts.append();
    posts.setValue("省市ID", 11);
    posts.setValue("类别", "省市自治区");
    EXPECT_EQ(posts.value("省市ID").toInt(), 11);
    // Setting 类别 to 全国 clears the province.
    posts.setValue("类别", "全国");
    EXPECT_TRUE(posts.isNull("省市ID"));
}

TEST_F(RecordRulesTest, OnlyAChosenPartyWritesItsName)
{
    db::TableCopy& parties = copy("CDSParty");
    // The lookup maps a party ID to its name and returns an empty string for any other ID; the
    // name is written only when a party ID is set, and cleared when that ID is nulled.
    candidates::installPartyRules(
        parties, [](qint64 id) { return id == 7 ? QStringLiteral("九三学社社员") : QString(); }, &m_context);
    parties.append();
    parties.setValue("党内职务", "委员");
    EXPECT_TRUE(parties.isNull("党派名称"));
    parties.setValue("党派ID", 7);
    EXPECT_EQ(parties.text("党派名称"), QStringLiteral("九三学社社员"));
    parties.setValue("党派ID", QVariant());
    EXPECT_TRUE(parties.isNull("党派名称"));
}

TEST_F(RecordRulesTest, RulesEndWithTheirContext)
{
    db::TableCopy& company = copy("CDSCompany");
    {
        QObject context;
        candidates::installEmployerRules(company, &context);
    }
    company.setValue("省市ID", 11);
    company.setValue("国家ID", 5);
    // With the context already destroyed, the country change leaves the province as it was.
    EXPECT_EQ(company.value("省市ID").toInt(), 11);
}

TEST_F(RecordRulesTest, ListedRowsShowTheNamesOfTheirKeys)
{
    db::TableCopy& career = copy("CDSExperience");
    // Three rows whose title key is 1, null, or 99, which the lookup below has no name for.
    for (const QVariant& title : {QVariant(1), QVariant(), QVariant(99)}) {
        career.append();
        career.setValue("单位", "东吴理工大学");
        career.setValue("开始年月", "1990.1");
        career.setValue("结束年月", "至今");
        career.setValue("职称ID", title);
        career.post();
    }
    candidates::RowsWithLookups rows(&career);
    rows.addLookup("技术职称", "职称ID", {{1, QStringLiteral("教授")}});
    const int title = rows.columnIndex("技术职称");
    const int unit = rows.columnIndex("单位");
    ASSERT_GE(title, 0);
    EXPECT_EQ(rows.rowCount(), 3);
    EXPECT_EQ(rows.valueAt(0, title).toString(), QStringLiteral("教授"));
    EXPECT_TRUE(rows.valueAt(1, title).isNull());
    EXPECT_TRUE(rows.valueAt(2, title).isNull()) << "a key without a name";
    EXPECT_EQ(rows.valueAt(2, unit).toString(), QStringLiteral("东吴理工大学"));
    // Selecting a row here also moves the underlying copy to that record.
    rows.setCurrentRow(0);
    EXPECT_EQ(career.recNo(), 0);
    EXPECT_EQ(rows.currentValue(title).toString(), QStringLiteral("教授"));
    // A lookup on a missing key column gives null values instead of failing.
    rows.addLookup("没有", "没有的列", {});
    EXPECT_TRUE(rows.currentValue(rows.columnIndex("没有")).isNull());
}

} // namespace
