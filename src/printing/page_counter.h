#pragma once

#include <QString>

namespace printing {

// Counts the physical pages of a .docx file as a word processor lays it out. Implementations are
// used from one thread at a time. Throws core::AppError with a text for the user when the file
// cannot be counted.
class PageCounter
{
public:
    virtual ~PageCounter() = default;
    virtual int countPages(const QString& docxPath) = 0;
};

} // namespace printing
