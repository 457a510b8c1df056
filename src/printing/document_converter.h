#pragma once

#include "printing/libreoffice_setup.h"

#include <QByteArray>
#include <QString>

namespace printing {

// Turns a document file into another format (a legacy .doc or RTF into .docx, a .docx or .xlsx
// into PDF). Failures throw core::AppError with a text for the user.
class DocumentConverter
{
public:
    virtual ~DocumentConverter() = default;

    // Converts `input` to `format` (an extension without the dot: "docx", "pdf", ...) and writes
    // the result into `outputFolder` under the input's base name; returns the result's path.
    virtual QString convert(const QString& input, const QString& format, const QString& outputFolder) = 0;
};

// LibreOffice run headless, one conversion per run: a private profile in a private temporary
// folder (so a running LibreOffice of the user is neither used nor disturbed), the program's
// fontconfig file, its own process group, killed as a whole when it takes longer than the timeout.
// Word 97-2003 and RTF input is read with its own import filter named, so that damaged bytes are
// refused rather than taken as plain text.
class LibreOfficeConverter : public DocumentConverter
{
public:
    // LibreOffice as installed, with the fontconfig file next to the running program.
    LibreOfficeConverter();
    explicit LibreOfficeConverter(LibreOfficeSetup setup, int timeoutMs = 120000);

    QString convert(const QString& input, const QString& format, const QString& outputFolder) override;

    // Whether LibreOffice can be started.
    bool available() const;

    // The Debian package to install for converting a file of this extension.
    static QString PackageFor(const QString& inputExtension);

private:
    LibreOfficeSetup m_setup;
    int m_timeoutMs;
};

// What a stored document is, recognised by its bytes (whatever name it was stored under).
enum class StoredDocumentKind { Empty, Docx, LegacyWord, Rtf, Unknown };
StoredDocumentKind RecogniseDocument(const QByteArray& bytes);
// The usual extension of the kind ("docx", "doc", "rtf"); empty for Empty and Unknown.
QString ExtensionOf(StoredDocumentKind kind);

// The stored bytes of a legacy document (LegacyWord or Rtf) as a .docx, converted in a private
// folder under `tempFolder` that is removed afterwards. Throws core::AppError.
QByteArray ConvertToDocx(DocumentConverter& converter, const QByteArray& bytes, StoredDocumentKind kind,
                         const QString& tempFolder);

} // namespace printing
