/*
 * Helpers for editing WordprocessingML through pugixml: finding elements in a body, writing text
 * into runs and inserting property children in schema order. forEachElement is the walk under both
 * bookmark searches, which stop descending once they have their match. writeValue builds its w:t,
 * w:br and w:tab nodes through setRunText and returns the last node, so callers can chain more
 * writes into the same run. childInOrder places children by their rank in one of the two order
 * lists, while firstChild only makes sure a properties element exists, prepending it when missing.
 */
#include "printing/wordml.h"

#include "printing/xml_util.h"

#include <cstring>
#include <vector>

namespace printing::wordml {

pugi::xml_node ancestorOrSelf(pugi::xml_node node, const char* name)
{
    // The walk stops at the first node that is not an element, such as the document node, so a
    // search that reaches the top without a match returns an empty node.
    for (; node && node.type() == pugi::node_element; node = node.parent())
        if (is(node, name))
            return node;
    return {};
}

void forEachElement(pugi::xml_node root, const std::function<bool(pugi::xml_node)>& visit)
{
    // Iterative pre-order walk; documents nest deeply enough (tables in tables) to avoid recursion.
    std::vector<pugi::xml_node> stack;
    // Children are pushed last to first so the stack pops them in document order; text and other
    // non-element children are never visited, and neither is the root itself.
    for (pugi::xml_node child = root.last_child(); child; child = child.previous_sibling())
        if (child.type() == pugi::node_element)
            stack.push_back(child);
    while (!stack.empty()) {
        const pugi::xml_node node = stack.back();
        stack.pop_back();
        // A false result drops only this element's subtree; siblings already on the stack are
        // still visited.
        if (!visit(node))
            continue;
        for (pugi::xml_node child = node.last_child(); child; child = child.previous_sibling())
            if (child.type() == pugi::node_element)
                stack.push_back(child);
    }
}

pugi::xml_node findBookmarkStart(pugi::xml_node body, const QString& name)
{
    pugi::xml_node exact;
    pugi::xml_node caseless;
    const QByteArray utf8 = name.toUtf8();
    // Once an exact match is found, every remaining element returns false at once, so the walk
    // empties the stack without descending. Only the first caseless match in document order is
    // kept, and an exact match anywhere wins over it: with bookmarks 'Total' then 'total', a
    // search for 'total' returns the second.
    forEachElement(body, [&](pugi::xml_node node) {
        if (exact)
            return false;
        if (is(node, "w:bookmarkStart")) {
            const char* value = node.attribute("w:name").value();
            if (utf8 == value)
                exact = node;
            else if (!caseless && QString::fromUtf8(value).compare(name, Qt::CaseInsensitive) == 0)
                caseless = node;
        }
        return true;
    });
    return exact ? exact : caseless;
}

pugi::xml_node findBookmarkEnd(pugi::xml_node body, const pugi::xml_node& start)
{
    // The id is compared as raw attribute text, so ids written as '1' and '01' do not match.
    const QByteArray id = start.attribute("w:id").value();
    pugi::xml_node end;
    forEachElement(body, [&](pugi::xml_node node) {
        if (end)
            return false;
        if (is(node, "w:bookmarkEnd") && id == node.attribute("w:id").value())
            end = node;
        return true;
    });
    return end;
}

void setRunText(pugi::xml_node textNode, const QString& text)
{
    textNode.text().set(text.toUtf8().constData());
    // Checking first keeps a repeated call on the same node from adding a second xml:space
    // attribute.
    if (!textNode.attribute("xml:space"))
        textNode.append_attribute("xml:space") = "preserve";
}

namespace {

pugi::xml_node insertAfter(pugi::xml_node run, pugi::xml_node after, const char* name)
{
    return after ? run.insert_child_after(name, after) : run.append_child(name);
}

} // namespace

pugi::xml_node writeValue(pugi::xml_node run, pugi::xml_node after, const QString& value)
{
    // pending gathers ordinary characters until a break or tab forces them out as one w:t, so 'a',
    // CR LF, 'b', tab, 'c' becomes w:t 'a', w:br, w:t 'b', w:tab, w:t 'c'.
    QString pending;
    auto flushText = [&] {
        if (pending.isEmpty())
            return;
        after = insertAfter(run, after, "w:t");
        setRunText(after, pending);
        pending.clear();
    };
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == u'\r' || c == u'\n') {
            flushText();
            after = insertAfter(run, after, "w:br");
            // A CR followed by LF makes one break; a lone CR or LF makes one each, so LF then CR
            // gives two.
            if (c == u'\r' && i + 1 < value.size() && value.at(i + 1) == u'\n')
                ++i;
        } else if (c == u'\t') {
            flushText();
            after = insertAfter(run, after, "w:tab");
        } else {
            pending.append(c);
        }
    }
    flushText();
    // For an empty value nothing is written and `after` comes back unchanged.
    return after;
}

// clang-format off
const ChildOrder kParagraphPropertiesOrder = {
    "w:pStyle", "w:keepNext", "w:keepLines", "w:pageBreakBefore", "w:framePr", "w:widowControl", "w:numPr",
    "w:suppressLineNumbers", "w:pBdr", "w:shd", "w:tabs", "w:suppressAutoHyphens", "w:kinsoku", "w:wordWrap",
    "w:overflowPunct", "w:topLinePunct", "w:autoSpaceDE", "w:autoSpaceDN", "w:bidi", "w:adjustRightInd",
    "w:snapToGrid", "w:spacing", "w:ind", "w:contextualSpacing", "w:mirrorIndents", "w:suppressOverlap", "w:jc",
    "w:textDirection", "w:textAlignment", "w:textboxTightWrap", "w:outlineLvl", "w:divId", "w:cnfStyle", "w:rPr",
    "w:sectPr", "w:pPrChange"
};

const ChildOrder kRunPropertiesOrder = {
    "w:ins", "w:del", "w:moveFrom", "w:moveTo", "w:rStyle", "w:rFonts", "w:b", "w:bCs", "w:i", "w:iCs", "w:caps",
    "w:smallCaps", "w:strike", "w:dstrike", "w:outline", "w:shadow", "w:emboss", "w:imprint", "w:noProof",
    "w:snapToGrid", "w:vanish", "w:webHidden", "w:color", "w:spacing", "w:w", "w:kern", "w:position", "w:sz",
    "w:szCs", "w:highlight", "w:u", "w:effect", "w:bdr", "w:shd", "w:fitText", "w:vertAlign", "w:rtl", "w:cs",
    "w:em", "w:lang", "w:eastAsianLayout", "w:specVanish", "w:oMath", "w:rPrChange"
};
// clang-format on

namespace {

int positionIn(const ChildOrder& order, const char* name)
{
    int position = 0;
    // Linear search by string comparison; -1 means the name is not in the order.
    for (const char* entry : order) {
        if (std::strcmp(entry, name) == 0)
            return position;
        ++position;
    }
    return -1;
}

} // namespace

pugi::xml_node childInOrder(pugi::xml_node parent, const char* name, const ChildOrder& order)
{
    if (pugi::xml_node existing = parent.child(name))
        return existing;
    // A name missing from the order gets -1, so it lands before the first child the order does
    // name.
    const int wanted = positionIn(order, name);
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        // Children outside the order rank -1 and never count as coming after. Example: a w:pPr
        // holding w:pStyle (0) and w:jc (26) gets a new w:spacing (21) just before w:jc.
        if (positionIn(order, child.name()) > wanted)
            return parent.insert_child_before(name, child);
    }
    return parent.append_child(name);
}

pugi::xml_node firstChild(pugi::xml_node parent, const char* name)
{
    if (pugi::xml_node existing = parent.child(name))
        return existing;
    // An existing element is returned where it stands, even when it is not the first child.
    return parent.prepend_child(name);
}

} // namespace printing::wordml
