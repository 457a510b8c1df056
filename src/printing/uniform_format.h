#pragma once

#include <QString>

namespace printing {

class DocxDocument;

// One look imposed on a whole document: a font for every script, a size and exact line spacing.
//
// Every paragraph of the main text (tables and text boxes included) gets the exact line spacing;
// every run and every paragraph mark gets the font for ascii, hAnsi, eastAsia and cs (theme fonts
// dropped, since they would win over the named font) and the size for both the simple and the
// complex scripts. The document defaults in the styles part get the same, so that text added
// later starts in this look. Missing elements are added where the schema puts them; applying the
// format twice changes nothing.
class UniformFormat
{
public:
    UniformFormat(QString font, int sizeHalfPoints, int lineTwips);

    // 宋体, 14 pt (四号), lines exactly 24 pt.
    static UniformFormat achievements();

    void applyTo(DocxDocument& document) const;
    // Appends `count` empty paragraphs in this look at the end of the main text: no style, no
    // list, no space before or after, so each takes exactly one line.
    void appendEmptyLines(DocxDocument& document, int count) const;

    const QString& font() const { return m_font; }
    int sizeHalfPoints() const { return m_size; }
    int lineTwips() const { return m_line; }

private:
    QString m_font;
    int m_size;
    int m_line;
};

} // namespace printing
