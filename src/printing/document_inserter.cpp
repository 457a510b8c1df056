/*
 * Copies the body of one .docx (the source) into another (the target) at a bookmark, then rewrites
 * whatever the copied XML refers to so that it still resolves inside the target. insertAt loads
 * the styles and numbering parts once and merges the source's lists into the target's numbering
 * with id offsets. It then copies the body blocks beside the bookmark's paragraph, drops note and
 * comment markers, adds the source's plain-text look, renumbers bookmarks and drawing ids, and
 * remaps style, numbering and relationship references. Style ids, relationship ids and copied part
 * names are cached in member maps, so each source item enters the target once however often it is
 * referenced. The target's styles and numbering go back into the package only at the end of
 * insertAt.
 */
#include "printing/document_inserter.h"

#include "printing/docx_document.h"
#include "printing/wordml.h"
#include "printing/xml_util.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cstring>

namespace printing {

namespace {

constexpr const char* kStylesRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
constexpr const char* kNumberingRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/numbering";
constexpr const char* kRelationshipsNamespace = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr const char* kNumberingContentType
    = "application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml";

// The folder of a part name with its trailing slash, e.g. "word/document.xml" gives "word/"; a
// name with no slash gives an empty folder.
QString folderOf(const QString& part)
{
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : part.left(slash + 1);
}

// A target written relative to the folder of `sourcePart`, or absolute when it lies elsewhere.
QString relativeTarget(const QString& sourcePart, const QString& targetPart)
{
    // With source "word/document.xml", "word/numbering.xml" becomes "numbering.xml" and
    // "media/a.png" becomes "/media/a.png".
    const QString folder = folderOf(sourcePart);
    if (targetPart.startsWith(folder))
        return targetPart.mid(folder.size());
    return QLatin1Char('/') + targetPart;
}

// A missing attribute reads as 0 through pugixml's as_int.
int intAttribute(const pugi::xml_node& node, const char* name)
{
    return node.attribute(name).as_int();
}

// An absent attribute stays absent; a present one gains the offset, e.g. 3 with offset 5 becomes
// 8.
void offsetAttribute(pugi::xml_node node, const char* name, int offset)
{
    pugi::xml_attribute attribute = node.attribute(name);
    if (attribute)
        attribute.set_value(attribute.as_int() + offset);
}

// Compared in lower case, so "PNG" counts; copyPart uses this to choose between a default content
// type per extension and an override per part.
bool isImageExtension(const QString& extension)
{
    static const QStringList images{QStringLiteral("png"),  QStringLiteral("jpeg"), QStringLiteral("jpg"),
                                    QStringLiteral("gif"),  QStringLiteral("bmp"),  QStringLiteral("tif"),
                                    QStringLiteral("tiff"), QStringLiteral("emf"),  QStringLiteral("wmf"),
                                    QStringLiteral("svg")};
    return images.contains(extension.toLower());
}

// The part of an element name after its first colon, or the whole name when it has no prefix, so
// "wp:docPr" matches whatever prefix the document chose.
const char* localName(const char* name)
{
    const char* colon = std::strchr(name, ':');
    return colon ? colon + 1 : name;
}

} // namespace

// Only references are held, so both documents must outlive the inserter.
DocumentInserter::DocumentInserter(DocxDocument& target, DocxDocument& source)
    : m_target(target)
    , m_source(source)
{
}

// Loads at most once: an already loaded part returns true at once. Otherwise the first internal
// relationship of the type from the main part decides; if its resolved target is not in the
// package the result is false, the part stays unloaded and later relationships of that type are
// not tried.
bool DocumentInserter::loadPart(XmlPart& part, const DocxDocument& document, const char* relationshipType)
{
    if (part.loaded)
        return true;
    for (const Relationship& relationship : document.package().relationships(document.mainPart()))
        if (!relationship.external && relationship.type == QLatin1String(relationshipType)) {
            part.name = OoxmlPackage::resolveTarget(document.mainPart(), relationship.target);
            if (!document.package().hasPart(part.name))
                return false;
            xml::load(part.xml, document.package().part(part.name), part.name);
            part.loaded = true;
            return true;
        }
    return false;
}

// Only a loaded part is written; an unloaded one leaves the package's bytes as they were.
void DocumentInserter::storePart(XmlPart& part, DocxDocument& document)
{
    if (part.loaded)
        document.package().setPart(part.name, xml::save(part.xml));
}

// Numbering is merged before the remaps because remapNumberingReferences needs the offsets that
// mergeNumbering sets, and both style parts are loaded first because mergeNumbering already remaps
// styles inside the copied lists.
void DocumentInserter::insertAt(pugi::xml_node bookmarkStart)
{
    loadPart(m_sourceStyles, m_source, kStylesRel);
    loadPart(m_targetStyles, m_target, kStylesRel);
    loadPart(m_sourceNumbering, m_source, kNumberingRel);
    // Finds the prefix the source root binds to the relationships namespace; remapRelationships
    // rewrites attributes with that prefix. If several prefixes are bound to it, the last one
    // wins.
    for (pugi::xml_attribute attribute : m_source.xml().document_element().attributes())
        if (QString::fromUtf8(attribute.value()) == QLatin1String(kRelationshipsNamespace)
            && QByteArray(attribute.name()).startsWith("xmlns:"))
            m_relationshipPrefix = QString::fromUtf8(attribute.name()).mid(6);

    declareSourceNamespaces();
    mergeNumbering();
    const std::vector<pugi::xml_node> blocks = copyBlocks(bookmarkStart);
    dropForeignReferences(blocks);
    carrySourceDefaults(blocks);
    renumberBookmarks(blocks);
    renumberDrawings(blocks);
    for (const pugi::xml_node& block : blocks) {
        remapStyleReferences(block);
        remapNumberingReferences(block);
        remapRelationships(block);
    }
    // Styles and numbering are written back last, after every remap has had its chance to add
    // styles; this method does not store the document XML itself.
    storePart(m_targetStyles, m_target);
    storePart(m_targetNumbering, m_target);
}

// The paragraph holding the bookmark decides the place: with any non-empty text before the
// bookmark the blocks go after that paragraph, otherwise before it. A bookmark outside any
// paragraph is itself the insertion point, and with no following sibling the blocks are appended
// to the container.
std::vector<pugi::xml_node> DocumentInserter::copyBlocks(pugi::xml_node bookmarkStart)
{
    pugi::xml_node host = wordml::ancestorOrSelf(bookmarkStart, "w:p");
    bool textBefore = false;
    if (host) {
        bool reached = false;
        // reached is set on the bookmark itself, so text after the bookmark never sets textBefore.
        wordml::forEachElement(host, [&](pugi::xml_node node) {
            if (node == bookmarkStart)
                reached = true;
            else if (!reached && wordml::is(node, "w:t") && node.text().get()[0] != '\0')
                textBefore = true;
            return true;
        });
    }
    pugi::xml_node container = host ? host.parent() : bookmarkStart.parent();
    pugi::xml_node before = host ? (textBefore ? host.next_sibling() : host) : bookmarkStart;

    std::vector<pugi::xml_node> blocks;
    // Every element child of the source body is copied except the body's own w:sectPr; nodes that
    // are not elements are skipped.
    for (pugi::xml_node block : m_source.body().children()) {
        if (block.type() != pugi::node_element || wordml::is(block, "w:sectPr"))
            continue;
        pugi::xml_node copy = before ? container.insert_copy_before(block, before) : container.append_copy(block);
        blocks.push_back(copy);
    }
    // Section properties nested anywhere in a copied block are gathered first and removed after
    // the walk, so the walk never visits a node it has just deleted.
    for (pugi::xml_node& block : blocks) {
        std::vector<pugi::xml_node> sections;
        wordml::forEachElement(block, [&](pugi::xml_node node) {
            if (wordml::is(node, "w:sectPr"))
                sections.push_back(node);
            return true;
        });
        for (pugi::xml_node& section : sections)
            section.parent().remove_child(section);
    }
    // A table cell has to end with a paragraph.
    if (!blocks.empty() && wordml::is(blocks.back(), "w:tbl") && wordml::is(container, "w:tc")
        && !blocks.back().next_sibling("w:p"))
        container.insert_child_after("w:p", blocks.back());
    return blocks;
}

// Copies each xmlns declaration of the source root that the target root lacks under the same name,
// so prefixed source elements stay bound. A prefix the target already declares keeps the target's
// URI, even where the source binds it differently.
void DocumentInserter::declareSourceNamespaces()
{
    pugi::xml_node targetRoot = m_target.xml().document_element();
    const pugi::xml_node sourceRoot = m_source.xml().document_element();
    for (pugi::xml_attribute attribute : sourceRoot.attributes()) {
        const QByteArray name = attribute.name();
        if (name.startsWith("xmlns") && !targetRoot.attribute(name.constData()))
            targetRoot.append_attribute(name.constData()) = attribute.value();
    }
    // The source's mc:Ignorable prefixes are added only when the target now declares them; the
    // attribute is rewritten only when the source lists any.
    const QStringList sourceIgnorable
        = QString::fromUtf8(sourceRoot.attribute("mc:Ignorable").value()).split(u' ', Qt::SkipEmptyParts);
    if (sourceIgnorable.isEmpty())
        return;
    QStringList ignorable
        = QString::fromUtf8(targetRoot.attribute("mc:Ignorable").value()).split(u' ', Qt::SkipEmptyParts);
    for (const QString& prefix : sourceIgnorable)
        if (!ignorable.contains(prefix) && targetRoot.attribute(("xmlns:" + prefix).toUtf8().constData()))
            ignorable << prefix;
    xml::setAttribute(targetRoot, "mc:Ignorable", ignorable.join(u' '));
}

// --- numbering ------------------------------------------------------------------------------

void DocumentInserter::mergeNumbering()
{
    // Without a source numbering part nothing is merged and no target numbering part is created.
    if (!m_sourceNumbering.loaded)
        return;
    if (!loadPart(m_targetNumbering, m_target, kNumberingRel)) {
        m_targetNumbering.name = QStringLiteral("word/numbering.xml");
        pugi::xml_node declaration = m_targetNumbering.xml.append_child(pugi::node_declaration);
        declaration.append_attribute("version") = "1.0";
        declaration.append_attribute("encoding") = "UTF-8";
        declaration.append_attribute("standalone") = "yes";
        pugi::xml_node root = m_targetNumbering.xml.append_child("w:numbering");
        for (pugi::xml_attribute attribute : m_sourceNumbering.xml.document_element().attributes())
            if (QByteArray(attribute.name()).startsWith("xmlns"))
                root.append_attribute(attribute.name()) = attribute.value();
        m_targetNumbering.loaded = true;
        m_target.package().setOverrideContentType(m_targetNumbering.name, QString::fromLatin1(kNumberingContentType));
        m_target.package().addRelationship(m_target.mainPart(), QString::fromLatin1(kNumberingRel),
                                           relativeTarget(m_target.mainPart(), m_targetNumbering.name));
    }
    pugi::xml_node target = m_targetNumbering.xml.document_element();
    const pugi::xml_node source = m_sourceNumbering.xml.document_element();

    // The offsets put copied ids after the target's: with target abstractNum ids 0 to 3, num ids 1
    // to 5 and source abstractNums from 0, source abstractNum 0 becomes 4 and source num 1 becomes
    // 6. An empty target gives both offsets 0, so the source ids stand.
    int maxAbstract = -1;
    int maxNum = 0;
    for (pugi::xml_node node : target.children("w:abstractNum"))
        maxAbstract = std::max(maxAbstract, intAttribute(node, "w:abstractNumId"));
    for (pugi::xml_node node : target.children("w:num"))
        maxNum = std::max(maxNum, intAttribute(node, "w:numId"));
    int minSourceAbstract = 0;
    for (pugi::xml_node node : source.children("w:abstractNum"))
        minSourceAbstract = std::min(minSourceAbstract, intAttribute(node, "w:abstractNumId"));
    m_abstractNumIdOffset = maxAbstract + 1 - minSourceAbstract;
    m_numIdOffset = maxNum;

    // Every abstractNum comes before every num: new abstractNums go after the last one present,
    // else before the first num; new nums go after the last num.
    pugi::xml_node lastAbstract;
    for (pugi::xml_node node : target.children("w:abstractNum"))
        lastAbstract = node;
    pugi::xml_node firstNum = target.child("w:num");
    pugi::xml_node lastNum;
    for (pugi::xml_node node : target.children("w:num"))
        lastNum = node;
    // When present, w:numIdMacAtCleanup is kept last: insertions fall before it whenever no anchor
    // of their own kind exists.
    pugi::xml_node cleanup = target.child("w:numIdMacAtCleanup");

    std::vector<pugi::xml_node> copiedAbstracts;
    for (pugi::xml_node node : source.children("w:abstractNum")) {
        // Each copy becomes the next anchor, so the source's abstractNums keep their order after
        // the target's last one.
        pugi::xml_node copy = lastAbstract ? target.insert_copy_after(node, lastAbstract)
            : firstNum                     ? target.insert_copy_before(node, firstNum)
            : cleanup                      ? target.insert_copy_before(node, cleanup)
                                           : target.append_copy(node);
        offsetAttribute(copy, "w:abstractNumId", m_abstractNumIdOffset);
        copy.remove_child("w:nsid"); // a shared list id would make Word join the lists
        lastAbstract = copy;
        copiedAbstracts.push_back(copy);
    }
    // A num's reference to its abstractNum gets the same offset as the abstractNum ids, so each
    // pair still matches after the shift.
    for (pugi::xml_node node : source.children("w:num")) {
        pugi::xml_node copy = lastNum ? target.insert_copy_after(node, lastNum)
            : cleanup                 ? target.insert_copy_before(node, cleanup)
                                      : target.append_copy(node);
        offsetAttribute(copy, "w:numId", m_numIdOffset);
        offsetAttribute(copy.child("w:abstractNumId"), "w:val", m_abstractNumIdOffset);
        lastNum = copy;
    }
    // Styles named inside the copied lists.
    for (pugi::xml_node& node : copiedAbstracts)
        remapStyleReferences(node);
}

// Skipped when both offsets are zero. A non-zero numId gains m_numIdOffset, e.g. 2 with offset 5
// becomes 7; a missing or zero value is left alone.
void DocumentInserter::remapNumberingReferences(pugi::xml_node root)
{
    if (m_numIdOffset == 0 && m_abstractNumIdOffset == 0)
        return;
    wordml::forEachElement(root, [&](pugi::xml_node node) {
        if (wordml::is(node, "w:numId")) {
            pugi::xml_attribute value = node.attribute("w:val");
            if (value && value.as_int() != 0) // 0 switches numbering off
                value.set_value(value.as_int() + m_numIdOffset);
        }
        return true;
    });
}

// --- styles ---------------------------------------------------------------------------------

QString DocumentInserter::mapStyle(const QString& sourceId)
{
    // Results are cached per source id, misses included, so each source style is matched or copied
    // once.
    const auto known = m_styleIds.constFind(sourceId);
    if (known != m_styleIds.constEnd())
        return known.value();
    // Without both style parts no mapping is possible, and ids pass through unchanged.
    if (!m_sourceStyles.loaded || !m_targetStyles.loaded) {
        m_styleIds.insert(sourceId, sourceId);
        return sourceId;
    }
    pugi::xml_node sourceStyle;
    // If the source defines the same id twice, the last definition is used.
    for (pugi::xml_node style : m_sourceStyles.xml.document_element().children("w:style"))
        if (xml::attribute(style, "w:styleId") == sourceId)
            sourceStyle = style;
    // An id the source does not define maps to empty, and remapStyleReferences then removes the
    // element naming it.
    if (!sourceStyle) {
        m_styleIds.insert(sourceId, QString());
        return {};
    }
    const QString name = xml::attribute(sourceStyle.child("w:name"), "w:val");
    const QString type = xml::attribute(sourceStyle, "w:type");
    pugi::xml_node targetRoot = m_targetStyles.xml.document_element();
    QSet<QString> targetIds;
    // A target style of the same type whose name matches without case is reused instead of copied,
    // e.g. source "heading 1" meets target "Heading 1". The loop returns on the first match, so
    // targetIds is complete only on the path that uses it.
    for (pugi::xml_node style : targetRoot.children("w:style")) {
        const QString id = xml::attribute(style, "w:styleId");
        targetIds.insert(id);
        if (!name.isEmpty() && xml::attribute(style, "w:type") == type
            && xml::attribute(style.child("w:name"), "w:val").compare(name, Qt::CaseInsensitive) == 0) {
            m_styleIds.insert(sourceId, id);
            return id;
        }
    }
    // A new id avoids the target's ids by appending 2, 3, ...: "Title" becomes "Title2" when
    // "Title" is taken, then "Title3".
    QString newId = sourceId;
    for (int n = 2; targetIds.contains(newId); ++n)
        newId = sourceId + QString::number(n);
    // The id is cached before the copy's own references are remapped, so styles that name each
    // other (basedOn, link, next) resolve to it instead of recursing without end.
    m_styleIds.insert(sourceId, newId);
    pugi::xml_node copy = targetRoot.append_copy(sourceStyle);
    xml::setAttribute(copy, "w:styleId", newId);
    copy.remove_attribute("w:default"); // the target keeps its own defaults
    // The copy's own basedOn, next, link and numbering references are remapped to target ids too.
    remapStyleReferences(copy);
    remapNumberingReferences(copy);
    return newId;
}

// Maps the w:val of every style-naming element in the subtree. Elements with no mapping are
// collected and removed after the walk, so no reference is left to an id that mapStyle found no
// source definition for.
void DocumentInserter::remapStyleReferences(pugi::xml_node root)
{
    static const char* const referencing[]
        = {"w:pStyle", "w:rStyle", "w:tblStyle", "w:basedOn", "w:next", "w:link", "w:numStyleLink", "w:styleLink"};
    std::vector<pugi::xml_node> dangling;
    wordml::forEachElement(root, [&](pugi::xml_node node) {
        for (const char* name : referencing)
            if (wordml::is(node, name)) {
                const QString mapped = mapStyle(xml::attribute(node, "w:val"));
                if (mapped.isEmpty())
                    dangling.push_back(node);
                else
                    xml::setAttribute(node, "w:val", mapped);
            }
        return true;
    });
    for (pugi::xml_node& node : dangling)
        node.parent().remove_child(node);
}

// --- ids ------------------------------------------------------------------------------------

void DocumentInserter::renumberBookmarks(const std::vector<pugi::xml_node>& blocks)
{
    // The node identities of the inserted blocks let the walk over the target's body skip them, so
    // only the target's own bookmarks count.
    QSet<const void*> inserted;
    for (const pugi::xml_node& block : blocks)
        inserted.insert(block.internal_object());
    QSet<QString> targetNames;
    // maxId is the largest bookmark id the target already has, or -1 when it has none, so the new
    // ids then start at 0.
    int maxId = -1;
    wordml::forEachElement(m_target.body(), [&](pugi::xml_node node) {
        if (inserted.contains(node.internal_object()))
            return false;
        if (wordml::is(node, "w:bookmarkStart"))
            targetNames.insert(xml::attribute(node, "w:name"));
        if (wordml::is(node, "w:bookmarkStart") || wordml::is(node, "w:bookmarkEnd"))
            maxId = std::max(maxId, intAttribute(node, "w:id"));
        return true;
    });

    std::vector<pugi::xml_node> starts;
    std::vector<pugi::xml_node> ends;
    // A block that is itself a bookmark element is collected as well as the bookmarks nested
    // inside it.
    for (const pugi::xml_node& block : blocks) {
        if (wordml::is(block, "w:bookmarkStart"))
            starts.push_back(block);
        if (wordml::is(block, "w:bookmarkEnd"))
            ends.push_back(block);
        wordml::forEachElement(block, [&](pugi::xml_node node) {
            if (wordml::is(node, "w:bookmarkStart"))
                starts.push_back(node);
            else if (wordml::is(node, "w:bookmarkEnd"))
                ends.push_back(node);
            return true;
        });
    }
    QHash<QString, QString> newIds; // old id -> new id, empty when dropped
    int next = maxId + 1;
    // A source bookmark whose name the target already uses is dropped, so names stay unique; each
    // other one gets the next id, e.g. with target ids up to 7 the first kept source bookmark
    // becomes 8.
    for (pugi::xml_node& start : starts) {
        const QString oldId = xml::attribute(start, "w:id");
        if (targetNames.contains(xml::attribute(start, "w:name"))) {
            newIds.insert(oldId, QString());
            start.parent().remove_child(start);
            continue;
        }
        const QString newId = QString::number(next++);
        newIds.insert(oldId, newId);
        xml::setAttribute(start, "w:id", newId);
    }
    // Ends are matched through their old ids; an end whose start was dropped, or that has no start
    // among the copied blocks, maps to empty and is removed.
    for (pugi::xml_node& end : ends) {
        const QString newId = newIds.value(xml::attribute(end, "w:id"));
        if (newId.isEmpty())
            end.parent().remove_child(end);
        else
            xml::setAttribute(end, "w:id", newId);
    }
}

void DocumentInserter::renumberDrawings(const std::vector<pugi::xml_node>& blocks)
{
    // Drawing object ids are docPr and cNvPr elements with an id attribute, whatever their prefix.
    auto isDrawingId = [](const pugi::xml_node& node) {
        const char* name = localName(node.name());
        return (std::strcmp(name, "docPr") == 0 || std::strcmp(name, "cNvPr") == 0) && node.attribute("id");
    };
    QSet<const void*> inserted;
    for (const pugi::xml_node& block : blocks)
        inserted.insert(block.internal_object());
    // Copied ids follow the target's largest, e.g. target ids 1 to 3 make the copied ones 4, 5,
    // and so on; with no drawing in the target they start at 1.
    unsigned maxId = 0;
    wordml::forEachElement(m_target.body(), [&](pugi::xml_node node) {
        if (inserted.contains(node.internal_object()))
            return false;
        if (isDrawingId(node))
            maxId = std::max(maxId, node.attribute("id").as_uint());
        return true;
    });
    unsigned next = maxId + 1;
    for (const pugi::xml_node& block : blocks)
        wordml::forEachElement(block, [&](pugi::xml_node node) {
            if (isDrawingId(node))
                node.attribute("id").set_value(next++);
            return true;
        });
}

// These elements refer by w:id to the source's notes and comments, which nothing in this class
// copies into the target. They are collected first and removed after the walk.
void DocumentInserter::dropForeignReferences(const std::vector<pugi::xml_node>& blocks)
{
    static const char* const foreign[] = {"w:footnoteReference", "w:endnoteReference", "w:commentReference",
                                          "w:commentRangeStart", "w:commentRangeEnd"};
    std::vector<pugi::xml_node> doomed;
    for (const pugi::xml_node& block : blocks)
        wordml::forEachElement(block, [&](pugi::xml_node node) {
            for (const char* name : foreign)
                if (wordml::is(node, name)) {
                    doomed.push_back(node);
                    return false;
                }
            return true;
        });
    for (pugi::xml_node& node : doomed)
        node.parent().remove_child(node);
}

// --- default formatting ---------------------------------------------------------------------

namespace {

// Schema order of the property elements we may add; Word refuses them out of order.
const char* const kParagraphPropertyOrder[] = {"w:pStyle",
                                               "w:keepNext",
                                               "w:keepLines",
                                               "w:pageBreakBefore",
                                               "w:framePr",
                                               "w:widowControl",
                                               "w:numPr",
                                               "w:suppressLineNumbers",
                                               "w:pBdr",
                                               "w:shd",
                                               "w:tabs",
                                               "w:suppressAutoHyphens",
                                               "w:kinsoku",
                                               "w:wordWrap",
                                               "w:overflowPunct",
                                               "w:topLinePunct",
                                               "w:autoSpaceDE",
                                               "w:autoSpaceDN",
                                               "w:bidi",
                                               "w:adjustRightInd",
                                               "w:snapToGrid",
                                               "w:spacing",
                                               "w:ind",
                                               "w:contextualSpacing",
                                               "w:mirrorIndents",
                                               "w:suppressOverlap",
                                               "w:jc",
                                               "w:textDirection",
                                               "w:textAlignment",
                                               "w:textboxTightWrap",
                                               "w:outlineLvl",
                                               "w:divId",
                                               "w:cnfStyle",
                                               "w:rPr",
                                               "w:sectPr",
                                               "w:pPrChange"};
const char* const kRunPropertyOrder[] = {"w:rStyle",
                                         "w:rFonts",
                                         "w:b",
                                         "w:bCs",
                                         "w:i",
                                         "w:iCs",
                                         "w:caps",
                                         "w:smallCaps",
                                         "w:strike",
                                         "w:dstrike",
                                         "w:outline",
                                         "w:shadow",
                                         "w:emboss",
                                         "w:imprint",
                                         "w:noProof",
                                         "w:snapToGrid",
                                         "w:vanish",
                                         "w:webHidden",
                                         "w:color",
                                         "w:spacing",
                                         "w:w",
                                         "w:kern",
                                         "w:position",
                                         "w:sz",
                                         "w:szCs",
                                         "w:highlight",
                                         "w:u",
                                         "w:effect",
                                         "w:bdr",
                                         "w:shd",
                                         "w:fitText",
                                         "w:vertAlign",
                                         "w:rtl",
                                         "w:cs",
                                         "w:em",
                                         "w:lang",
                                         "w:eastAsianLayout",
                                         "w:specVanish",
                                         "w:oMath"};

// Position of a name in an order table; an unknown name ranks after every known one. For example
// "w:spacing" ranks 21 and "w:jc" ranks 26 in the paragraph table.
template<size_t N> int rank(const char* const (&order)[N], const char* name)
{
    for (size_t i = 0; i < N; ++i)
        if (std::strcmp(order[i], name) == 0)
            return static_cast<int>(i);
    return static_cast<int>(N);
}

// Gives the owner's `propertiesName` element (w:pPr or w:rPr) a copy of each child of `defaults`
// that it lacks, each at its place in schema order.
template<size_t N>
void addMissing(pugi::xml_node owner, const char* propertiesName, const pugi::xml_node& defaults,
                const char* const (&order)[N])
{
    // Empty defaults add nothing, so no empty properties element is ever created.
    if (!defaults.first_child())
        return;
    pugi::xml_node properties = owner.child(propertiesName);
    for (pugi::xml_node item : defaults.children()) {
        // A property the owner already has wins over the default, whatever its value.
        if (properties && properties.child(item.name()))
            continue;
        // The properties element is created as the owner's first child, where w:pPr and w:rPr
        // belong.
        if (!properties)
            properties = owner.prepend_child(propertiesName);
        // The copy goes before the first existing child that ranks strictly higher, so a default
        // w:spacing (21) lands ahead of an existing w:jc (26). Existing children with unknown
        // names rank last, so defaults land ahead of them.
        pugi::xml_node before = properties.first_child();
        while (before && rank(order, before.name()) <= rank(order, item.name()))
            before = before.next_sibling();
        if (before)
            properties.insert_copy_before(item, before);
        else
            properties.append_copy(item);
    }
}

} // namespace

namespace {

// What plain text of a document looks like: the document defaults for font, size and line
// spacing, overridden by the default paragraph style.
struct PlainTextLook
{
    // The default paragraph style is the last paragraph-type w:style flagged w:default. Without
    // one, normal is null, its children read as null, and only the document defaults are used
    // while normalStyleId stays empty.
    explicit PlainTextLook(const pugi::xml_node& stylesRoot)
    {
        pugi::xml_node normal;
        for (pugi::xml_node style : stylesRoot.children("w:style"))
            if (xml::attribute(style, "w:type") == QLatin1String("paragraph") && style.attribute("w:default").as_bool())
                normal = style;
        normalStyleId = xml::attribute(normal, "w:styleId");
        run = holder.append_child("w:rPr");
        paragraph = holder.append_child("w:pPr");
        const pugi::xml_node defaults = stylesRoot.child("w:docDefaults");
        // Each property is taken whole from one place: a w:rFonts in the style replaces the
        // default's w:rFonts entirely, and attributes the style leaves out are not filled in from
        // the defaults.
        for (const char* name : {"w:rFonts", "w:sz", "w:szCs"})
            copyFirst(run, normal.child("w:rPr").child(name),
                      defaults.child("w:rPrDefault").child("w:rPr").child(name));
        copyFirst(paragraph, normal.child("w:pPr").child("w:spacing"),
                  defaults.child("w:pPrDefault").child("w:pPr").child("w:spacing"));
    }
    static void copyFirst(pugi::xml_node target, const pugi::xml_node& preferred, const pugi::xml_node& fallback)
    {
        if (preferred)
            target.append_copy(preferred);
        else if (fallback)
            target.append_copy(fallback);
    }

    // Owns the copied run and paragraph property nodes, which are usable only while this object
    // lives.
    pugi::xml_document holder;
    pugi::xml_node run;
    pugi::xml_node paragraph;
    QString normalStyleId;
};

} // namespace

// Writes the source's plain-text font, size and line spacing onto plain paragraphs and runs of the
// copy as direct formatting, which takes precedence over the target's styles.
void DocumentInserter::carrySourceDefaults(const std::vector<pugi::xml_node>& blocks)
{
    if (!m_sourceStyles.loaded)
        return;
    const PlainTextLook look(m_sourceStyles.xml.document_element());
    const QString& normalId = look.normalStyleId;
    const pugi::xml_node& paragraphProperties = look.paragraph;
    const pugi::xml_node& runProperties = look.run;

    // Only plain paragraphs and runs: a style of their own decides for the others.
    auto isPlain = [&](const pugi::xml_node& paragraph) {
        // The w:pStyle values are still source ids here, because style remapping runs after this
        // step in insertAt, so comparing against the source's default style id is sound.
        const pugi::xml_node style = paragraph.child("w:pPr").child("w:pStyle");
        return !style || xml::attribute(style, "w:val") == normalId;
    };
    auto carryInto = [&](pugi::xml_node paragraph) {
        if (!isPlain(paragraph))
            return;
        addMissing(paragraph, "w:pPr", paragraphProperties, kParagraphPropertyOrder);
        // Nested paragraphs are left to the outer walk, which visits every w:p in the block. Runs
        // carrying a character style of their own keep their look.
        wordml::forEachElement(paragraph, [&](pugi::xml_node inner) {
            if (wordml::is(inner, "w:p"))
                return false;
            if (wordml::is(inner, "w:r") && !inner.child("w:rPr").child("w:rStyle"))
                addMissing(inner, "w:rPr", runProperties, kRunPropertyOrder);
            return !wordml::is(inner, "w:r");
        });
    };
    // A block-level paragraph is handled directly, and any paragraph nested deeper, e.g. in a
    // table cell, is handled through the walk.
    for (const pugi::xml_node& block : blocks) {
        if (wordml::is(block, "w:p"))
            carryInto(block);
        wordml::forEachElement(block, [&](pugi::xml_node node) {
            if (wordml::is(node, "w:p"))
                carryInto(node);
            return true;
        });
    }
}

// --- related parts --------------------------------------------------------------------------

void DocumentInserter::remapRelationships(pugi::xml_node root)
{
    // Every attribute in the source's relationships prefix is treated as a relationship id and
    // replaced by the target id of the copied relationship; an id that cannot be copied is left as
    // it was.
    const QByteArray prefix = (m_relationshipPrefix + QLatin1Char(':')).toUtf8();
    wordml::forEachElement(root, [&](pugi::xml_node node) {
        for (pugi::xml_attribute attribute : node.attributes())
            if (QByteArray(attribute.name()).startsWith(prefix)) {
                const QString mapped = copyRelationship(QString::fromUtf8(attribute.value()));
                if (!mapped.isEmpty())
                    attribute.set_value(mapped.toUtf8().constData());
            }
        return true;
    });
}

QString DocumentInserter::copyRelationship(const QString& sourceId)
{
    // Cached per source id, misses included, so an image referenced twice is copied once and
    // shares one target relationship.
    const auto known = m_relationshipIds.constFind(sourceId);
    if (known != m_relationshipIds.constEnd())
        return known.value();
    QString newId;
    for (const Relationship& relationship : m_source.package().relationships(m_source.mainPart())) {
        if (relationship.id != sourceId)
            continue;
        // External targets are recreated as they stand with the external flag; internal ones have
        // their part copied and point to it relative to the target's main part.
        if (relationship.external) {
            newId
                = m_target.package().addRelationship(m_target.mainPart(), relationship.type, relationship.target, true);
        } else {
            const QString part = OoxmlPackage::resolveTarget(m_source.mainPart(), relationship.target);
            // A relationship to a part missing from the source package yields an empty id, as does
            // an id with no relationship at all.
            if (m_source.package().hasPart(part)) {
                const QString copied = copyPart(part);
                newId = m_target.package().addRelationship(m_target.mainPart(), relationship.type,
                                                           relativeTarget(m_target.mainPart(), copied));
            }
        }
        break;
    }
    m_relationshipIds.insert(sourceId, newId);
    return newId;
}

QString DocumentInserter::copyPart(const QString& sourcePart)
{
    const auto known = m_copiedParts.constFind(sourcePart);
    if (known != m_copiedParts.constEnd())
        return known.value();
    OoxmlPackage& target = m_target.package();
    const OoxmlPackage& source = m_source.package();
    const QString copied = target.unusedPartName(sourcePart);
    // The name is cached before the copy's own relationships are followed, so parts that refer to
    // each other are copied once and the recursion ends.
    m_copiedParts.insert(sourcePart, copied);
    target.setPart(copied, source.part(sourcePart));

    const QString contentType = source.contentTypeOf(sourcePart);
    const QString extension = QFileInfo(copied).suffix();
    // A content type is recorded only when the target would give the copy a different one. An
    // image extension the target has no default for gets a new default; the probe name "x." plus
    // the extension asks for that default alone. Everything else gets a per-part override.
    if (!contentType.isEmpty() && target.contentTypeOf(copied) != contentType) {
        if (isImageExtension(extension) && target.contentTypeOf(QStringLiteral("x.") + extension).isEmpty())
            target.setDefaultContentType(extension, contentType);
        else
            target.setOverrideContentType(copied, contentType);
    }
    // The copied part keeps its own relationship ids, so its XML needs no change.
    for (const Relationship& relationship : source.relationships(sourcePart)) {
        // Each relationship of the copied part is recreated under its own id. Internal targets are
        // copied recursively and written relative to the copy's folder, and any relationship to a
        // part the source lacks is dropped.
        QString relationshipTarget = relationship.target;
        if (!relationship.external) {
            const QString inner = OoxmlPackage::resolveTarget(sourcePart, relationship.target);
            if (!source.hasPart(inner))
                continue;
            relationshipTarget = relativeTarget(copied, copyPart(inner));
        }
        target.addRelationship(copied, relationship.type, relationshipTarget, relationship.external, relationship.id);
    }
    return copied;
}

} // namespace printing
