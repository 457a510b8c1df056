/*
 * Imposes one font, size and exact line height on a DocxDocument. applyTo walks the body and
 * rewrites the properties of every paragraph and run, then the document defaults in the styles
 * part found through the main part's relationships. appendEmptyLines adds blank paragraphs in the
 * same look, placed before the final section properties. Both methods turn the stored values into
 * a Look of byte strings; the helpers write these into WordprocessingML attributes and add missing
 * property elements in schema order through wordml::childInOrder.
 */
#include "printing/uniform_format.h"

#include "printing/docx_document.h"
#include "printing/wordml.h"
#include "printing/xml_util.h"

namespace printing {

namespace {

constexpr const char* kStylesRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";

void setValue(pugi::xml_node element, const QByteArray& value)
{
    xml::setAttribute(element, "w:val", QString::fromLatin1(value));
}

struct Look
{
    QByteArray font;
    QByteArray size;
    QByteArray line;
};

void formatRunProperties(pugi::xml_node properties, const Look& look)
{
    pugi::xml_node fonts = wordml::childInOrder(properties, "w:rFonts", wordml::kRunPropertiesOrder);
    for (const char* theme : {"w:asciiTheme", "w:hAnsiTheme", "w:eastAsiaTheme", "w:cstheme"})
        fonts.remove_attribute(theme);
    // All four script attributes get the same font, whether they were already present or are
    // appended here.
    for (const char* script : {"w:ascii", "w:hAnsi", "w:eastAsia", "w:cs"}) {
        pugi::xml_attribute attribute = fonts.attribute(script);
        if (!attribute)
            attribute = fonts.append_attribute(script);
        attribute.set_value(look.font.constData());
    }
    // Both size elements take half-points. Example: achievements writes "28", which is 14 pt.
    setValue(wordml::childInOrder(properties, "w:sz", wordml::kRunPropertiesOrder), look.size);
    setValue(wordml::childInOrder(properties, "w:szCs", wordml::kRunPropertiesOrder), look.size);
}

void formatParagraphProperties(pugi::xml_node properties, const Look& look)
{
    pugi::xml_node spacing = wordml::childInOrder(properties, "w:spacing", wordml::kParagraphPropertiesOrder);
    // w:line is in twips, and lineRule exact fixes each line at that height. Example: 480 twips
    // gives lines of 24 pt.
    xml::setAttribute(spacing, "w:line", QString::fromLatin1(look.line));
    xml::setAttribute(spacing, "w:lineRule", QStringLiteral("exact"));
}

QString stylesPart(const OoxmlPackage& package, const QString& mainPart)
{
    // Only an internal relationship of the styles type counts, and its target is resolved relative
    // to the main part.
    for (const Relationship& relationship : package.relationships(mainPart)) {
        if (relationship.type == QLatin1String(kStylesRel) && !relationship.external)
            return OoxmlPackage::resolveTarget(mainPart, relationship.target);
    }
    // An empty path tells formatDefaults there is nothing to do.
    return {};
}

void formatDefaults(DocxDocument& document, const Look& look)
{
    const QString part = stylesPart(document.package(), document.mainPart());
    // A document without a styles part keeps its defaults; only its body is formatted.
    if (part.isEmpty() || !document.package().hasPart(part))
        return;
    pugi::xml_document styles;
    xml::load(styles, document.package().part(part), part);
    pugi::xml_node root = styles.document_element();
    pugi::xml_node defaults = wordml::firstChild(root, "w:docDefaults");
    // Inside docDefaults, rPrDefault must come before pPrDefault, so both are found or added in
    // that order.
    pugi::xml_node runDefaults = wordml::childInOrder(defaults, "w:rPrDefault", {"w:rPrDefault", "w:pPrDefault"});
    pugi::xml_node paragraphDefaults = wordml::childInOrder(defaults, "w:pPrDefault", {"w:rPrDefault", "w:pPrDefault"});
    formatRunProperties(wordml::firstChild(runDefaults, "w:rPr"), look);
    formatParagraphProperties(wordml::firstChild(paragraphDefaults, "w:pPr"), look);
    // The edits are made on a parsed copy, so the saved XML has to be written back into the
    // package.
    document.package().setPart(part, xml::save(styles));
}

} // namespace

UniformFormat::UniformFormat(QString font, int sizeHalfPoints, int lineTwips)
    : m_font(std::move(font))
    , m_size(sizeHalfPoints)
    , m_line(lineTwips)
{
}

UniformFormat UniformFormat::achievements()
{
    // 28 half-points is 14 pt, and 480 twips is 24 pt.
    return UniformFormat(QStringLiteral("宋体"), 28, 480);
}

void UniformFormat::applyTo(DocxDocument& document) const
{
    // QByteArray::number turns the integers into the decimal text the attributes take.
    const Look look{m_font.toUtf8(), QByteArray::number(m_size), QByteArray::number(m_line)};
    wordml::forEachElement(document.body(), [&](pugi::xml_node node) {
        // A paragraph gets its spacing, and its paragraph mark gets run properties (w:rPr inside
        // w:pPr). Returning true lets the walk go on into its runs.
        if (wordml::is(node, "w:p")) {
            pugi::xml_node properties = wordml::firstChild(node, "w:pPr");
            formatParagraphProperties(properties, look);
            formatRunProperties(wordml::childInOrder(properties, "w:rPr", wordml::kParagraphPropertiesOrder), look);
        } else if (wordml::is(node, "w:r")) {
            formatRunProperties(wordml::firstChild(node, "w:rPr"), look);
        } else if (wordml::is(node, "w:pPr") || wordml::is(node, "w:rPr") || wordml::is(node, "w:sectPr")) {
            return false; // properties hold no paragraphs or runs of the text
        }
        return true;
    });
    formatDefaults(document, look);
}

void UniformFormat::appendEmptyLines(DocxDocument& document, int count) const
{
    const Look look{m_font.toUtf8(), QByteArray::number(m_size), QByteArray::number(m_line)};
    pugi::xml_node body = document.body();
    // If the body ends in w:sectPr, new paragraphs go before it, so the section properties stay
    // last in the body.
    const pugi::xml_node sectionProperties
        = wordml::is(body.last_child(), "w:sectPr") ? body.last_child() : pugi::xml_node();
    for (int i = 0; i < count; ++i) {
        pugi::xml_node paragraph
            = sectionProperties ? body.insert_child_before("w:p", sectionProperties) : body.append_child("w:p");
        pugi::xml_node properties = paragraph.append_child("w:pPr");
        pugi::xml_node spacing = properties.append_child("w:spacing");
        // formatParagraphProperties then finds this same w:spacing element and adds line and
        // lineRule beside these zeros.
        spacing.append_attribute("w:before") = "0";
        spacing.append_attribute("w:after") = "0";
        formatParagraphProperties(properties, look);
        // The paragraph mark carries the font and size, since an empty paragraph has no run to
        // hold them.
        formatRunProperties(properties.append_child("w:rPr"), look);
    }
}

} // namespace printing
