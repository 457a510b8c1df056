/*
 * Wraps a DocxDocument holding the main-achievements text. It loads a .docx directly, or converts
 * .doc or RTF through the given conversion and then loads the result. It normalises the document
 * to the uniform look and strips trailing empty paragraphs. It counts non-space characters, counts
 * pages by writing the document to a scratch file for a PageCounter, and pads with empty lines to
 * fill a page count. CheckAchievementDocument chains these steps: load, normalise, count, pad only
 * when within limits, and return the bytes.
 */
#include "candidates/achievement_document.h"

#include "core/app_error.h"
#include "printing/document_converter.h"
#include "printing/docx_text.h"
#include "printing/ooxml_package.h"
#include "printing/page_counter.h"
#include "printing/uniform_format.h"

namespace candidates {

using printing::RecogniseDocument;
using printing::StoredDocumentKind;

namespace {

// Padding lines are never more than this many pages' worth of lines.
constexpr int kMostPaddingLines = 4096;

} // namespace

AchievementDocument::AchievementDocument(printing::DocxDocument document)
    : m_document(std::move(document))
{
}

AchievementDocument AchievementDocument::fromDocx(const QByteArray& docx)
{
    // The bytes are recognised before they are parsed, so anything that is not a .docx fails with
    // a readable message.
    if (RecogniseDocument(docx) != StoredDocumentKind::Docx)
        throw core::AppError(QStringLiteral("文件不是Word文档"));
    return AchievementDocument(printing::DocxDocument::fromBytes(docx));
}

AchievementDocument AchievementDocument::fromStored(const QByteArray& stored, const printing::ToDocxConversion& convert)
{
    switch (RecogniseDocument(stored)) {
    case StoredDocumentKind::Docx:
        return fromDocx(stored);
    case StoredDocumentKind::LegacyWord:
        // Converted bytes go through fromDocx, so a conversion that yields something other than a
        // .docx is rejected too.
        return fromDocx(convert(stored, QStringLiteral(".doc")));
    case StoredDocumentKind::Rtf:
        return fromDocx(convert(stored, QStringLiteral(".rtf")));
    case StoredDocumentKind::Empty:
    case StoredDocumentKind::Unknown:
        break;
    }
    // Empty stored bytes also end here; an empty document is not loaded by this function.
    throw core::AppError(QStringLiteral("已保存的“主要成就和贡献”文档不是可以识别的Word文档，无法编辑。"));
}

void AchievementDocument::normalise()
{
    printing::UniformFormat::achievements().applyTo(m_document);
    // The format pass runs first, then trailing empty paragraphs are removed, so padding left from
    // an earlier check is dropped before counting.
    printing::StripTrailingEmptyParagraphs(m_document);
}

int AchievementDocument::characters() const
{
    return printing::CountNonSpaceCharacters(m_document);
}

int AchievementDocument::countPages(printing::PageCounter& counter, const QString& scratchFile) const
{
    // The scratch file is overwritten on every count.
    m_document.saveAs(scratchFile);
    return counter.countPages(scratchFile);
}

int AchievementDocument::padTo(int pages, printing::PageCounter& counter, const QString& scratchFile, int pagesNow)
{
    // Each probe starts again from this snapshot, so the padding lines never pile up across
    // probes.
    const QByteArray base = bytes();
    const printing::UniformFormat look = printing::UniformFormat::achievements();
    auto pagesWith = [&](int lines) {
        printing::DocxDocument probe = printing::DocxDocument::fromBytes(base);
        look.appendEmptyLines(probe, lines);
        probe.saveAs(scratchFile);
        return counter.countPages(scratchFile);
    };

    int fitting = 0; // the most lines known to stay within `pages`
    // A pagesNow of 0 or less means not known, and the document is then counted with no padding.
    int reached = pagesNow > 0 ? pagesNow : pagesWith(0);
    // A document already longer than `pages` is left unchanged.
    if (reached > pages)
        return reached;
    // A first guess of one page's lines for every missing page, doubled until it overflows.
    int overflowing = 0;
    // Example: pages 4 and reached 2 give a first guess of 96 lines, then 192, 384, 768, 1536 and
    // 3072; 6144 is above kMostPaddingLines, so the loop stops there.
    for (int lines = 32 * (pages - reached + 1); lines <= kMostPaddingLines; lines *= 2) {
        const int count = pagesWith(lines);
        if (count > pages) {
            overflowing = lines;
            break;
        }
        fitting = lines;
        reached = count;
    }
    // No tested count of lines overflowed: the largest count that fitted is used, and `reached`
    // may stay below `pages`.
    if (overflowing == 0) {
        look.appendEmptyLines(m_document, fitting);
        return reached;
    }
    // Invariant: `fitting` lines stay within `pages` and `overflowing` lines exceed it. Example:
    // 96 and 192 probe 144 first, and the range halves until the two are adjacent.
    while (overflowing - fitting > 1) {
        const int middle = fitting + (overflowing - fitting) / 2;
        const int count = pagesWith(middle);
        if (count > pages) {
            overflowing = middle;
        } else {
            fitting = middle;
            reached = count;
        }
    }
    // Only now is m_document itself changed; every probe worked on a copy.
    look.appendEmptyLines(m_document, fitting);
    return reached;
}

AchievementCheck CheckAchievementDocument(const QByteArray& edited, printing::PageCounter& counter,
                                          const QString& scratchFile)
{
    AchievementDocument document = AchievementDocument::fromDocx(edited);
    document.normalise();
    AchievementCheck check;
    check.characters = document.characters();
    check.pages = document.countPages(counter, scratchFile);
    // Only a document within the limits is padded; one over the limits comes back unpadded with
    // its real counts.
    if (check.withinLimits())
        check.pages = document.padTo(kAchievementMaxPages, counter, scratchFile, check.pages);
    check.document = document.bytes();
    return check;
}

} // namespace candidates
