#pragma once

namespace printing {

class DocxDocument;

// The characters of the main text that are not white space, as a word processor's statistics
// count them "without spaces": code points (a character outside the basic plane counts once), the
// ideographic space U+3000 counting as space. Deleted text (tracked deletions, moved-away text)
// and field codes are skipped; field results count. Symbols (w:sym) and non-breaking hyphens count
// as one character each. Text boxes count once, not once more for their fallback copy.
int CountNonSpaceCharacters(const DocxDocument& document);

// Removes the empty paragraphs at the end of the main text (those without visible content: only
// white space, line breaks or page breaks), so that blank lines and pages left at the end, and
// padding added earlier, are gone. The last paragraph is kept when removing it would leave the
// text empty or ending in a table; a paragraph that ends a section is kept. Returns how many were
// removed.
int StripTrailingEmptyParagraphs(DocxDocument& document);

} // namespace printing
