/*
 * Checks three things on small documents that makeDocx builds from a body fragment: the 宋体
 * 14-point achievements format pass, the count of visible characters, and the removal of trailing
 * empty paragraphs. formatted() builds a document and runs UniformFormat::achievements().applyTo
 * on it. partXml and elementXml save and reopen the document before reading, so assertions see the
 * serialized XML and not the in-memory tree. Exact string comparisons check both the values
 * written and the order of children inside w:pPr and w:rPr. The character and stripping cases are
 * table-driven, and each is named by its own name field.
 */
#include "printing_fixtures.h"

#include "printing/docx_document.h"
#include "printing/docx_text.h"
#include "printing/uniform_format.h"
#include "printing/xml_util.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace printing;
using namespace printing_fixtures;

namespace {

// Sets all four font slots to 宋体, in the order the format pass writes them; expected strings
// insert this with arg().
const QString kSongti = QStringLiteral("w:ascii=\"宋体\" w:hAnsi=\"宋体\" w:eastAsia=\"宋体\" w:cs=\"宋体\"");

// Saves to bytes and reopens before reading the part, so the result is the part as it would be
// written out.
QString partXml(const DocxDocument& document, const char* part)
{
    return QString::fromUtf8(DocxDocument::fromBytes(document.toBytes()).package().part(QString::fromLatin1(part)));
}

// The XML of the first element matching `xpath` in the saved main part.
std::string elementXml(const DocxDocument& document, const char* xpath)
{
    pugi::xml_document xml;
    xml::load(xml, DocxDocument::fromBytes(document.toBytes()).package().part(QStringLiteral("word/document.xml")),
              QStringLiteral("document"));
    // Copies the match into a document of its own so only that element is saved, then strips the
    // leading XML declaration so comparisons start at the element's tag.
    pugi::xml_document copy;
    copy.append_copy(xml.select_node(xpath).node());
    return QString::fromUtf8(xml::save(copy))
        .remove(QRegularExpression(QStringLiteral("^<\\?xml[^>]*\\?>\\s*")))
        .toStdString();
}

// Runs the format pass exactly once; tests that need a second pass call applyTo themselves.
DocxDocument formatted(const QString& body, const QString& styles = {})
{
    DocxParts parts;
    parts.body = body;
    parts.styles = styles;
    DocxDocument document = DocxDocument::fromBytes(makeDocx(parts));
    UniformFormat::achievements().applyTo(document);
    return document;
}

} // namespace

// --- the format pass --------------------------------------------------------------------------

TEST(UniformFormatTest, EveryParagraphAndRunInSchemaOrderWithThemeFontsDropped)
{
    // The first paragraph mixes a heading style, numbering, justification, a tracked insertion in
    // its mark and theme fonts. The second has auto line spacing. A run in a table cell and an
    // empty paragraph close the body.
    const QString body = QStringLiteral(
        "<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr>"
        "<w:jc w:val=\"center\"/><w:rPr><w:ins w:id=\"1\" w:author=\"a\"/><w:b/></w:rPr></w:pPr>"
        "<w:r><w:rPr><w:rStyle w:val=\"Strong\"/><w:rFonts w:asciiTheme=\"minorHAnsi\" "
        "w:eastAsiaTheme=\"minorEastAsia\" "
        "w:hint=\"eastAsia\"/><w:color w:val=\"FF0000\"/><w:sz w:val=\"21\"/><w:lang w:val=\"en-US\"/></w:rPr>"
        "<w:t>一、标题</w:t></w:r></w:p>"
        "<w:p><w:pPr><w:spacing w:before=\"120\" w:line=\"360\" "
        "w:lineRule=\"auto\"/></w:pPr><w:r><w:t>正文</w:t></w:r></w:p>"
        "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>表格</w:t></w:r></w:p></w:tc></w:tr></w:tbl><w:p/>");
    const DocxDocument document = formatted(body);

    // Spacing goes between numPr and jc. In the mark, rFonts goes after w:ins and before w:b, with
    // sz and szCs after them. So the pass inserts children in schema order instead of appending
    // them, and the mark keeps its insertion and bold.
    EXPECT_EQ(elementXml(document, "//w:p[1]/w:pPr"),
              QStringLiteral("<w:pPr><w:pStyle w:val=\"Heading1\"/><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/>"
                             "</w:numPr><w:spacing w:line=\"480\" w:lineRule=\"exact\"/><w:jc w:val=\"center\"/><w:rPr>"
                             "<w:ins w:id=\"1\" w:author=\"a\"/><w:rFonts %1/><w:b/><w:sz w:val=\"28\"/>"
                             "<w:szCs w:val=\"28\"/></w:rPr></w:pPr>")
                  .arg(kSongti)
                  .toStdString());
    // The theme attributes asciiTheme and eastAsiaTheme are dropped for explicit 宋体 while w:hint
    // stays. Size 21 half-points becomes 28 and szCs is added. Style, colour and language are left
    // alone.
    EXPECT_EQ(
        elementXml(document, "//w:p[1]/w:r/w:rPr"),
        QStringLiteral("<w:rPr><w:rStyle w:val=\"Strong\"/><w:rFonts w:hint=\"eastAsia\" %1/><w:color "
                       "w:val=\"FF0000\"/><w:sz w:val=\"28\"/><w:szCs w:val=\"28\"/><w:lang w:val=\"en-US\"/></w:rPr>")
            .arg(kSongti)
            .toStdString());
    // Only line and lineRule are rewritten: 360 auto becomes 480 exact, and before=120 is
    // untouched.
    EXPECT_EQ(elementXml(document, "//w:p[2]/w:pPr/w:spacing"),
              QStringLiteral("<w:spacing w:before=\"120\" w:line=\"480\" w:lineRule=\"exact\"/>").toStdString())
        << "space before and after stay";
    // A run inside a table cell that had no rPr gets one created with the same fonts and sizes.
    EXPECT_EQ(elementXml(document, "//w:tc/w:p/w:r"),
              QStringLiteral("<w:r><w:rPr><w:rFonts %1/><w:sz w:val=\"28\"/><w:szCs w:val=\"28\"/></w:rPr>"
                             "<w:t>表格</w:t></w:r>")
                  .arg(kSongti)
                  .toStdString())
        << "runs in tables too";
    // An empty paragraph still gets the spacing and a paragraph-mark rPr, so its line has the same
    // fixed height.
    EXPECT_EQ(elementXml(document, "/w:document/w:body/w:p[last()]"),
              QStringLiteral("<w:p><w:pPr><w:spacing w:line=\"480\" w:lineRule=\"exact\"/><w:rPr><w:rFonts %1/>"
                             "<w:sz w:val=\"28\"/><w:szCs w:val=\"28\"/></w:rPr></w:pPr></w:p>")
                  .arg(kSongti)
                  .toStdString())
        << "an empty paragraph's mark";
}

TEST(UniformFormatTest, DocumentDefaultsAndAStylesPartWithoutThem)
{
    // Existing document defaults: the theme attributes asciiTheme and cstheme give way to 宋体, kern
    // stays, size 21 becomes 28 with szCs added, and a pPrDefault with exact 480 spacing follows
    // rPrDefault. docDefaults must still come before the first w:style.
    const DocxDocument withDefaults = formatted(
        paragraph(QStringLiteral("x")),
        QStringLiteral(
            "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:asciiTheme=\"minorHAnsi\" w:cstheme=\"minorBidi\"/>"
            "<w:kern w:val=\"2\"/><w:sz w:val=\"21\"/></w:rPr></w:rPrDefault></w:docDefaults>"
            "<w:style w:type=\"paragraph\" w:styleId=\"Normal\"/>"));
    const QString styles = partXml(withDefaults, "word/styles.xml");
    EXPECT_TRUE(styles.contains(
        QStringLiteral(
            "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts %1/><w:kern w:val=\"2\"/><w:sz w:val=\"28\"/><w:szCs "
            "w:val=\"28\"/></w:rPr></w:rPrDefault><w:pPrDefault><w:pPr><w:spacing w:line=\"480\" w:lineRule=\"exact\"/>"
            "</w:pPr></w:pPrDefault></w:docDefaults><w:style")
            .arg(kSongti)))
        << styles.toStdString();

    // These styles have no docDefaults, so the pass must create one; the ">" before it in the
    // search string ends the root's opening tag.
    const QString added = partXml(formatted(paragraph(QStringLiteral("x")),
                                            QStringLiteral("<w:style w:type=\"paragraph\" w:styleId=\"Normal\"/>")),
                                  "word/styles.xml");
    EXPECT_TRUE(added.contains(QStringLiteral("\"><w:docDefaults><w:rPrDefault><w:rPr><w:rFonts"))) << "first child";
}

TEST(UniformFormatTest, ApplyingTwiceChangesNothing)
{
    // The input covers a deleted paragraph mark, an italic run, and an Arial run at size 40.
    DocxDocument document = formatted(QStringLiteral(
        "<w:p><w:pPr><w:rPr><w:del w:id=\"2\" w:author=\"a\"/></w:rPr></w:pPr><w:r><w:rPr><w:i/></w:rPr><w:t>甲</w:t>"
        "</w:r></w:p><w:p><w:r><w:rPr><w:rFonts w:ascii=\"Arial\"/><w:sz "
        "w:val=\"40\"/></w:rPr><w:t>乙</w:t></w:r></w:p>"));
    // The second pass must give byte-identical output: nothing is added twice, such as a second
    // szCs or spacing, and the order of elements does not move.
    const QByteArray once = document.toBytes();
    UniformFormat::achievements().applyTo(document);
    EXPECT_EQ(document.toBytes(), once);
}

TEST(UniformFormatTest, EmptyLinesArePlainAndStandBeforeTheSectionProperties)
{
    DocxDocument document = DocxDocument::fromBytes(makeDocx(paragraph(QStringLiteral("正文"))));
    // Appends two lines after one paragraph, so w:p[3] is the second new one. Unlike a formatted
    // paragraph, it also sets before and after to 0 explicitly.
    UniformFormat::achievements().appendEmptyLines(document, 2);
    EXPECT_EQ(elementXml(document, "/w:document/w:body/w:p[3]"),
              QStringLiteral("<w:p><w:pPr><w:spacing w:before=\"0\" w:after=\"0\" w:line=\"480\" w:lineRule=\"exact\"/>"
                             "<w:rPr><w:rFonts %1/><w:sz w:val=\"28\"/><w:szCs w:val=\"28\"/></w:rPr></w:pPr></w:p>")
                  .arg(kSongti)
                  .toStdString());
    // The new paragraphs go before the body's sectPr, which must stay the last body child;
    // "<w:sectPr>" is ten characters, hence substr(0, 10).
    EXPECT_EQ(elementXml(document, "/w:document/w:body/*[last()]").substr(0, 10), "<w:sectPr>");
}

// --- characters -----------------------------------------------------------------------------

struct CharacterCase
{
    // Used as the gtest case name, so it must be letters, digits and underscores.
    const char* name;
    QString body;
    int expected;
};

class CharacterCountTest : public ::testing::TestWithParam<CharacterCase>
{
};

TEST_P(CharacterCountTest, CountsWhatTheReaderSees)
{
    EXPECT_EQ(CountNonSpaceCharacters(DocxDocument::fromBytes(makeDocx(GetParam().body))), GetParam().expected);
}

// A complex field: the instruction sits between begin and separate, and the shown result between
// separate and end.
const QString kField = QStringLiteral(
    "<w:p><w:r><w:t>第</w:t></w:r><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText> PAGE "
    "</w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>12</w:t></w:r>"
    "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r><w:r><w:t>页</w:t></w:r></w:p>");
// The same text box appears twice, once as a wps drawing and once as a VML fallback, inside one
// markup-compatibility block.
const QString kTextBox = QStringLiteral(
    "<w:p><w:r><mc:AlternateContent xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\">"
    "<mc:Choice Requires=\"wps\"><w:drawing><w:txbxContent><w:p><w:r><w:t>框内</w:t></w:r></w:p></w:txbxContent>"
    "</w:drawing></mc:Choice><mc:Fallback><w:pict><w:txbxContent><w:p><w:r><w:t>框内</w:t></w:r></w:p>"
    "</w:txbxContent></w:pict></mc:Fallback></mc:AlternateContent></w:r></w:p>");

// Traced counts. "主要成就 and 贡献" is 4 + 3 + 2 = 9, with both spaces dropped. Tabs, breaks and U+3000
// count as space. Each character outside the basic plane counts once, though it takes two UTF-16
// units. delText and moveFrom text are left out, while inserted text counts. Only the field result
// 12 counts, not PAGE, so 第12页 gives 4. A w:sym counts as one. The text box counts once.
INSTANTIATE_TEST_SUITE_P(
    CharacterCases, CharacterCountTest,
    ::testing::Values(
        CharacterCase{"chineseAndLatin", paragraph(QStringLiteral("主要成就 and 贡献")), 9},
        CharacterCase{"spacesTabsAndBreaks",
                      QStringLiteral("<w:p><w:r><w:t xml:space=\"preserve\"> a  b </w:t><w:tab/><w:br/>"
                                     "<w:t>c</w:t></w:r></w:p>"),
                      3},
        CharacterCase{"ideographicSpace", paragraph(QStringLiteral("甲\u3000\u3000乙")), 2},
        CharacterCase{"outsideTheBasicPlane", paragraph(QStringLiteral("\U00020000\U0002A6A5")), 2},
        CharacterCase{"deletedAndMovedTextSkipped",
                      QStringLiteral("<w:p><w:del w:id=\"1\" w:author=\"a\"><w:r><w:delText>删掉</w:delText></w:r>"
                                     "</w:del><w:ins w:id=\"2\" w:author=\"a\"><w:r><w:t>新增</w:t></w:r></w:ins>"
                                     "<w:moveFrom w:id=\"3\" w:author=\"a\"><w:r><w:t>移走</w:t></w:r></w:moveFrom>"
                                     "</w:p>"),
                      2},
        CharacterCase{"fieldCodesSkippedResultsCounted", kField, 4},
        CharacterCase{
            "simpleFieldResult",
            QStringLiteral("<w:p><w:fldSimple w:instr=\" PAGE \"><w:r><w:t>3</w:t></w:r></w:fldSimple></w:p>"), 1},
        CharacterCase{"symbolsAndTables",
                      QStringLiteral("<w:p><w:r><w:sym w:font=\"Wingdings\" w:char=\"F0FC\"/></w:r></w:p><w:tbl><w:tr>"
                                     "<w:tc><w:p><w:r><w:t>表格</w:t></w:r></w:p></w:tc></w:tr></w:tbl><w:p/>"),
                      3},
        CharacterCase{"textBoxOnce", kTextBox, 2}),
    [](const ::testing::TestParamInfo<CharacterCase>& info) { return std::string(info.param.name); });

// --- trailing empty paragraphs --------------------------------------------------------------

struct StripCase
{
    // Also used as the gtest case name, with the same character limits.
    const char* name;
    QString body;
    int removed;
    QString text; // what is left
};

class StripTrailingTest : public ::testing::TestWithParam<StripCase>
{
};

TEST_P(StripTrailingTest, RemovesOnlyEmptyParagraphsAtTheEnd)
{
    DocxDocument document = DocxDocument::fromBytes(makeDocx(GetParam().body));
    // The return value is the number of paragraphs removed, checked before the remaining text.
    EXPECT_EQ(StripTrailingEmptyParagraphs(document), GetParam().removed);
    EXPECT_EQ(document.plainText(), GetParam().text);
}

// Has paragraph properties but no runs; properties alone do not make a paragraph count as content.
const QString kEmpty = QStringLiteral("<w:p><w:pPr><w:spacing w:line=\"480\" w:lineRule=\"exact\"/></w:pPr></w:p>");

// Traced first case: after 乙 come a blank, spaces with U+3000, a page break and two more blanks,
// and all five count as empty. The blank between 甲 and 乙 stays, so plainText, one line per
// paragraph, reads "甲\n\n乙". A drawing paragraph, the paragraph after a table, a paragraph
// carrying sectPr, and the last paragraph of an all-empty document are kept; each leaves a
// trailing "\n" or an empty string.
INSTANTIATE_TEST_SUITE_P(
    StripCases, StripTrailingTest,
    ::testing::Values(
        StripCase{"blankLinesSpacesAndBreaks",
                  paragraph(QStringLiteral("甲")) + kEmpty + paragraph(QStringLiteral("乙")) + kEmpty
                      + paragraph(QStringLiteral(" \u3000 "))
                      + QStringLiteral("<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>") + kEmpty + kEmpty,
                  5, QStringLiteral("甲\n\n乙")},
        StripCase{"nothingToRemove", paragraph(QStringLiteral("甲")), 0, QStringLiteral("甲")},
        StripCase{"aPictureIsContent",
                  paragraph(QStringLiteral("甲")) + QStringLiteral("<w:p><w:r><w:drawing/></w:r></w:p>") + kEmpty, 1,
                  QStringLiteral("甲\n")},
        StripCase{"theParagraphAfterATableStays",
                  QStringLiteral("<w:tbl><w:tr><w:tc><w:p><w:r><w:t>表</w:t></w:r></w:p></w:tc></w:tr></w:tbl>")
                      + kEmpty + kEmpty,
                  1, QStringLiteral("表\n")},
        StripCase{"anEmptyDocumentKeepsOneParagraph", kEmpty + kEmpty + kEmpty, 2, QString()},
        StripCase{"aSectionBreakStays",
                  paragraph(QStringLiteral("甲")) + QStringLiteral("<w:p><w:pPr><w:sectPr/></w:pPr></w:p>") + kEmpty, 1,
                  QStringLiteral("甲\n")}),
    [](const ::testing::TestParamInfo<StripCase>& info) { return std::string(info.param.name); });
