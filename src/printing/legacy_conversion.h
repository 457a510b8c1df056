#pragma once

#include "printing/libreoffice_setup.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace printing {

// Turns the bytes of an older word-processor file (a Word 97-2003 .doc, an RTF file) into a .docx.
// `extension` names the kind: ".doc" or ".rtf". Throws core::AppError with a text for the user.
// Injected where it is used, so that one converter serves the whole program.
using ToDocxConversion = std::function<QByteArray(const QByteArray& bytes, const QString& extension)>;

// The conversion by LibreOffice without a window ("soffice --headless --convert-to docx"), in a
// private folder with a profile of its own under `tempFolder`; at most `timeoutMs` long.
ToDocxConversion HeadlessLibreOfficeToDocx(LibreOfficeSetup setup, QString tempFolder, int timeoutMs = 120000);

} // namespace printing
