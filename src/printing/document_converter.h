#pragma once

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
// folder (so a running LibreOffice of the user is neither used nor disturbed), our fontconfig
// file, its own process group, killed as a whole when it takes longer than the timeout.
class LibreOfficeConverter : public DocumentConverter
{
public:
    // `fontConfigFile` may be empty (the system's font configuration is used then).
    explicit LibreOfficeConverter(QString fontConfigFile = ProgramFontConfigFile(), int timeoutMs = 120000,
                                  QString program = QStringLiteral("soffice"));

    QString convert(const QString& input, const QString& format, const QString& outputFolder) override;

    // Whether the program can be found on the search path.
    bool available() const;

    // The fontconfig file that is installed next to the program; empty when it is not there.
    static QString ProgramFontConfigFile();
    // The Debian package to install for converting a file of this extension.
    static QString PackageFor(const QString& inputExtension);

private:
    QString m_fontConfigFile;
    int m_timeoutMs;
    QString m_program;
};

// What a stored document is, recognised by its bytes (whatever name it was stored under).
enum class StoredDocumentKind { Empty, Docx, LegacyWord, Rtf, Unknown };
StoredDocumentKind RecogniseDocument(const QByteArray& bytes);
// The usual extension of the kind ("docx", "doc", "rtf"); empty for Empty and Unknown.
QString ExtensionOf(StoredDocumentKind kind);

} // namespace printing
