// The delivered templates hold exactly the placeholders, row sets, bookmarks and cells that the
// prints fill, and nothing else that looks like a placeholder.

#include "printing_fixtures.h"

#include "printing/docx_document.h"
#include "printing/ooxml_package.h"
#include "printing/wordml.h"
#include "printing/xlsx_workbook.h"

#include <QDir>

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

using namespace printing;

namespace {

// Templates are kept unpacked, one folder per delivered file and named like it, for example
// "提名书个人信息.docx". QZ_SOURCE_DIR must be a string literal so the two literals join at compile time.
QString templateFolder(const QString& name)
{
    return QStringLiteral(QZ_SOURCE_DIR "/data/templates/") + name;
}

// Packs the template's folder into .docx bytes with packDirectory and opens them, so each test
// reads the same content a print would start from.
DocxDocument wordTemplate(const QString& name)
{
    return DocxDocument::fromBytes(packDirectory(templateFolder(name + QStringLiteral(".docx"))));
}

// Builds one placeholder per field in the form "$group$field$"; singles("提", {"附件"}) gives
// "$提$附件$".
QStringList singles(const QString& group, const QStringList& fields)
{
    QStringList result;
    for (const QString& field : fields)
        result << QStringLiteral("$%1$%2$").arg(group, field);
    return result;
}

// Builds numbered placeholders for a repeating table. The first arg fills %1 and %2, then arg(row)
// fills %3 with the 0-based row, so rowSet("学", 6, {"学校"}) gives "$学$学校0$" to "$学$学校5$". Rows are
// the outer loop, so each row lists its fields in the order given.
QStringList rowSet(const QString& prefix, int rows, const QStringList& fields)
{
    QStringList result;
    for (int row = 0; row < rows; ++row)
        for (const QString& field : fields)
            result << QStringLiteral("$%1$%2%3$").arg(prefix, field).arg(row);
    return result;
}

// Fields shared by all three cover templates; the 特别 and 苍岳 covers add one more field to this
// list.
const QStringList kCoverFields{QStringLiteral("姓名"), QStringLiteral("技术职务"), QStringLiteral("专业专长"),
                               QStringLiteral("拟提名学部")};
// Columns of the 科, 专 and 论 record tables in the personal-information template.
const QStringList kRecordFields{QStringLiteral("序号"), QStringLiteral("基本信息"), QStringLiteral("作用贡献")};

// Traced size: 29 "候" singles and 2 "侯" singles, plus 24 + 30 + 18 + 18 + 18 + 30 + 15 = 153 row
// placeholders, 184 names in all. The two "侯" fields are a separate group and are matched as
// written.
QStringList personalInformationPlaceholders()
{
    return singles(QStringLiteral("候"),
                   {"姓名",         "性别",         "出生日期",   "民族",     "学风道德", "领导干部",
                    "机关干部",     "军队干部",     "出生地",     "籍贯",     "证件类型", "证件号码",
                    "专业专长",     "专业技术职务", "接受提名",   "提名渠道", "党派",     "手机",
                    "住宅电话",     "传真",         "电子信箱",   "工作单位", "单位电话", "行政职务",
                    "单位所属部门", "单位通讯地址", "单位所在地", "单位邮编", "单位"})
        + singles(QStringLiteral("侯"), {"玄苑提名历史", "紫垣提名历史"})
        + rowSet(QStringLiteral("学"), 6, {"起止年月", "学校", "专业", "学位"})
        + rowSet(QStringLiteral("经"), 10, {"起止年月", "工作单位", "职务职称"})
        + rowSet(QStringLiteral("兼"), 6, {"起止年月", "团体名称", "兼职职称"})
        + rowSet(QStringLiteral("科"), 6, kRecordFields) + rowSet(QStringLiteral("专"), 6, kRecordFields)
        + rowSet(QStringLiteral("论"), 10, kRecordFields)
        + rowSet(QStringLiteral("成"), 5, {"序号", "简介", "作用贡献"});
}

// Shared by both selection-opinion templates: two vote-count singles and a 20-row table of four
// fields, 42 names in all.
QStringList selectionPlaceholders()
{
    return singles(QStringLiteral("遴选"), {"投票人数", "得票数"})
        + rowSet(QStringLiteral("遴选"), 20, {"序号", "姓名", "职务", "工作单位"});
}

// Bookmark names 院士意见0 to 院士意见5. The slot test below expects the slots to appear in the table in
// this same order.
QStringList academicianSlots()
{
    QStringList slots;
    for (int slot = 0; slot < 6; ++slot)
        slots << QStringLiteral("院士意见%1").arg(slot);
    return slots;
}

// What one .docx template must hold: its name without extension, every placeholder, and the exact
// bookmark names. An empty list means the template must hold none.
struct WordTemplateCase
{
    QString name;
    QStringList placeholders;
    QStringList bookmarks;
};

// The eleven Word templates. The catalogue test adds the three list workbooks to reach fourteen,
// so an entry here must have a matching folder and the reverse.
std::vector<WordTemplateCase> wordTemplates()
{
    return {
        {QStringLiteral("提名书封皮院士"),
         singles(QStringLiteral("候选人"), kCoverFields) + rowSet(QStringLiteral("候"), 6, {"院"}),
         {}},
        {QStringLiteral("提名书封皮特别"),
         singles(QStringLiteral("候选人"), kCoverFields + QStringList{"推荐部门学术团体"}),
         {}},
        {QStringLiteral("提名书封皮苍岳"),
         singles(QStringLiteral("候选人"), kCoverFields + QStringList{"推荐部门学术团体"}),
         {}},
        {QStringLiteral("提名书个人信息"), personalInformationPlaceholders(), {QStringLiteral("主要成就")}},
        {QStringLiteral("提名书单位审核意见"),
         singles(QStringLiteral("提"), {"附件", "密级"}),
         {QStringLiteral("意见")}},
        {QStringLiteral("提名书院士推荐意见"), {}, academicianSlots()},
        {QStringLiteral("提名书部门推荐意见"), {}, {QStringLiteral("意见")}},
        {QStringLiteral("提名书学术团体推荐意见"), {}, {QStringLiteral("意见")}},
        {QStringLiteral("提名书特别小组评审意见"), selectionPlaceholders(), {QStringLiteral("意见")}},
        {QStringLiteral("提名书苍岳遴选意见"), selectionPlaceholders(), {QStringLiteral("意见")}},
        {QStringLiteral("提名书主要成就"), {}, {}},
    };
}

// Every "$group$field$" in the main text, each found within one paragraph; `strays` receives the
// paragraphs that still hold a "$" once the placeholders are taken out.
QStringList placeholdersOf(const DocxDocument& document, QStringList& strays)
{
    // A match is three "$" with at least one character between each pair and no whitespace or "$"
    // inside. "$a$b$" matches, but "$a $b$" and "$$b$" do not. The pattern is static so it
    // compiles once across all calls.
    static const QRegularExpression placeholder(QStringLiteral("\\$[^$\\s]+\\$[^$\\s]+\\$"));
    QStringList found;
    // Splitting plainText on newlines gives one line per paragraph, so a placeholder split across
    // paragraphs is not found and its pieces show up as strays. line is taken by value because it
    // is edited below.
    for (QString line : document.plainText().split(QLatin1Char('\n'))) {
        for (const QRegularExpressionMatch& match : placeholder.globalMatch(line))
            found << match.captured();
        // Removing the matches before the "$" check keeps well-formed placeholders out of strays;
        // any "$" left over, such as from a placeholder broken by a space, is reported.
        line.remove(placeholder);
        if (line.contains(QLatin1Char('$')))
            strays << line;
    }
    return found;
}

} // namespace

class WordTemplateTest : public ::testing::TestWithParam<WordTemplateCase>
{
};

TEST_P(WordTemplateTest, HoldsExactlyThePlaceholdersAndBookmarksItsPrintFills)
{
    const WordTemplateCase& c = GetParam();
    const DocxDocument document = wordTemplate(c.name);
    QStringList strays;
    QStringList found = placeholdersOf(document, strays);
    // Joins the strays with "|" so every offending paragraph appears in one failure message.
    EXPECT_TRUE(strays.isEmpty()) << strays.join(u'|').toStdString();

    // Sets make order and repeats in the document irrelevant: a placeholder used twice in a
    // template still passes, and only the set of names is compared.
    const QSet<QString> expected(c.placeholders.begin(), c.placeholders.end());
    const QSet<QString> actual(found.begin(), found.end());
    // Differing sizes mean the case list itself names a placeholder twice, which the set would
    // otherwise hide.
    EXPECT_EQ(expected.size(), c.placeholders.size()) << "the expectation repeats a name";
    for (const QString& missing : expected - actual)
        ADD_FAILURE() << "missing " << missing.toStdString();
    for (const QString& extra : actual - expected)
        ADD_FAILURE() << "unexpected " << extra.toStdString();

    // Compares sorted lists, not sets, so a bookmark name that appears twice in the template does
    // fail.
    QStringList bookmarks = document.bookmarkNames();
    bookmarks.sort();
    QStringList expectedBookmarks = c.bookmarks;
    expectedBookmarks.sort();
    EXPECT_EQ(bookmarks, expectedBookmarks);
}

TEST_P(WordTemplateTest, IsAnA4DocumentInSongtiWithAMetricLatinFace)
{
    const DocxDocument document = wordTemplate(GetParam().name);
    // 11906 by 16838 twips is a portrait A4 page. It is read from the body-level sectPr, which
    // governs the last section only.
    const pugi::xml_node pageSize = document.body().child("w:sectPr").child("w:pgSz");
    EXPECT_STREQ(pageSize.attribute("w:w").value(), "11906");
    EXPECT_STREQ(pageSize.attribute("w:h").value(), "16838");
    pugi::xml_document styles;
    printing_fixtures::loadPart(styles, document.package(), QStringLiteral("word/styles.xml"));
    // The document defaults set the font for text that names none; the East Asian slot must be 宋体
    // in every template.
    const pugi::xml_node fonts = styles.select_node("//w:docDefaults//w:rFonts").node();
    EXPECT_EQ(QString::fromUtf8(fonts.attribute("w:eastAsia").value()), QStringLiteral("宋体"));
    // Latin text in a face whose metrics LibreOffice can match; the achievements document is all
    // 宋体, as its format pass leaves it.
    const QString latin = GetParam().name == QStringLiteral("提名书主要成就") ? QStringLiteral("宋体")
                                                                              : QStringLiteral("Times New Roman");
    EXPECT_EQ(QString::fromUtf8(fonts.attribute("w:ascii").value()), latin);
    EXPECT_EQ(QString::fromUtf8(fonts.attribute("w:hAnsi").value()), latin);
    // "//" starts at the document root, so this covers every run and paragraph mark in the main
    // part. A w:rFonts without w:ascii reads as "" and fails.
    for (const pugi::xpath_node& runFonts : document.body().select_nodes("//w:rFonts"))
        EXPECT_EQ(QString::fromUtf8(runFonts.node().attribute("w:ascii").value()), latin);

    // LibreOffice reads only the indent in twips.
    for (const pugi::xpath_node& indent : document.body().select_nodes("//w:ind[@w:firstLineChars]"))
        EXPECT_TRUE(indent.node().attribute("w:firstLine")) << GetParam().name.toStdString();
}

TEST_P(WordTemplateTest, OpinionParagraphsHaveExactLinesAndNothingFixedAfterThem)
{
    const DocxDocument document = wordTemplate(GetParam().name);
    // Only bookmarked paragraphs are checked, so cases with no bookmarks pass trivially; 主要成就 is
    // exempt from these rules.
    for (const QString& name : GetParam().bookmarks) {
        if (name == QStringLiteral("主要成就"))
            continue;
        SCOPED_TRACE(name.toStdString());
        // Climbs from the bookmark start to its enclosing w:p. If the bookmark is missing or lies
        // outside any paragraph, the ASSERT below ends the whole test and leaves later bookmarks
        // unchecked.
        const pugi::xml_node paragraph
            = wordml::ancestorOrSelf(wordml::findBookmarkStart(document.body(), name), "w:p");
        ASSERT_TRUE(paragraph);
        const pugi::xml_node properties = paragraph.child("w:pPr");
        // An exact line rule gives each line a fixed height whatever the font size; a paragraph
        // with no w:spacing reads as "" and fails.
        EXPECT_STREQ(properties.child("w:spacing").attribute("w:lineRule").value(), "exact");
        // keepNext would bind this paragraph to the one after it across a page break.
        EXPECT_FALSE(properties.child("w:keepNext"));
        // Nothing after the opinion in its cell: it grows into its row instead of pushing blank lines.
        EXPECT_FALSE(paragraph.next_sibling("w:p"));
    }
}

// gtest parameter names may hold only ASCII letters, digits and underscores, so the Chinese
// template names cannot be used. Each case is named "t" plus its index in wordTemplates(); for
// example, t3 is 提名书个人信息.
INSTANTIATE_TEST_SUITE_P(Templates, WordTemplateTest, ::testing::ValuesIn(wordTemplates()),
                         [](const ::testing::TestParamInfo<WordTemplateCase>& info) {
                             return "t" + std::to_string(info.index);
                         });

TEST(WordTemplates, EachAcademicianSlotIsTwoTableRowsWithTheBookmarkInTheFirst)
{
    const DocxDocument document = wordTemplate(QStringLiteral("提名书院士推荐意见"));
    // Stays null until the first slot is seen, so the adjacency check starts at the second slot.
    pugi::xml_node previousSecondRow;
    for (const QString& slot : academicianSlots()) {
        SCOPED_TRACE(slot.toStdString());
        // Each slot must be a pair of adjacent rows: the first holds both ends of its bookmark,
        // and the second holds no bookmark start at all.
        const pugi::xml_node start = wordml::findBookmarkStart(document.body(), slot);
        const pugi::xml_node row = wordml::ancestorOrSelf(start, "w:tr");
        ASSERT_TRUE(row);
        const pugi::xml_node second = row.next_sibling("w:tr");
        ASSERT_TRUE(second);
        EXPECT_FALSE(second.select_node(".//w:bookmarkStart"));
        EXPECT_TRUE(wordml::ancestorOrSelf(wordml::findBookmarkEnd(document.body(), start), "w:tr") == row);
        if (previousSecondRow) {
            EXPECT_TRUE(previousSecondRow.next_sibling("w:tr") == row); // slots follow each other
        }
        previousSecondRow = second;
    }
    // No row may follow the sixth slot's second row, so the twelve slot rows end their table.
    EXPECT_FALSE(previousSecondRow.next_sibling("w:tr"));
}

TEST(WordTemplates, MainAchievementsUseFourteenPointWithExactTwentyFourPointLinesOnThePersonalFormsPage)
{
    const DocxDocument achievements = wordTemplate(QStringLiteral("提名书主要成就"));
    const DocxDocument form = wordTemplate(QStringLiteral("提名书个人信息"));

    // Compares in one direction only: each attribute the form sets must match, and an attribute
    // that only the achievements document has is not checked.
    for (const char* element : {"w:pgSz", "w:pgMar"}) {
        const pugi::xml_node mine = achievements.body().child("w:sectPr").child(element);
        const pugi::xml_node theirs = form.body().child("w:sectPr").child(element);
        for (pugi::xml_attribute attribute : theirs.attributes())
            EXPECT_STREQ(mine.attribute(attribute.name()).value(), attribute.value())
                << element << " " << attribute.name();
    }

    pugi::xml_document styles;
    printing_fixtures::loadPart(styles, achievements.package(), QStringLiteral("word/styles.xml"));
    EXPECT_STREQ(styles.select_node("//w:docDefaults//w:sz").node().attribute("w:val").value(), "28");
    const pugi::xml_node defaultSpacing = styles.select_node("//w:docDefaults//w:spacing").node();
    EXPECT_STREQ(defaultSpacing.attribute("w:line").value(), "480");
    EXPECT_STREQ(defaultSpacing.attribute("w:lineRule").value(), "exact");
    // "//" again spans the whole main part: every explicit size, Latin or complex-script, must be
    // 28, and every spacing that sets a line must be 480 exact.
    for (const pugi::xpath_node& size : achievements.body().select_nodes("//w:sz | //w:szCs"))
        EXPECT_STREQ(size.node().attribute("w:val").value(), "28");
    for (const pugi::xpath_node& spacing : achievements.body().select_nodes("//w:spacing[@w:line]")) {
        EXPECT_STREQ(spacing.node().attribute("w:line").value(), "480");
        EXPECT_STREQ(spacing.node().attribute("w:lineRule").value(), "exact");
    }
    // The heading scheme the achievements tab describes.
    const QString text = achievements.plainText();
    // The second heading uses ASCII parentheses and the fourth uses full-width ones; each must
    // appear somewhere in the text, in any order.
    for (const char* heading : {"一、", "(一)", "1.", "（1）"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(heading))) << heading;
}

// --- lists ----------------------------------------------------------------------------------

struct ListTemplateCase
{
    QString name;
    // The sixth heading in row 4, the only one that differs between the three list templates.
    QString lastHeading;
};

class ListTemplateTest : public ::testing::TestWithParam<ListTemplateCase>
{
};

TEST_P(ListTemplateTest, HasTitlesAndHeadingsAboveTheDataRowStyleInRowFive)
{
    // The raw sheet XML lets the test look at rows directly, while XlsxWorkbook gives 1-based
    // (row, column) access to the same package.
    const OoxmlPackage package
        = OoxmlPackage::fromBytes(packDirectory(templateFolder(GetParam().name + QStringLiteral(".xlsx"))));
    pugi::xml_document sheet;
    printing_fixtures::loadPart(sheet, package, QStringLiteral("xl/worksheets/sheet1.xml"));
    const XlsxWorkbook workbook = XlsxWorkbook::fromBytes(package.toBytes());

    // Row and column are 1-based, so (1, 1) is A1.
    EXPECT_FALSE(workbook.cellValue(1, 1).toString().isEmpty()); // title
    const QStringList headings{"姓名", "性别", "专业专长", "技术职称", "拟提名学部", GetParam().lastHeading};
    for (int column = 1; column <= 6; ++column)
        EXPECT_EQ(workbook.cellValue(4, column).toString(), headings[column - 1]);

    // Row 5 holds styles only: A5 to F5 must each carry a format other than the default style 0,
    // and no value.
    for (int column = 1; column <= 6; ++column) {
        EXPECT_NE(workbook.cellStyle(5, column), 0) << column;
        EXPECT_FALSE(workbook.cellValue(5, column).isValid()) << column;
    }
    // lastRow() and the raw XML must agree that nothing lies below row 5; the XPath compares the r
    // attribute as a number.
    EXPECT_EQ(workbook.lastRow(), 5);
    EXPECT_FALSE(sheet.select_node("//row[@r > 5]"));
}

INSTANTIATE_TEST_SUITE_P(
    Templates, ListTemplateTest,
    ::testing::Values(ListTemplateCase{QStringLiteral("提名名单院士"), QStringLiteral("提名院士")},
                      ListTemplateCase{QStringLiteral("提名名单特别"), QStringLiteral("推荐部门（单位）")},
                      ListTemplateCase{QStringLiteral("提名名单苍岳"), QStringLiteral("推荐学术团体")}),
    [](const ::testing::TestParamInfo<ListTemplateCase>& info) { return "t" + std::to_string(info.index); });

// Reads only directory names, since the templates are kept unpacked; templateFolder(QString())
// gives the folder itself. The eleven .docx names plus the three .xlsx lists must be present, with
// no other folder.
TEST(TemplateCatalogue, HoldsTheFourteenTemplatesAndNothingElse)
{
    QStringList expected;
    for (const WordTemplateCase& c : wordTemplates())
        expected << c.name + QStringLiteral(".docx");
    expected << QStringLiteral("提名名单院士.xlsx") << QStringLiteral("提名名单特别.xlsx")
             << QStringLiteral("提名名单苍岳.xlsx");
    expected.sort();
    QStringList folders = QDir(templateFolder(QString())).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    folders.sort();
    EXPECT_EQ(folders, expected);
}
