/*
 * Exports a print as a PDF in two phases. start makes the document synchronously with a context
 * whose presenter is an unseen ScriptedPresenter, then converts it on a QThread. Finished,
 * connected to the thread's finished signal, disposes of the thread and then either presents the
 * PDF or reports the error. A non-null m_thread is the running state, and m_result is shared with
 * the thread so that it writes its outcome without touching this object.
 */
#include "printing/ui/pdf_export.h"

#include "app/message_box.h"
#include "core/error.h"
#include "data/global_data.h"
#include "printing/document_presenter.h"
#include "widgets/error_handler.h"

#include <QProgressBar>
#include <QThread>

namespace printing {

PdfExport::PdfExport(QProgressBar* indicator, QObject* parent)
    : QObject(parent)
    , m_indicator(indicator)
    , m_available([this] { return m_libreOffice.available(); })
{
    if (m_indicator) {
        m_indicator->setRange(0, 0); // busy: LibreOffice tells nothing of its progress
        m_indicator->setTextVisible(false);
        m_indicator->hide();
    }
}

PdfExport::~PdfExport()
{
    // m_libreOffice is a member the thread may be using, so a running thread is joined before the
    // members are destroyed.
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

void PdfExport::setConverter(DocumentConverter* converter, std::function<bool()> available)
{
    m_converter = converter;
    m_available = std::move(available);
}

bool PdfExport::running() const
{
    return m_thread != nullptr;
}

void PdfExport::start(const QString& extension, const MakeDocument& makeDocument)
{
    // A second start during a conversion is ignored.
    if (running())
        return;
    if (!m_available()) {
        app::MessageBox::error(QStringLiteral("没有找到 LibreOffice，无法导出PDF，请安装软件包 %1。")
                                   .arg(LibreOfficeConverter::PackageFor(extension)));
        return;
    }
    // The document is made as the print makes it, on this thread (it reads the database), but kept
    // from the user: what is shown is the PDF.
    const core::CoreContext& context = data::GlobalData()->context();
    ScriptedPresenter unseen;
    // The connection, settings and folders are the application's, but with the unseen presenter,
    // so the document is saved without being shown.
    const core::CoreContext quiet(context.connection(), context.settings(), context.folders(), unseen);
    const PrintOutcome outcome = makeDocument(quiet);
    if (!outcome.succeeded()) {
        // With an empty caption the message box uses its own default caption.
        if (outcome.errorCaption.isEmpty())
            app::MessageBox::error(outcome.errorText);
        else
            app::MessageBox::error(outcome.errorText, outcome.errorCaption);
        return;
    }

    auto result = std::make_shared<Result>();
    // The thread fills this block and Finished reads it; each holds its own reference.
    m_result = result;
    DocumentConverter* converter = m_converter;
    const QString input = outcome.outputPath;
    const QString folder = context.folders().workFolder();
    // Only copies and the shared result enter the thread. Every exception becomes errorText, so
    // none escapes the thread.
    m_thread = QThread::create([converter, input, folder, result] {
        try {
            result->pdfPath = converter->convert(input, QStringLiteral("pdf"), folder);
        } catch (const core::Error& error) {
            result->errorText = error.message();
        } catch (const std::exception& error) {
            result->errorText = QString::fromLocal8Bit(error.what());
        } catch (...) {
            result->errorText = QStringLiteral("导出PDF失败。");
        }
    });
    connect(m_thread, &QThread::finished, this, widgets::guarded(this, &PdfExport::Finished));
    if (m_indicator)
        m_indicator->show();
    Q_EMIT runningChanged(true);
    m_thread->start();
}

void PdfExport::Finished()
{
    // wait() ensures the thread has fully ended before it is deleted and the running state clears.
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    const std::shared_ptr<Result> result = std::move(m_result);
    if (m_indicator)
        m_indicator->hide();
    Q_EMIT runningChanged(false);
    // An empty errorText means success; the PDF is then presented through the global context's
    // presenter, so the user sees it.
    if (!result->errorText.isEmpty()) {
        app::MessageBox::error(result->errorText);
        return;
    }
    data::GlobalData()->context().presenter().present(result->pdfPath);
}

} // namespace printing
