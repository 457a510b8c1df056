#pragma once

#include "printing/docx_document.h"
#include "printing/legacy_conversion.h"

#include <QByteArray>
#include <QString>

namespace printing {
class PageCounter;
}

namespace candidates {

// The limits of the main-achievements document.
inline constexpr int kAchievementMaxPages = 4;
inline constexpr int kAchievementMaxCharacters = 3000;
inline const QString kAchievementTemplate = QStringLiteral("提名书主要成就");
inline const QString kAchievementFileName = QStringLiteral("主要成就和贡献.docx");

// The main-achievements document as the tab hands it to the word processor and takes it back:
// always a .docx in the uniform look (宋体 14 pt, lines exactly 24 pt) without empty paragraphs at
// its end, so that blank lines and the padding of an earlier edit are never counted against it.
class AchievementDocument
{
public:
    // Throws core::AppError when the bytes are not a readable Word document.
    static AchievementDocument fromDocx(const QByteArray& docx);
    // The stored bytes as they are (.docx) or converted (.doc, RTF); throws core::AppError for
    // anything else or when the conversion fails.
    static AchievementDocument fromStored(const QByteArray& stored, const printing::ToDocxConversion& convert);

    // The format pass, then the empty paragraphs at the end removed.
    void normalise();
    int characters() const;
    // Pages as `counter` lays the document out, counted from a copy written to `scratchFile`.
    int countPages(printing::PageCounter& counter, const QString& scratchFile) const;
    // Appends plain empty lines until the document fills exactly `pages` pages: the most lines
    // that still keep it within `pages`, found by a binary search. Returns the page count reached
    // (below `pages` only when even many lines do not reach it). Nothing is added to a document
    // already longer than `pages`. `pagesNow`, when known, saves counting the document as it is.
    int padTo(int pages, printing::PageCounter& counter, const QString& scratchFile, int pagesNow = 0);

    QByteArray bytes() const { return m_document.toBytes(); }

private:
    explicit AchievementDocument(printing::DocxDocument document);

    printing::DocxDocument m_document;
};

// The outcome of checking the document the user left in the word processor.
struct AchievementCheck
{
    int characters = 0;
    int pages = 0;
    // Normalised; padded to four pages when within the limits.
    QByteArray document;
    bool withinLimits() const { return pages <= kAchievementMaxPages && characters <= kAchievementMaxCharacters; }
};

// Normalises and counts the edited document and, within the limits, pads it to four pages.
// Throws core::AppError when the bytes are not a Word document or the pages cannot be counted.
AchievementCheck CheckAchievementDocument(const QByteArray& edited, printing::PageCounter& counter,
                                          const QString& scratchFile);

} // namespace candidates
