/*
 * Measures and tidies the main text of a DocxDocument by walking its body with
 * wordml::forEachElement, where the visitors return false for elements whose content is not to be
 * looked at. CountNonSpaceCharacters prunes deleted text, property blocks and fallback copies, and
 * tracks fields with FieldState so that field codes are left out. StripTrailingEmptyParagraphs
 * repeatedly takes the last block of the body, found by previousBlock, and removes it while it is
 * an empty paragraph that may go.
 */
#include "printing/docx_text.h"

#include "printing/docx_document.h"
#include "printing/wordml.h"

#include <QString>

#include <string_view>
#include <vector>

namespace printing {

namespace {

bool isSkippedSubtree(const pugi::xml_node& node)
{
    // Property blocks hold no counted text. mc:Fallback repeats the content of its mc:Choice, so
    // pruning it counts a text box once.
    return wordml::is(node, "w:del") || wordml::is(node, "w:moveFrom") || wordml::is(node, "w:delText")
        || wordml::is(node, "w:instrText") || wordml::is(node, "w:delInstrText") || wordml::is(node, "mc:Fallback")
        || wordml::is(node, "w:pPr") || wordml::is(node, "w:rPr") || wordml::is(node, "w:sectPr");
}

int countNonSpace(const char* utf8)
{
    int count = 0;
    const QString text = QString::fromUtf8(utf8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t code = text.at(i).unicode();
        // A surrogate pair is combined into one code point and counted once: "a 😀" gives 2.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        if (!QChar::isSpace(code) && code != U'\u3000')
            ++count;
    }
    return count;
}

// Where the walk stands within a field: between begin and separate the text is the field's code.
class FieldState
{
public:
    void onFieldCharacter(const pugi::xml_node& node)
    {
        const std::string_view type = node.attribute("w:fldCharType").value();
        // A stack handles nested fields: begin pushes a code state, separate switches the
        // innermost field to its result, end pops. An unmatched separate or end is ignored.
        // Example: begin, "PAGE", separate, "3", end counts only "3".
        if (type == "begin")
            m_inCode.push_back(true);
        else if (type == "separate" && !m_inCode.empty())
            m_inCode.back() = false;
        else if (type == "end" && !m_inCode.empty())
            m_inCode.pop_back();
    }
    bool inCode() const { return !m_inCode.empty() && m_inCode.back(); }

private:
    std::vector<bool> m_inCode;
};

bool hasVisibleContent(const pugi::xml_node& paragraph)
{
    bool visible = false;
    wordml::forEachElement(paragraph, [&](pugi::xml_node node) {
        // Property blocks are pruned. Once something visible is found, every further element is
        // pruned. w:br and w:tab are not listed, so a paragraph holding only breaks or tabs counts
        // as empty.
        if (visible || wordml::is(node, "w:pPr") || wordml::is(node, "w:rPr"))
            return false;
        if (wordml::is(node, "w:t"))
            visible = countNonSpace(node.text().get()) > 0;
        else
            visible = wordml::is(node, "w:sym") || wordml::is(node, "w:drawing") || wordml::is(node, "w:pict")
                || wordml::is(node, "w:object") || wordml::is(node, "mc:AlternateContent")
                || wordml::is(node, "w:fldChar") || wordml::is(node, "w:fldSimple") || wordml::is(node, "m:oMath")
                || wordml::is(node, "m:oMathPara") || wordml::is(node, "w:noBreakHyphen");
        return !visible;
    });
    return visible;
}

// Bookmark ends and the like may stand between blocks; they are not blocks themselves.
bool isBlock(const pugi::xml_node& node)
{
    return node.type() == pugi::node_element && !wordml::is(node, "w:sectPr") && !wordml::is(node, "w:bookmarkStart")
        && !wordml::is(node, "w:bookmarkEnd");
}

// The block before `node` (a paragraph, a table or another block element such as a content
// control); with an empty `node`, the last block of the body.
pugi::xml_node previousBlock(const pugi::xml_node& body, pugi::xml_node node)
{
    // With an empty node, the search starts at the body's last child. A body-level w:sectPr is
    // passed over because it is not a block.
    for (node = node ? node.previous_sibling() : body.last_child(); node; node = node.previous_sibling())
        if (isBlock(node))
            return node;
    return {};
}

} // namespace

int CountNonSpaceCharacters(const DocxDocument& document)
{
    int count = 0;
    FieldState field;
    wordml::forEachElement(document.body(), [&](pugi::xml_node node) {
        // Pruning comes before the field check, so a w:fldChar inside deleted text leaves the
        // field state unchanged.
        if (isSkippedSubtree(node))
            return false;
        if (wordml::is(node, "w:fldChar"))
            field.onFieldCharacter(node);
        else if (field.inCode())
            return true;
        else if (wordml::is(node, "w:t"))
            count += countNonSpace(node.text().get());
        else if (wordml::is(node, "w:sym") || wordml::is(node, "w:noBreakHyphen"))
            ++count;
        return true;
    });
    return count;
}

int StripTrailingEmptyParagraphs(DocxDocument& document)
{
    pugi::xml_node body = document.body();
    int removed = 0;
    // The last block is looked up again after each removal. The loop ends as soon as it is not a
    // paragraph, for example a table or a content control.
    for (pugi::xml_node last = previousBlock(body, {}); wordml::is(last, "w:p"); last = previousBlock(body, {})) {
        const pugi::xml_node before = previousBlock(body, last);
        // A sole remaining block is kept, as is a paragraph after a table, so the body never ends
        // empty or in a table. A paragraph holding section properties is kept as well.
        if (!before || wordml::is(before, "w:tbl") || last.child("w:pPr").child("w:sectPr") || hasVisibleContent(last))
            break;
        body.remove_child(last);
        ++removed;
    }
    return removed;
}

} // namespace printing
