#pragma once

#include "core/core_context.h"
#include "printing/document_converter.h"
#include "printing/report_lib.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QProgressBar;
class QThread;

namespace printing {

// "导出PDF" of a print page: makes the print's document without showing it, converts it to a PDF
// beside it in the work folder on a thread of its own (the page stays usable meanwhile, a busy
// indicator shows the work), then shows the PDF. Failures come back to the page as message boxes.
class PdfExport : public QObject
{
    Q_OBJECT
public:
    // Makes the document with the context handed in and names the saved file in its outcome.
    using MakeDocument = std::function<PrintOutcome(const core::CoreContext& context)>;

    // `indicator` is shown while a conversion runs.
    PdfExport(QProgressBar* indicator, QObject* parent);
    // Waits for a running conversion: it uses the converter the page owns.
    ~PdfExport() override;

    // The converter to use and whether it can run here (LibreOffice as installed by default).
    void setConverter(DocumentConverter* converter, std::function<bool()> available);
    bool running() const;

    // `extension` is that of the document the print makes ("docx", "xlsx"): it names the package
    // to install when the converter is missing.
    void start(const QString& extension, const MakeDocument& makeDocument);

Q_SIGNALS:
    void runningChanged(bool running);

private:
    struct Result
    {
        QString pdfPath;
        QString errorText;
    };
    void Finished();

    QPointer<QProgressBar> m_indicator;
    LibreOfficeConverter m_libreOffice;
    DocumentConverter* m_converter = &m_libreOffice;
    std::function<bool()> m_available;
    QThread* m_thread = nullptr;
    std::shared_ptr<Result> m_result;
};

} // namespace printing
