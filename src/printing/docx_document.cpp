/*
 * Wraps the parsed main document part of an OOXML package and edits its body in place. Bookmarks
 * are found through the wordml helpers. Text goes in as new runs and paragraphs that borrow
 * neighbouring formatting, whole documents go in through DocumentInserter, and table rows are
 * removed around a bookmark. Edits touch only the parsed XML. toBytes and saveAs write its
 * serialised form into a copy of the package, leaving m_package as it is, so either may be called
 * repeatedly.
 */
#include "printing/docx_document.h"

#include "core/app_error.h"
#include "printing/document_inserter.h"
#include "printing/wordml.h"
#include "printing/xml_util.h"

#include <QDir>
#include <QRegularExpression>

namespace printing {

namespace {

// Where a new run after `anchor` takes its formatting from: the run before it in the paragraph,
// else the run after it, else the paragraph mark.
pugi::xml_node formattingSource(pugi::xml_node anchor, pugi::xml_node paragraph)
{
    // The nearest earlier run wins; the first later run is used only when no run precedes the
    // anchor. Only siblings of the anchor are searched, so runs inside wrappers such as hyperlinks
    // are not seen. A run without w:rPr yields an empty node, which copyRunProperties treats as
    // nothing to copy.
    for (pugi::xml_node node = anchor.previous_sibling(); node; node = node.previous_sibling())
        if (wordml::is(node, "w:r"))
            return node.child("w:rPr");
    for (pugi::xml_node node = anchor.next_sibling(); node; node = node.next_sibling())
        if (wordml::is(node, "w:r"))
            return node.child("w:rPr");
    // With no run beside the anchor, the paragraph mark's run properties are used; this node may
    // be empty too.
    return paragraph.child("w:pPr").child("w:rPr");
}

void copyRunProperties(pugi::xml_node run, pugi::xml_node source)
{
    if (!source)
        return;
    // prepend_child keeps w:rPr as the first child of the run, where the schema wants it.
    pugi::xml_node properties = run.prepend_child("w:rPr");
    for (pugi::xml_node child : source.children()) {
        // Revision marks of a paragraph mark do not belong on a run.
        if (wordml::is(child, "w:ins") || wordml::is(child, "w:del") || wordml::is(child, "w:moveFrom")
            || wordml::is(child, "w:moveTo") || wordml::is(child, "w:rPrChange"))
            continue;
        properties.append_copy(child);
    }
}

// The paragraph that holds `node`, or the first paragraph after it when it stands between
// paragraphs (bookmarks may sit at table or body level).
pugi::xml_node paragraphForInsertion(pugi::xml_node node, pugi::xml_node body, bool& atStart)
{
    // atStart tells the caller that the node was not inside a paragraph, so text must go at the
    // start of the returned paragraph, not after the node.
    atStart = false;
    if (pugi::xml_node paragraph = wordml::ancestorOrSelf(node.parent(), "w:p"))
        return paragraph;
    atStart = true;
    bool passed = false;
    pugi::xml_node found;
    // Walks the body in document order. After the node is passed, the first paragraph reached is
    // taken, which may be nested in a following table. Once one is found, no further element is
    // descended into.
    wordml::forEachElement(body, [&](pugi::xml_node element) {
        if (found)
            return false;
        if (element == node)
            passed = true;
        else if (passed && wordml::is(element, "w:p"))
            found = element;
        return true;
    });
    // With no paragraph after the node, an empty one is created right after it, so a paragraph is
    // always returned.
    if (!found)
        found = node.parent().insert_child_after("w:p", node);
    return found;
}

} // namespace

DocxDocument::DocxDocument(OoxmlPackage package)
    : m_package(std::move(package))
    , m_xml(std::make_unique<pugi::xml_document>())
{
    m_mainPart = m_package.mainDocumentPart();
    xml::load(*m_xml, m_package.part(m_mainPart), m_mainPart);
    // Rejecting a document element without w:body here means body() is non-empty for every later
    // operation.
    if (!body())
        throw core::AppError(QStringLiteral("文档“%1”没有正文").arg(m_mainPart));
}

DocxDocument::DocxDocument(DocxDocument&&) noexcept = default;
DocxDocument& DocxDocument::operator=(DocxDocument&&) noexcept = default;
DocxDocument::~DocxDocument() = default;

DocxDocument DocxDocument::open(const QString& path)
{
    return DocxDocument(OoxmlPackage::fromFile(path));
}

DocxDocument DocxDocument::fromBytes(const QByteArray& bytes)
{
    return DocxDocument(OoxmlPackage::fromBytes(bytes));
}

pugi::xml_node DocxDocument::body() const
{
    return m_xml->document_element().child("w:body");
}

int DocxDocument::replaceAll(const QString& find, const QString& replacement)
{
    return replaceAll(Replacements{{find, replacement}});
}

int DocxDocument::replaceAll(const Replacements& replacements)
{
    return TextReplacer(replacements).replaceIn(body());
}

pugi::xml_node DocxDocument::requireBookmark(const QString& bookmark) const
{
    const pugi::xml_node start = wordml::findBookmarkStart(body(), bookmark);
    if (!start)
        throw core::AppError(QStringLiteral("打印模板中缺少书签“%1”").arg(bookmark));
    return start;
}

bool DocxDocument::hasBookmark(const QString& bookmark) const
{
    return wordml::findBookmarkStart(body(), bookmark);
}

QStringList DocxDocument::bookmarkNames() const
{
    QStringList names;
    wordml::forEachElement(body(), [&](pugi::xml_node node) {
        if (wordml::is(node, "w:bookmarkStart"))
            names << xml::attribute(node, "w:name");
        return true;
    });
    return names;
}

void DocxDocument::insertTextAfterBookmark(const QString& bookmark, const QString& text)
{
    const pugi::xml_node start = requireBookmark(bookmark);
    // Stripping comes before the empty check, so text made only of forbidden characters inserts
    // nothing. A missing bookmark still throws first.
    const QString value = xml::stripForbiddenCharacters(text);
    if (value.isEmpty())
        return;
    // Text goes after the bookmark's end, outside the bookmarked range; a start without a matching
    // end serves as the anchor itself.
    pugi::xml_node anchor = wordml::findBookmarkEnd(body(), start);
    if (!anchor)
        anchor = start;
    bool atStart = false;
    pugi::xml_node paragraph = paragraphForInsertion(anchor, body(), atStart);
    pugi::xml_node run;
    if (atStart) {
        pugi::xml_node properties = paragraph.child("w:pPr");
        // The run must follow w:pPr, which stays first in the paragraph, and it takes the
        // paragraph mark's run properties.
        run = properties ? paragraph.insert_child_after("w:r", properties) : paragraph.prepend_child("w:r");
        copyRunProperties(run, paragraph.child("w:pPr").child("w:rPr"));
    } else {
        // Passing the new run as the anchor makes formattingSource search back from the bookmark
        // node.
        run = anchor.parent().insert_child_after("w:r", anchor);
        copyRunProperties(run, formattingSource(run, anchor.parent()));
    }
    // Each further line becomes a paragraph of its own, like the bookmark's paragraph: a break
    // inside one justified paragraph would stretch every line before it across the width.
    static const QRegularExpression lineBreak(QStringLiteral("\\r\\n|\\r|\\n"));
    // Empty parts are kept: "A\nB\n" gives "A", "B" and "", so a trailing line break ends in an
    // empty paragraph whose run carries no text.
    const QStringList lines = value.split(lineBreak);
    wordml::writeValue(run, run.last_child(), lines.front());
    if (lines.size() == 1)
        return;
    pugi::xml_node container = run.parent();
    // The siblings after the new run are collected before any paragraph is added, so they can be
    // moved to the end of the last new paragraph.
    std::vector<pugi::xml_node> rest;
    for (pugi::xml_node node = run.next_sibling(); node; node = node.next_sibling())
        rest.push_back(node);
    pugi::xml_node previous = paragraph;
    pugi::xml_node lastRun = run;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        pugi::xml_node next = previous.parent().insert_child_after("w:p", previous);
        if (const pugi::xml_node properties = paragraph.child("w:pPr")) {
            pugi::xml_node copy = next.append_copy(properties);
            // A section ends with the bookmark's paragraph, a page break goes before it: neither repeats.
            copy.remove_child("w:sectPr");
            copy.remove_child("w:pageBreakBefore");
        }
        lastRun = next.append_child("w:r");
        // Every further line copies the first run's properties, so all lines look alike.
        copyRunProperties(lastRun, run.child("w:rPr"));
        if (!lines.at(i).isEmpty())
            wordml::writeValue(lastRun, {}, lines.at(i));
        previous = next;
    }
    // What followed the bookmark in its paragraph now ends the last line.
    for (const pugi::xml_node& node : rest)
        if (node.parent() == container)
            previous.append_move(node);
}

void DocxDocument::insertDocumentAtBookmark(const QString& bookmark, const QByteArray& sourceDocx)
{
    // The bookmark is checked before the empty check, so a missing bookmark throws even when
    // nothing would be inserted. The source document lives only for this call.
    const pugi::xml_node start = requireBookmark(bookmark);
    if (sourceDocx.isEmpty())
        return;
    DocxDocument source = fromBytes(sourceDocx);
    DocumentInserter(*this, source).insertAt(start);
}

void DocxDocument::deleteBookmarkRows(const QString& bookmark)
{
    const pugi::xml_node start = requireBookmark(bookmark);
    pugi::xml_node row = wordml::ancestorOrSelf(start, "w:tr");
    // A bookmark placed directly in the table, between rows, selects the row that follows it.
    if (!row && wordml::is(start.parent(), "w:tbl"))
        row = start.next_sibling("w:tr");
    if (!row)
        throw core::AppError(QStringLiteral("书签“%1”不在表格行中").arg(bookmark));

    const pugi::xml_node end = wordml::findBookmarkEnd(body(), start);
    // An end outside any row would be left behind once its rows go, so it is removed; an end
    // inside a row is left where it is.
    if (end && !wordml::ancestorOrSelf(end, "w:tr"))
        end.parent().remove_child(end);
    pugi::xml_node table = row.parent();
    const pugi::xml_node next = row.next_sibling("w:tr");
    // Only one following row is removed; when the bookmark's row is the last one, it goes alone.
    if (next)
        table.remove_child(next);
    table.remove_child(row);

    // A table without rows is not valid; a cell must end with a paragraph.
    if (!table.child("w:tr")) {
        pugi::xml_node container = table.parent();
        container.remove_child(table);
        if (wordml::is(container, "w:tc") && !container.child("w:p"))
            container.append_child("w:p");
    }
}

QString DocxDocument::plainText() const
{
    QStringList lines;
    // The outer walk also descends into paragraphs nested in others (text boxes). The inner walk
    // skips them, so each nested paragraph becomes its own line, after the line of the paragraph
    // that holds it.
    wordml::forEachElement(body(), [&](pugi::xml_node node) {
        if (!wordml::is(node, "w:p"))
            return true;
        QString line;
        wordml::forEachElement(node, [&](pugi::xml_node inner) {
            if (wordml::is(inner, "w:p"))
                return false;
            if (wordml::is(inner, "w:t"))
                line += QString::fromUtf8(inner.text().get());
            else if (wordml::is(inner, "w:br"))
                line += QLatin1Char('\n');
            else if (wordml::is(inner, "w:tab"))
                line += QLatin1Char('\t');
            return true;
        });
        lines << line;
        return true;
    });
    return lines.join(QLatin1Char('\n'));
}

QByteArray DocxDocument::toBytes() const
{
    // A copy of the package receives the serialised XML, so m_package keeps its stored main part.
    OoxmlPackage package = m_package;
    package.setPart(m_mainPart, xml::save(*m_xml));
    return package.toBytes();
}

void DocxDocument::saveAs(const QString& path) const
{
    OoxmlPackage package = m_package;
    package.setPart(m_mainPart, xml::save(*m_xml));
    package.saveToFile(path);
}

} // namespace printing
