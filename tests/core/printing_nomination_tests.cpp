// The six nomination documents, filled from rows written straight into the working database.

#include "core/app_error.h"
#include "data/global_data.h"
#include "db/connection.h"
#include "printing/document_converter.h"
#include "printing/document_presenter.h"
#include "printing/nomination_forms.h"
#include "printing/wordml.h"
#include "support/full_dossier.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <memory>

using namespace printing;

namespace {

// Same setup as the list tests: a working database, a work folder below m_work, and a presenter
// that records presented files.
class NominationPrintTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_data = std::make_unique<data::TGlobalData>(m_database.path(), nullptr);
        m_data->setEnvironment(core::Folders(m_work.path() + QStringLiteral("/QZV2009"), m_temp.path()), m_presenter);
    }

    db::Connection& connection() { return m_data->connection(); }
    testing_support::DossierFixture fixture() { return testing_support::DossierFixture(connection()); }

    // Reads the candidate's name and channel from the row; a NULL channel becomes 0 through
    // QVariant::toLongLong.
    PrintCandidate candidate(qint64 id)
    {
        db::Query row(&connection());
        row.setSql(QStringLiteral("SELECT 姓名, 提名渠道ID FROM 候选人 WHERE ID=:id"));
        row.setParam(QStringLiteral("id"), id);
        row.open();
        return {id, row.field(0).asString(), row.field(1).value().toLongLong()};
    }

    // Prints and reads the saved document back.
    DocxDocument print(NominationPrint kind, qint64 id, DocumentConverter* converter = nullptr)
    {
        const PrintOutcome outcome = NominationForms(m_data->context(), converter).print(kind, candidate(id));
        EXPECT_TRUE(outcome.succeeded()) << outcome.errorText.toStdString();
        if (!outcome.succeeded())
            throw std::runtime_error("print failed");
        return DocxDocument::open(outcome.outputPath);
    }

    // A failed print must return no path and leave the work folder without files; tests that
    // printed successfully before call removeRecursively on the folder first so this check holds.
    PrintOutcome failedPrint(NominationPrint kind, qint64 id, DocumentConverter* converter = nullptr)
    {
        const PrintOutcome outcome = NominationForms(m_data->context(), converter).print(kind, candidate(id));
        EXPECT_FALSE(outcome.succeeded());
        EXPECT_TRUE(outcome.outputPath.isEmpty());
        EXPECT_TRUE(QDir(m_data->context().folders().workFolder()).entryList(QDir::Files).isEmpty());
        return outcome;
    }

    void execute(const QString& sql, const db::Params& params = {}) { connection().execute(sql, params); }

    testing_support::WorkingDatabase m_database;
    QTemporaryDir m_work;
    QTemporaryDir m_temp;
    ScriptedPresenter m_presenter;
    std::unique_ptr<data::TGlobalData> m_data;
};

// Tests use this to check that each paragraph of the printed text comes out on its own line.
QStringList lines(const DocxDocument& document)
{
    return document.plainText().split(QLatin1Char('\n'));
}

// Counts every w:tr under the body, including rows of nested tables.
int tableRows(const DocxDocument& document)
{
    return static_cast<int>(document.body().select_nodes("//w:tr").size());
}

// Replaces a converter run: writes a fixed .docx where LibreOffice would have written one.
class FakeConverter : public DocumentConverter
{
public:
    explicit FakeConverter(QByteArray result)
        : m_result(std::move(result))
    {
    }
    // Records "input suffix>format", such as "doc>docx", for each call, then writes the fixed
    // bytes to the output folder under the input's complete base name with the requested suffix,
    // whatever the input held.
    QString convert(const QString& input, const QString& format, const QString& outputFolder) override
    {
        inputs << QFileInfo(input).suffix() + QLatin1Char('>') + format;
        // Creates the output folder in case it does not exist yet.
        QDir().mkpath(outputFolder);
        const QString path
            = QDir(outputFolder).filePath(QFileInfo(input).completeBaseName() + QLatin1Char('.') + format);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(m_result);
        return path;
    }
    // Public so tests can check how often and with what suffixes the converter was called.
    QStringList inputs;

private:
    QByteArray m_result;
};

} // namespace

TEST(NominationPrintKinds, TemplatesSuffixesCaptionsAndOfferedButtonsFollowTheChannel)
{
    EXPECT_EQ(DescribeNominationPrint(NominationPrint::Cover, 1).templateName, QStringLiteral("提名书封皮院士"));
    EXPECT_EQ(DescribeNominationPrint(NominationPrint::Cover, 5).templateName, QStringLiteral("提名书封皮特别"));
    EXPECT_EQ(DescribeNominationPrint(NominationPrint::Cover, 2).templateName, QStringLiteral("提名书封皮苍岳"));
    EXPECT_EQ(DescribeNominationPrint(NominationPrint::Recommendation, 5).templateName,
              QStringLiteral("提名书部门推荐意见"));
    EXPECT_EQ(DescribeNominationPrint(NominationPrint::Recommendation, 2).templateName,
              QStringLiteral("提名书学术团体推荐意见"));
    EXPECT_EQ(DescribeNominationPrint(NominationPrint::SelectionOpinion, 5).templateName,
              QStringLiteral("提名书特别小组评审意见"));
    EXPECT_EQ(DescribeNominationPrint(NominationPrint::SelectionOpinion, 2).templateName,
              QStringLiteral("提名书苍岳遴选意见"));
    // The academician opinions of channel 1 and the selection opinion of channel 2 share an output
    // suffix.
    EXPECT_EQ(DescribeNominationPrint(NominationPrint::AcademicianOpinions, 1).outputSuffix,
              DescribeNominationPrint(NominationPrint::SelectionOpinion, 2).outputSuffix);
    EXPECT_EQ(DescribeNominationPrint(NominationPrint::PersonalInformation, 1).errorCaption,
              QStringLiteral("打印提名书过程中发生错误"));

    struct Case
    {
        qint64 channel;
        qint64 unit;
        bool academicians;
        bool recommendation;
        const char* caption;
        bool selection;
    };
    // Per channel and unit: channel 1 offers only academician opinions and no recommendation
    // caption; channels 5 and 2 offer a recommendation with their own caption; the selection
    // opinion is offered only when the unit is 0.
    for (const Case& c :
         {Case{1, 0, true, false, "", false}, Case{1, 1, true, false, "", false},
          Case{5, 1, false, true, "打印部门（单位）推荐意见", false},
          Case{5, 0, false, true, "打印部门（单位）推荐意见", true},
          Case{2, 0, false, true, "打印学术团体推荐意见", true}, Case{2, 1, false, true, "打印学术团体推荐意见", false},
          Case{2, 7, false, true, "打印学术团体推荐意见", false}}) {
        // Labels each case as channel times ten plus unit, so channel 2 with unit 7 traces as 27.
        SCOPED_TRACE(c.channel * 10 + c.unit);
        const OfferedPrints offered = PrintsOfferedFor(c.channel, c.unit);
        EXPECT_EQ(offered.academicianOpinions, c.academicians);
        EXPECT_EQ(offered.recommendation, c.recommendation);
        EXPECT_EQ(offered.recommendationCaption, QString::fromUtf8(c.caption));
        EXPECT_EQ(offered.selectionOpinion, c.selection);
    }
}

TEST(NominationPrintKinds, CoverNamesAndSpecialities)
{
    // Exactly two code points get an ideographic space (U+3000) between them; one or three are
    // unchanged.
    EXPECT_EQ(CoverName(QStringLiteral("张三")), QStringLiteral("张\u3000三"));
    EXPECT_EQ(CoverName(QStringLiteral("张")), QStringLiteral("张"));
    EXPECT_EQ(CoverName(QStringLiteral("欧阳明")), QStringLiteral("欧阳明"));
    // Two code points, one of them outside the basic plane (two UTF-16 units).
    EXPECT_EQ(CoverName(QStringLiteral("王\U00020BB7")), QStringLiteral("王\u3000\U00020BB7"));
    EXPECT_EQ(CoverName(QStringLiteral("\U00020BB7")), QStringLiteral("\U00020BB7"));

    // A whitespace-only or null specialty leaves the discipline alone; any other specialty is
    // appended in parentheses, even after an empty discipline.
    EXPECT_EQ(SpecialityText(QStringLiteral("力学"), QStringLiteral("  ")), QStringLiteral("力学"));
    EXPECT_EQ(SpecialityText(QStringLiteral("力学"), QString()), QStringLiteral("力学"));
    EXPECT_EQ(SpecialityText(QStringLiteral("力学"), QStringLiteral("断裂")), QStringLiteral("力学(断裂)"));
    EXPECT_EQ(SpecialityText(QString(), QStringLiteral("断裂")), QStringLiteral("(断裂)"));
}

TEST_F(NominationPrintTest, ComposedRowTextsTreatNullsAndBlanksAsTheyWereMeant)
{
    testing_support::DossierFixture rows = fixture();
    const qint64 id = rows.addCandidate(QStringLiteral("甲"), 1);
    const qint64 professor = rows.idOf(QStringLiteral("字典职称"), QStringLiteral("教授"));
    const qint64 handFilled = rows.idOf(QStringLiteral("字典职称"), QStringLiteral("（手工填写）"));
    // Parameters that tie CollectPlaceholderRows' query to this candidate.
    const db::Params owner{{QStringLiteral("id"), id}};
    // Adds the candidate id to each statement's parameters before running it.
    auto insert = [&](const QString& sql, db::Params params = {}) {
        params.insert(QStringLiteral("id"), id);
        execute(sql, params);
    };
    // The expected texts show the rule: NULL, empty and whitespace-only fields are dropped along
    // with their labels, but "年" after the year stays, so an all-NULL award gives "，年。" and one
    // with only a rank gives "，排名：3，年。".
    insert(QStringLiteral("INSERT INTO 候选人科技奖项 (候选人ID, 序号, 奖项名称, 获奖年份, 获奖类别, 获奖等级, 排名, "
                          "证书号码, 主要合作者) "
                          "VALUES (:id, 1, '甲奖', '2015', '国家奖', '  ', NULL, '', '乙'), "
                          "(:id, 2, NULL, NULL, NULL, NULL, '3', NULL, NULL)"));
    insert(QStringLiteral(
        "INSERT INTO 候选人发明专利 (候选人ID, 序号, 名称, 年份, 专利类型, 专利号, 发明人, 排名, 主要合作者) "
        "VALUES (:id, 1, '甲专利', '2012', '发明', 'ZL1', ' ', NULL, '丙'), "
        "(:id, 2, NULL, NULL, NULL, NULL, NULL, NULL, NULL)"));
    // A correspondence-author value of " 是 " counts once trimmed and prints "是通讯作者", "否" prints
    // nothing, and an empty rank is dropped.
    insert(QStringLiteral(
        "INSERT INTO 候选人论文专著 (候选人ID, 序号, 著作名称, 发表年份, 排名, 通讯作者, 主要合作者, 发表刊物) "
        "VALUES (:id, 1, '甲文', '2008', '1', ' 是 ', NULL, '学报'), "
        "(:id, 2, '乙文', '2009', '', '否', ' ', NULL), (:id, 3, NULL, NULL, NULL, NULL, NULL, NULL)"));
    // Experience rows join the administrative post, the technical post and the title with '/',
    // keeping empty slots. A listed title (the first row) prints its dictionary name and ignores
    // the typed text, the hand-filled entry prints the typed text, and hand-filled with NULL text
    // prints nothing. The dates join with '-', with missing sides empty.
    insert(
        QStringLiteral(
            "INSERT INTO 候选人主要经历 (候选人ID, 序号, 开始年月, 结束年月, 单位, 行政职务, 技术职务, 职称ID, "
            "职称其他) "
            "VALUES (:id, 1, '1990.3', '至今', '某所', '所长', NULL, :p, '不用'), "
            "(:id, 2, NULL, '1990.2', '某校', NULL, '讲师', :h, '自填'), "
            "(:id, 3, '1980.1', NULL, NULL, NULL, NULL, :h, NULL), (:id, 4, NULL, NULL, NULL, NULL, NULL, NULL, NULL)"),
        {{QStringLiteral("p"), professor}, {QStringLiteral("h"), handFilled}});

    struct Case
    {
        const char* prefix;
        const char* field;
        QStringList values; // by position
    };
    const std::vector<Case> cases{
        {"科",
         "基本信息",
         {QStringLiteral("甲奖，国家奖，2015年，主要合作者：乙。"), QStringLiteral("，排名：3，年。")}},
        {"专",
         "基本信息",
         {QStringLiteral("甲专利，2012年，专利类型：发明，专利号：ZL1，主要合作者：丙。"), QStringLiteral("，年。")}},
        {"论",
         "基本信息",
         {QStringLiteral("甲文，2008年，排名：1，是通讯作者，发表刊物（出版社）：学报。"),
          QStringLiteral("乙文，2009年。"), QStringLiteral("，年。")}},
        {"经",
         "职务职称",
         {QStringLiteral("所长//教授"), QStringLiteral("/讲师/自填"), QStringLiteral("//"), QStringLiteral("//")}},
        {"经",
         "起止年月",
         {QStringLiteral("1990.3-至今"), QStringLiteral("-1990.2"), QStringLiteral("1980.1-"), QStringLiteral("-")}},
    };
    for (const Case& c : cases) {
        const QString prefix = QString::fromUtf8(c.prefix);
        SCOPED_TRACE(std::string(c.prefix) + c.field);
        // Finds the row set whose prefix matches; two cases share the experience prefix and check
        // different fields of it.
        const auto& sets = PersonalInformationRowSets();
        const auto set
            = std::find_if(sets.begin(), sets.end(), [&](const PlaceholderRowSet& s) { return s.prefix == prefix; });
        ASSERT_NE(set, sets.end());
        Replacements values;
        // The returned count is the number of rows found for this candidate, which is checked
        // against the number of expected texts.
        EXPECT_EQ(
            CollectPlaceholderRows(connection(), values, set->sql, owner, set->prefix, set->rowCount, set->fields),
            c.values.size());
        for (int position = 0; position < c.values.size(); ++position) {
            // Placeholders read "$prefix$field position$" with positions from 0, so the first
            // award row's basic-information value is stored under "$科$基本信息0$".
            const QString placeholder
                = QStringLiteral("$%1$%2%3$").arg(prefix, QString::fromUtf8(c.field)).arg(position);
            const auto found
                = std::find_if(values.begin(), values.end(), [&](const auto& v) { return v.first == placeholder; });
            ASSERT_NE(found, values.end()) << placeholder.toStdString();
            EXPECT_EQ(found->second, c.values[position]) << placeholder.toStdString();
        }
    }
}

TEST_F(NominationPrintTest, CoverSpacesTwoCharacterNamesAndListsTheAcademiciansInOrder)
{
    testing_support::DossierFixture rows = fixture();
    const qint64 id = rows.addFullDossier(QStringLiteral("欧阳"), 1);
    execute(QStringLiteral("UPDATE 候选人 SET 技术职称ID=:h, 技术职称其他='首席研究员' WHERE ID=:id"),
            {{QStringLiteral("h"), rows.idOf(QStringLiteral("字典职称"), QStringLiteral("（手工填写）"))},
             {QStringLiteral("id"), id}});
    // The academicians print in 序号 order, not in the order they were added.
    execute(QStringLiteral("UPDATE 候选人提名院士 SET 序号=7-序号 WHERE 候选人ID=:id"), {{QStringLiteral("id"), id}});
    execute(QStringLiteral("DELETE FROM 候选人提名院士 WHERE 候选人ID=:id AND 序号>4"), {{QStringLiteral("id"), id}});

    const QString text = print(NominationPrint::Cover, id).plainText();
    EXPECT_TRUE(text.contains(QStringLiteral("欧\u3000阳"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("首席研究员")));
    EXPECT_TRUE(text.contains(QStringLiteral("(计算固体力学、结构优化设计)")));
    EXPECT_TRUE(text.contains(QStringLiteral("数学物理学部")));
    // No '$' left in the text means every placeholder was replaced.
    EXPECT_FALSE(text.contains(u'$'));
    // Reads the remaining names back in 序号 order, joined with '|', to compare with their positions
    // on the cover.
    const QString names
        = connection()
              .scalar(QStringLiteral("SELECT group_concat(姓名, '|') FROM (SELECT 院士.姓名 FROM 候选人提名院士 "
                                     "JOIN 院士 ON 院士.ID=提名院士ID WHERE 候选人ID=:id ORDER BY 序号)"),
                      {{QStringLiteral("id"), id}})
              .toString();
    const QStringList ordered = names.split(u'|');
    ASSERT_EQ(ordered.size(), 4);
    EXPECT_LT(text.indexOf(ordered[0]), text.indexOf(ordered[1]));
    EXPECT_LT(text.indexOf(ordered[2]), text.indexOf(ordered[3]));

    // Other channels: the recommending body, the name of three characters unchanged.
    const qint64 society = rows.addFullDossier(QStringLiteral("司马光"), 2);
    const QString other = print(NominationPrint::Cover, society).plainText();
    EXPECT_TRUE(other.contains(QStringLiteral("司马光")));
    EXPECT_TRUE(other.contains(QStringLiteral("中华力学学会")));
    EXPECT_FALSE(other.contains(u'$'));
}

TEST_F(NominationPrintTest, PersonalInformationOfAFullDossier)
{
    testing_support::DossierFixture rows = fixture();
    const qint64 id = rows.addFullDossier(QStringLiteral("欧阳明远"), 1);
    // A native place abroad starts with the country.
    execute(QStringLiteral("UPDATE 候选人 SET 籍贯国家ID=2, 籍贯省市ID=NULL, 籍贯地区='喀布尔' WHERE ID=:id"),
            {{QStringLiteral("id"), id}});
    const DocxDocument document = print(NominationPrint::PersonalInformation, id);
    const QString text = document.plainText();
    EXPECT_FALSE(text.contains(u'$')) << text.toStdString();
    // The birth date is expected in the current locale's short date format.
    for (const QString& expected :
         {QStringLiteral("欧阳明远"), QLocale().toString(QDate(1962, 3, 15), QLocale::ShortFormat),
          QStringLiteral("汉族"), QStringLiteral("江苏省苏州市吴中区"), QStringLiteral("阿富汗喀布尔"),
          QStringLiteral("中共 "), QStringLiteral("13901234567"), QStringLiteral("江苏省苏州市工业园区仁爱路99号"),
          QStringLiteral("院士"), QStringLiteral("院士提名"), QStringLiteral("2013,2015"),
          QStringLiteral("1978.9-1982.7"), QStringLiteral("系主任/教授/首席科学家"),
          QStringLiteral("中华力学学会（第6项）"), QStringLiteral("候选人长期从事计算力学研究")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("九三学社"))) << "an affiliation that ended";
    EXPECT_FALSE(text.contains(QStringLiteral("中国江苏"))) << "中国 is left out of places at home";
    EXPECT_FALSE(text.contains(QStringLiteral("科技局局长"))) << "领导干部 is not printed";
}

TEST_F(NominationPrintTest, AStoredLegacyAchievementsDocumentIsConvertedOrThePrintFails)
{
    testing_support::DossierFixture rows = fixture();
    const qint64 id = rows.addFullDossier(QStringLiteral("欧阳明远"), 1);
    // Stores bytes that are not a .docx package as the achievements document.
    execute(QStringLiteral("UPDATE 候选人补充信息 SET 主要成就文档=:d WHERE 候选人ID=:id"),
            {{QStringLiteral("d"), QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 legacy")}, {QStringLiteral("id"), id}});

    // Without a converter the print fails under the personal-information caption, and the error
    // text names the package the conversion needs.
    const PrintOutcome refused = failedPrint(NominationPrint::PersonalInformation, id);
    EXPECT_EQ(refused.errorCaption, QStringLiteral("打印提名书过程中发生错误"));
    EXPECT_TRUE(refused.errorText.contains(QStringLiteral("libreoffice-writer"))) << refused.errorText.toStdString();

    // Uses the stored achievements template, read and written back through DocxDocument, as the
    // converter's output, so the converted document contains the template's heading.
    const QByteArray converted
        = DocxDocument::fromBytes(connection()
                                      .scalar(QStringLiteral("SELECT 内容 FROM 打印模板 WHERE 名称='提名书主要成就'"))
                                      .toByteArray())
              .toBytes();
    FakeConverter converter(converted);
    const QString text = print(NominationPrint::PersonalInformation, id, &converter).plainText();
    // One conversion call, from .doc to .docx.
    EXPECT_EQ(converter.inputs, QStringList{QStringLiteral("doc>docx")});
    EXPECT_TRUE(text.contains(QStringLiteral("主要成就和贡献")));

    // Bytes that are neither .docx nor the legacy form are refused as not a Word document even
    // when a converter is given.
    execute(QStringLiteral("UPDATE 候选人补充信息 SET 主要成就文档=:d WHERE 候选人ID=:id"),
            {{QStringLiteral("d"), QByteArray("junk")}, {QStringLiteral("id"), id}});
    // Clears the files of the previous successful print so failedPrint's empty-folder check holds.
    QDir(m_data->context().folders().workFolder()).removeRecursively();
    EXPECT_TRUE(failedPrint(NominationPrint::PersonalInformation, id, &converter)
                    .errorText.contains(QStringLiteral("不是 Word 文档")));
}

TEST_F(NominationPrintTest, EmployerReviewWritesEachLineAsAParagraphAndTheClassificationUnlessNone)
{
    testing_support::DossierFixture rows = fixture();
    const qint64 id = rows.addFullDossier(QStringLiteral("欧阳明远"), 1);
    // Mixes CRLF and LF breaks; the double LF must give an empty paragraph between the second and
    // fourth lines.
    execute(QStringLiteral("UPDATE 候选人补充信息 SET 单位审核意见=:t WHERE 候选人ID=:id"),
            {{QStringLiteral("t"), QStringLiteral("第一段。\r\n第二段。\n\n第四段。")}, {QStringLiteral("id"), id}});
    const DocxDocument document = print(NominationPrint::EmployerReview, id);
    const QStringList text = lines(document);
    const auto first = std::find(text.begin(), text.end(), QStringLiteral("第一段。"));
    ASSERT_NE(first, text.end()) << document.plainText().toStdString();
    EXPECT_EQ(*(first + 1), QStringLiteral("第二段。"));
    EXPECT_EQ(*(first + 2), QString());
    EXPECT_EQ(*(first + 3), QStringLiteral("第四段。"));
    // The default dossier gives two attachment volumes and the classification sentence.
    EXPECT_TRUE(document.plainText().contains(QStringLiteral("随提名书报送附件材料共2册，密级情况为：不涉密。")));
    // Every line carries the paragraph properties of the opinion's paragraph, and no break.
    const pugi::xml_node opinion
        = wordml::ancestorOrSelf(wordml::findBookmarkStart(document.body(), QStringLiteral("意见")), "w:p");
    const pugi::xml_node second = opinion.next_sibling("w:p");
    EXPECT_STREQ(second.child("w:pPr").child("w:ind").attribute("w:firstLine").value(),
                 opinion.child("w:pPr").child("w:ind").attribute("w:firstLine").value());
    EXPECT_FALSE(document.body().select_node("//w:br"));

    // With the count '0', the expected text ends "共0册。" and the classification sentence is not
    // there.
    execute(QStringLiteral("UPDATE 候选人补充信息 SET 单位附件册数='0' WHERE 候选人ID=:id"),
            {{QStringLiteral("id"), id}});
    EXPECT_TRUE(
        print(NominationPrint::EmployerReview, id).plainText().contains(QStringLiteral("随提名书报送附件材料共0册。")));
    // With a NULL count, the number is blank but the classification sentence stays.
    execute(QStringLiteral("UPDATE 候选人补充信息 SET 单位附件册数=NULL WHERE 候选人ID=:id"),
            {{QStringLiteral("id"), id}});
    EXPECT_TRUE(
        print(NominationPrint::EmployerReview, id).plainText().contains(QStringLiteral("共册，密级情况为：不涉密。")));
}

TEST_F(NominationPrintTest, AcademicianSlotsLeftEmptyAreRemovedAndASeventhAcademicianFails)
{
    testing_support::DossierFixture rows = fixture();
    // The third argument sets the length of the generated opinion texts, also passed to
    // opinionText below.
    const qint64 id = rows.addFullDossier(QStringLiteral("欧阳明远"), 1, 300);
    const int allRows = tableRows(print(NominationPrint::AcademicianOpinions, id));
    // Six academician slots of two rows each, plus one other row, give 13.
    EXPECT_EQ(allRows, 13);

    execute(QStringLiteral("DELETE FROM 候选人提名院士 WHERE 候选人ID=:id AND 序号>2"), {{QStringLiteral("id"), id}});
    const DocxDocument two = print(NominationPrint::AcademicianOpinions, id);
    // Deleting four academicians removes their eight rows, so 13 becomes 5; a candidate with none
    // keeps only the single other row.
    EXPECT_EQ(tableRows(two), allRows - 8);
    EXPECT_TRUE(two.plainText().contains(testing_support::DossierFixture::opinionText(300).split(u'\n').front()));

    const qint64 none = rows.addCandidate(QStringLiteral("无院士"), 1);
    EXPECT_EQ(tableRows(print(NominationPrint::AcademicianOpinions, none)), 1);

    // Clears the earlier prints so failedPrint's empty-folder check holds.
    QDir(m_data->context().folders().workFolder()).removeRecursively();
    // Inserts orders 3 to 7, bringing the candidate to seven academicians; the academician id
    // reuses the order value.
    for (int order = 3; order <= 7; ++order)
        execute(QStringLiteral(
                    "INSERT INTO 候选人提名院士 (候选人ID, 序号, 提名院士ID, 提名院士意见) VALUES (:id, :o, :o, 'x')"),
                {{QStringLiteral("id"), id}, {QStringLiteral("o"), order}});
    const PrintOutcome seventh = failedPrint(NominationPrint::AcademicianOpinions, id);
    EXPECT_EQ(seventh.errorCaption, QStringLiteral("打印院士意见过程中发生错误"));
    // The error names the sixth slot, the last one the template provides.
    EXPECT_TRUE(seventh.errorText.contains(QStringLiteral("院士意见6"))) << seventh.errorText.toStdString();
}

TEST_F(NominationPrintTest, RecommendationWithoutSupplementaryRowInsertsNothing)
{
    testing_support::DossierFixture rows = fixture();
    // A channel 5 candidate with no supplementary row still prints the template's own text.
    const qint64 id = rows.addCandidate(QStringLiteral("无补充"), 5);
    const QString text = print(NominationPrint::Recommendation, id).plainText();
    EXPECT_TRUE(text.contains(QStringLiteral("部门（单位）推荐意见")));
    const qint64 full = rows.addFullDossier(QStringLiteral("全"), 2, 300);
    EXPECT_TRUE(print(NominationPrint::Recommendation, full).plainText().contains(QStringLiteral("学术团体推荐意见")));
}

TEST_F(NominationPrintTest, SelectionOpinionListsLiveVotesWholeAndNumbersOnlyTheFilledMembers)
{
    testing_support::DossierFixture rows = fixture();
    const qint64 id = rows.addFullDossier(QStringLiteral("欧阳明远"), 2, 300);
    const QString committee
        = connection()
              .scalar(QStringLiteral("SELECT 遴选委员会UUID FROM 候选人 WHERE ID=:id"), {{QStringLiteral("id"), id}})
              .toString();
    // Enough candidates in the committee for a vote list of more than 254 characters.
    for (int i = 0; i < 30; ++i)
        rows.addCandidate(QStringLiteral("同组候选人%1").arg(i, 2, 10, QLatin1Char('0')), 2, committee);

    const QString text = print(NominationPrint::SelectionOpinion, id).plainText();
    EXPECT_FALSE(text.contains(u'$'));
    EXPECT_TRUE(text.contains(QStringLiteral("19")));
    // Each vote entry reads "name(N票)" followed by three spaces.
    const qsizetype start = text.indexOf(QStringLiteral("欧阳明远(15票)   "));
    ASSERT_GE(start, 0) << text.toStdString();
    // Most votes first, equal votes in Chinese order of the name (安 before 卜), the deleted one left out.
    EXPECT_LT(start, text.indexOf(QStringLiteral("安同组(12票)   卜同组(12票)   ")));
    EXPECT_FALSE(text.contains(QStringLiteral("已删除同组")));
    // A candidate with no votes prints empty parentheses before 票, and the entry near the end
    // shows the long list is not cut short.
    EXPECT_TRUE(text.contains(QStringLiteral("同组候选人29(票)   "))) << "the list is printed whole";
    // Members in 序号 order with their titles; hand-filled titles print the typed text.
    EXPECT_LT(text.indexOf(QStringLiteral("委员1\n")), text.indexOf(QStringLiteral("委员2\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("首席专家")));
    EXPECT_TRUE(text.contains(QStringLiteral("20\n委员20")));

    // Removes members with 序号 above 3 in every committee, leaving three numbered rows.
    execute(QStringLiteral("DELETE FROM 遴选委员会成员 WHERE 序号>3"));
    const QStringList three = lines(print(NominationPrint::SelectionOpinion, id));
    EXPECT_TRUE(three.contains(QStringLiteral("3")));
    EXPECT_FALSE(three.contains(QStringLiteral("4"))) << "rows without a member carry no number";
}

TEST_F(NominationPrintTest, AMissingTemplateEndsEveryPrintWithItsCaptionAndNoFile)
{
    testing_support::DossierFixture rows = fixture();
    const qint64 id = rows.addFullDossier(QStringLiteral("欧阳明远"), 2);
    // With every template gone, each kind must fail under its own caption with the missing
    // template's name in the text.
    execute(QStringLiteral("DELETE FROM 打印模板"));
    for (const NominationPrint kind :
         {NominationPrint::Cover, NominationPrint::PersonalInformation, NominationPrint::EmployerReview,
          NominationPrint::AcademicianOpinions, NominationPrint::Recommendation, NominationPrint::SelectionOpinion}) {
        const PrintOutcome outcome = failedPrint(kind, id);
        const NominationPrintKind described = DescribeNominationPrint(kind, 2);
        EXPECT_EQ(outcome.errorCaption, described.errorCaption);
        EXPECT_TRUE(outcome.errorText.contains(described.templateName)) << outcome.errorText.toStdString();
    }
    EXPECT_TRUE(m_presenter.presented.isEmpty());
}
