/*
 * Tests the rules that keep a candidate's discipline and place columns consistent while they are
 * edited, along with three helpers: CheckListText, OpinionChannel with isNoAttachment, and
 * DistrictList. The fixture fills every discipline and place column by SQL before loading the
 * dossier. It then installs CandidateInfoRules on the dossier's candidate copy, so each setValue
 * in the tests passes through the rules. Each case calls cancel first, so it starts again from the
 * filled row.
 */
#include "candidates/candidate_creator.h"
#include "candidates/candidate_dossier.h"
#include "candidates/candidate_info_rules.h"
#include "candidates/check_list_text.h"
#include "candidates/district_list.h"
#include "candidates/opinion_channel.h"
#include "data/global_data.h"
#include "db/connection.h"
#include "db/table_copy.h"
#include "db/value.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace {

using candidates::CandidateInfoRules;

// A candidate with every place and discipline column filled, in the editor's copies with the basic
// information rules installed.
class CandidateInfoRulesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_data.SetSetting(QStringLiteral("遴选部门类别ID"), QStringLiteral("1"));
        m_id = candidates::CandidateCreator(m_data.context())
                   .create({QStringLiteral("张三"), QStringLiteral("男"), QDate(1960, 5, 4), candidates::kIdCard,
                            QStringLiteral("110105196005041234"), 1});
        m_data.connection().execute(
            QStringLiteral("UPDATE 候选人 SET 一级学科ID=1, 二级学科ID=853, 三级学科ID=854, 籍贯国家ID=1, "
                           "籍贯省市ID=10, 籍贯地区='南京市', 出生地国家ID=1, 出生地省市ID=11, 出生地地区='杭州市' "
                           "WHERE ID=:id"),
            {{QStringLiteral("id"), m_id}});
        m_dossier = std::make_unique<candidates::CandidateDossier>(m_data.context(), m_id);
        m_dossier->load();
        // The rules are built after load, so loading the filled row does not trigger them.
        m_rules = std::make_unique<CandidateInfoRules>(candidate());
    }

    db::TableCopy& candidate() const { return m_dossier->candidate(); }
    QString text(const char* column) const { return candidate().text(QString::fromUtf8(column)); }

    testing_support::WorkingDatabase m_database;
    data::TGlobalData m_data{m_database.path(), nullptr};
    qint64 m_id = 0;
    std::unique_ptr<candidates::CandidateDossier> m_dossier;
    std::unique_ptr<CandidateInfoRules> m_rules;
};

// Setting 拟提名学部ID to the 1 it already holds changes nothing; 二级学科ID 853 is unchanged and keeps
// 854; 855 clears 三级; a new 一级 clears the two levels below; a new 拟提名学部ID clears all three.
TEST_F(CandidateInfoRulesTest, EachDisciplineLevelEmptiesTheLevelsBelowOnlyWhenItReallyChanges)
{
    struct Case
    {
        const char* column;
        QVariant value;
        const char* expected; // 一级/二级/三级 after the change
    };
    const Case cases[] = {
        {"拟提名学部ID", 1, "1/853/854"}, // the value it holds: nothing changes
        {"二级学科ID", 853, "1/853/854"}, {"二级学科ID", 855, "1/855/"},
        {"一级学科ID", 2, "2//"},         {"拟提名学部ID", 2, "//"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        // cancel restores the filled row, so cases do not carry over into each other.
        m_dossier->cancel();
        candidate().setValue(QString::fromUtf8(c.column), c.value);
        EXPECT_EQ(text("一级学科ID") + "/" + text("二级学科ID") + "/" + text("三级学科ID"),
                  QString::fromUtf8(c.expected));
    }
}

// Country 1 is the home country: any other value, null included, clears that place's 省市 and 地区.
// Setting 1 keeps them, and going abroad then back leaves them empty.
TEST_F(CandidateInfoRulesTest, APlaceAbroadHasNoProvinceOrDistrict)
{
    struct Case
    {
        const char* country;
        QVariantList values; // set in this order
        const char* expected; // 籍贯省市ID/籍贯地区/出生地省市ID/出生地地区
    };
    const Case cases[] = {
        {"籍贯国家ID", {2}, "//11/杭州市"},           {"出生地国家ID", {5}, "10/南京市//"},
        {"籍贯国家ID", {QVariant()}, "//11/杭州市"}, // no country is no home country either
        {"出生地国家ID", {1}, "10/南京市/11/杭州市"}, // the home country keeps them
        {"出生地国家ID", {5, 1}, "10/南京市//"}, // and stays empty when it comes back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.country);
        m_dossier->cancel();
        // The values are applied in list order, so {5, 1} clears the columns first and then
        // returns to the home country.
        for (const QVariant& value : c.values)
            candidate().setValue(QString::fromUtf8(c.country), value);
        EXPECT_EQ(text("籍贯省市ID") + "/" + text("籍贯地区") + "/" + text("出生地省市ID") + "/" + text("出生地地区"),
                  QString::fromUtf8(c.expected));
    }
}

TEST(CheckListTextTest, TickedYearsJoinInListOrderAndReadBackBySubstring)
{
    const QStringList years{"2011", "2013", "2015"};
    struct Case
    {
        QVector<bool> ticks;
        const char* stored;
    };
    const Case cases[] = {
        {{true, false, true}, "2011,2015"},
        {{false, false, false}, ""},
        {{false, true, false}, "2013"},
    };
    for (const Case& c : cases) {
        // join writes the ticked entries in list order, separated by commas, and no ticks give an
        // empty string; ticks reads the same pattern back.
        EXPECT_EQ(candidates::CheckListText::join(years, c.ticks), QString::fromUtf8(c.stored));
        EXPECT_EQ(candidates::CheckListText::ticks(years, QString::fromUtf8(c.stored)), c.ticks) << c.stored;
    }
    // Read back anywhere in the text, whatever the order or separators.
    EXPECT_EQ(candidates::CheckListText::ticks(years, QStringLiteral("2015；2011年")),
              QVector<bool>({true, false, true}));
    // Entries with a space, comma or quote are wrapped in quotes, with an inner quote doubled: e"f
    // becomes "e""f". A plain g stays bare.
    EXPECT_EQ(candidates::CheckListText::join({"a b", "c,d", "e\"f", "g"}, {true, true, true, true}),
              QStringLiteral("\"a b\",\"c,d\",\"e\"\"f\",g"));
}

TEST(OpinionChannelTest, TheChannelDecidesGroupsAndCaptions)
{
    struct Case
    {
        QVariant channel;
        bool missing, recommendation, academicians;
        const char* tabCaption;
        const char* groupCaption;
    };
    // Channel 1 shows academicians only; 2 and 5 show recommendations with different captions;
    // null is missing and shows both; 3 shows both with an empty tab caption.
    const Case cases[] = {
        {1, false, false, true, "院士意见", "推荐单位意见"},
        {2, false, true, false, "推荐意见", "学术团体推荐意见"},
        {5, false, true, false, "推荐意见", "部门（单位）推荐意见"},
        {QVariant(), true, true, true, "", "推荐单位意见"},
        {3, false, true, true, "", "推荐单位意见"},
    };
    for (const Case& c : cases) {
        const candidates::OpinionChannel view = candidates::OpinionChannel::of(c.channel);
        SCOPED_TRACE(db::variantToText(c.channel).toStdString());
        EXPECT_EQ(view.missing, c.missing);
        EXPECT_EQ(view.showsRecommendation, c.recommendation);
        EXPECT_EQ(view.showsAcademicians, c.academicians);
        EXPECT_EQ(view.tabCaption, QString::fromUtf8(c.tabCaption));
        EXPECT_EQ(view.recommendationCaption, QString::fromUtf8(c.groupCaption));
    }
    EXPECT_EQ(candidates::OpinionChannel::of(2).recommendationMemoCaption,
              QStringLiteral("对被提名人成就、贡献和学风道德的评价，600字以内"));
}

TEST(OpinionChannelTest, OnlyTheNumberZeroMeansNoAttachment)
{
    // Only a numeric zero means no attachment, so "00" and " 0" count, while an empty string, 无
    // and other numbers do not.
    for (const char* none : {"0", "00", " 0"})
        EXPECT_TRUE(candidates::isNoAttachment(QString::fromUtf8(none))) << none;
    for (const char* some : {"3", "", "无", "100"})
        EXPECT_FALSE(candidates::isNoAttachment(QString::fromUtf8(some))) << some;
}

TEST(DistrictListTest, DistrictsOfTheProvinceThenHandFilledLast)
{
    testing_support::WorkingDatabase database;
    data::TGlobalData data{database.path(), nullptr};
    const qint64 jiangsu
        = data.connection().scalar(QStringLiteral("SELECT ID FROM 字典省市地区 WHERE 名称='江苏省'")).toLongLong();
    const QVector<candidates::DistrictList::Item> districts = candidates::DistrictList::of(data.connection(), jiangsu);
    // Districts follow the province's code order, and a hand-filled entry with ID 9999 always
    // comes last; province 0 yields only that entry.
    ASSERT_GT(districts.size(), 2);
    EXPECT_EQ(districts.first().name, QStringLiteral("南京市")) << "in code order";
    EXPECT_EQ(districts.last().name, candidates::kHandFilled);
    EXPECT_EQ(districts.last().id, 9999);

    const QVector<candidates::DistrictList::Item> none = candidates::DistrictList::of(data.connection(), 0);
    ASSERT_EQ(none.size(), 1);
    EXPECT_EQ(none.first().name, candidates::kHandFilled);
}

} // namespace
