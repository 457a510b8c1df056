/*
 * Runs an editing round of the achievements document in an external word processor. start loads
 * the stored document (or the bytes left over from a failed check, or the template), normalises
 * it, writes it into a fresh temporary folder and opens an editing session on it. While editing,
 * refreshStatistics hands the file's bytes to a Background object on a worker thread, which counts
 * characters and pages. Results come back queued and are dropped once m_generation has moved on.
 * When the word processor leaves the document, onDocumentLeft runs the full check in the
 * background: over the limits, the document is reopened; otherwise end() tears everything down and
 * documentReturned carries the padded bytes.
 */
#include "candidates/achievement_editing.h"

#include "candidates/achievement_document.h"
#include "core/app_error.h"
#include "core/error_handler.h"
#include "printing/editing_session.h"
#include "printing/libreoffice_session.h"
#include "printing/lok_page_counter.h"
#include "printing/ooxml_package.h"
#include "printing/page_counter.h"
#include "printing/report_lib.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace candidates {

// The page counter and its scratch folder, living in the background thread.
class AchievementEditing::Background : public QObject
{
public:
    // Only the factory and the folder are stored here; the counter is made later.
    Background(std::function<std::unique_ptr<printing::PageCounter>()> makeCounter, QString tempFolder)
        : m_makeCounter(std::move(makeCounter))
        , m_tempFolder(std::move(tempFolder))
    {
    }

    printing::PageCounter& counter()
    {
        // Created on first use, and counter() is only called from lambdas queued to the worker
        // thread, so the counter is made and used on that thread.
        if (!m_counter)
            m_counter = m_makeCounter();
        return *m_counter;
    }
    QString scratchFile()
    {
        // The scratch folder is made again when it does not exist yet or is no longer valid.
        if (!m_scratch || !m_scratch->isValid())
            m_scratch = std::make_unique<QTemporaryDir>(m_tempFolder + QStringLiteral("/qz-count-XXXXXX"));
        if (!m_scratch->isValid())
            throw core::AppError(QStringLiteral("无法创建临时文件夹：%1").arg(m_scratch->errorString()));
        // The same path is used for every count and overwritten each time.
        return m_scratch->filePath(QStringLiteral("count.docx"));
    }
    // Called from the destructor on the worker thread, so the counter is destroyed on the thread
    // that created it.
    void release()
    {
        m_counter.reset();
        m_scratch.reset();
    }

private:
    std::function<std::unique_ptr<printing::PageCounter>()> m_makeCounter;
    QString m_tempFolder;
    std::unique_ptr<printing::PageCounter> m_counter;
    std::unique_ptr<QTemporaryDir> m_scratch;
};

// An empty error means the check succeeded and `check` holds its result.
struct AchievementEditing::CheckOutcome
{
    AchievementCheck check;
    QString error;
};

namespace {

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened becomes an AppError naming the path in native form.
    if (!file.open(QIODevice::ReadOnly))
        throw core::AppError(QStringLiteral("找不到文件“%1”").arg(QDir::toNativeSeparators(path)));
    return file.readAll();
}

} // namespace

AchievementServices DesktopAchievementServices(const printing::LibreOfficeSetup& setup, const QString& tempFolder)
{
    AchievementServices services;
    // Each lambda copies setup and tempFolder, so the services do not depend on the caller's
    // objects.
    services.unavailableReason
        = [setup] { return setup.editingUnavailableReason(QProcessEnvironment::systemEnvironment()); };
    services.makeSession
        = [setup, tempFolder] { return std::make_unique<printing::LibreOfficeSession>(setup, tempFolder); };
    services.makePageCounter
        = [setup, tempFolder] { return std::make_unique<printing::LokPageCounter>(setup, tempFolder); };
    services.convertLegacy = printing::HeadlessLibreOfficeToDocx(setup, tempFolder);
    return services;
}

AchievementEditing::AchievementEditing(const core::CoreContext& context, AchievementServices services, QObject* parent)
    : QObject(parent)
    , m_context(context)
    , m_services(std::move(services))
{
    // Background gets no parent, which moveToThread requires; this object deletes it itself in the
    // destructor.
    m_background = new Background(m_services.makePageCounter, m_context.folders().tempFolder());
    m_background->moveToThread(&m_thread);
    m_thread.setObjectName(QStringLiteral("achievement counter"));
    m_thread.start();
}

AchievementEditing::~AchievementEditing()
{
    // The counter's helper process belongs to the background thread and ends there.
    QMetaObject::invokeMethod(
        m_background, [background = m_background] { background->release(); }, Qt::BlockingQueuedConnection);
    // The thread is stopped and waited for before the delete, so no queued lambda can still run
    // against Background.
    m_thread.quit();
    m_thread.wait();
    delete m_background;
    // Read before the session is reset, because it decides whether the folder is removed below.
    const bool open = m_session && m_session->isDocumentOpen();
    m_session.reset();
    // A document still open in the word processor keeps its folder: the user may be typing in it.
    if (!open && !m_folder.isEmpty())
        QDir(m_folder).removeRecursively();
}

bool AchievementEditing::isDocumentOpen() const
{
    return m_session && m_session->isDocumentOpen();
}

QString AchievementEditing::documentPath() const
{
    // With no working folder there is no document path.
    return m_folder.isEmpty() ? QString() : m_folder + QLatin1Char('/') + kAchievementFileName;
}

QByteArray AchievementEditing::templateDocument() const
{
    return printing::OpenTemplateDocument(
               printing::LoadPrintTemplate(m_context, kAchievementTemplate, printing::kWordTemplateExt),
               kAchievementTemplate)
        .toBytes();
}

void AchievementEditing::start(const QByteArray& stored)
{
    // Calls made while editing or checking are ignored.
    if (m_state != State::Idle)
        return;
    // The availability check is optional; a non-empty reason aborts before any file is touched.
    if (m_services.unavailableReason) {
        if (const QString reason = m_services.unavailableReason(); !reason.isEmpty())
            throw core::AppError(reason);
    }
    // A document whose check could not be finished last time is taken up again.
    const QByteArray& source = m_unsaved.isEmpty() ? stored : m_unsaved;
    // With nothing stored, editing starts from the print template.
    AchievementDocument document = source.isEmpty() ? AchievementDocument::fromDocx(templateDocument())
                                                    : AchievementDocument::fromStored(source, m_services.convertLegacy);
    document.normalise();
    openWorkingFolder(document.bytes());
    m_session = m_services.makeSession();
    // A change only sets the flag; the counting waits for refreshStatistics.
    connect(m_session.get(), &printing::EditingSession::changed, this, [this] { m_fileChanged = true; });
    connect(m_session.get(), &printing::EditingSession::closed, this,
            core::guarded(this, &AchievementEditing::onDocumentLeft));
    connect(m_session.get(), &printing::EditingSession::quit, this,
            core::guarded(this, &AchievementEditing::onDocumentLeft));
    connect(m_session.get(), &printing::EditingSession::failed, this,
            core::guarded(this, &AchievementEditing::onSessionFailed));
    // If the session fails to start, end() removes the folder and resets the state before the
    // error propagates.
    try {
        m_session->start(documentPath());
    } catch (...) {
        end();
        throw;
    }
    // Leftover bytes are cleared only once the session has started, so a failed start keeps them
    // for the next try.
    m_unsaved.clear();
    setState(State::Editing);
    // Marked changed so that this first refresh counts the opening document.
    m_fileChanged = true;
    refreshStatistics();
}

void AchievementEditing::openWorkingFolder(const QByteArray& document)
{
    QTemporaryDir folder(m_context.folders().tempFolder() + QStringLiteral("/qz-achievements-XXXXXX"));
    if (!folder.isValid())
        throw core::AppError(QStringLiteral("无法创建临时文件夹：%1").arg(folder.errorString()));
    // Auto-remove is off so the folder outlives the QTemporaryDir; end() or the destructor removes
    // it.
    folder.setAutoRemove(false);
    m_folder = folder.path();
    QFile file(documentPath());
    // A short write counts as a failure, and the half-made folder is removed before the error is
    // thrown.
    if (!file.open(QIODevice::WriteOnly) || file.write(document) != document.size()) {
        const QString error = file.errorString();
        file.close();
        QDir(m_folder).removeRecursively();
        m_folder.clear();
        throw core::AppError(QStringLiteral("无法写入临时文件：%1").arg(error));
    }
}

void AchievementEditing::refreshStatistics()
{
    // At most one count runs at a time, and only after a change.
    if (m_state != State::Editing || !m_fileChanged || m_counting)
        return;
    QByteArray edited;
    try {
        edited = readFile(documentPath());
    } catch (const core::Error&) {
        return; // being saved just now: the next refresh counts it
    }
    // The flag is cleared only once the file was read; changes that arrive during the count set it
    // again for the next refresh.
    m_fileChanged = false;
    m_counting = true;
    // The generation is captured now and compared when the result returns.
    const int generation = m_generation;
    // Runs on the worker thread with its own copy of the bytes.
    QMetaObject::invokeMethod(m_background, [this, background = m_background, edited, generation] {
        int characters = -1;
        int pages = -1;
        try {
            AchievementDocument document = AchievementDocument::fromDocx(edited);
            document.normalise();
            characters = document.characters();
            pages = document.countPages(background->counter(), background->scratchFile());
        } catch (const core::Error&) {
            // A file caught half-written or a counter out of order: the statistics wait for the next turn.
        }
        // Queued back to this object's thread, where the flags may safely be touched.
        QMetaObject::invokeMethod(this, [this, characters, pages, generation] {
            m_counting = false;
            // m_counting is cleared even for a stale or failed count; pages of -1 mark a failure,
            // which is not reported.
            if (generation == m_generation && pages > 0)
                Q_EMIT statisticsCounted(characters, pages);
        });
    });
}

void AchievementEditing::onDocumentLeft()
{
    if (m_state != State::Editing)
        return;
    QByteArray edited;
    try {
        edited = readFile(documentPath());
        // Parsed only to check the file is readable; the result is discarded.
        AchievementDocument::fromDocx(edited);
    } catch (const core::Error& error) {
        end();
        Q_EMIT editingFailed(
            QStringLiteral("无法读取编辑后的“主要成就和贡献”文档（%1），已保存的文档没有改变。").arg(error.message()));
        return;
    }
    // The bump also rejects any statistics count still running in the background.
    ++m_generation; // statistics counted before this point no longer apply
    setState(State::Checking);
    QMetaObject::invokeMethod(m_background, [this, background = m_background, edited] {
        CheckOutcome outcome;
        try {
            outcome.check = CheckAchievementDocument(edited, background->counter(), background->scratchFile());
        } catch (const core::Error& error) {
            outcome.error = error.message();
        }
        // The outcome and the bytes are copied back to this object's thread.
        QMetaObject::invokeMethod(this, [this, outcome, edited] {
            if (outcome.error.isEmpty())
                onChecked(outcome);
            else
                onCountFailed(outcome.error, edited);
        });
    });
}

// The document is sound but could not be measured: it is kept for the next start, not lost.
void AchievementEditing::onCountFailed(const QString& message, const QByteArray& edited)
{
    end();
    // Set after end(), which does not touch m_unsaved, so the next start takes up these bytes.
    m_unsaved = edited;
    Q_EMIT editingFailed(QStringLiteral("%1\n文档尚未保存；再次单击编辑按钮可继续编辑刚才的文档。").arg(message));
}

void AchievementEditing::onChecked(const CheckOutcome& outcome)
{
    const AchievementCheck& check = outcome.check;
    if (!check.withinLimits()) {
        try {
            // The normalised but unpadded version replaces the user's file before it is reopened.
            printing::saveBytesToFile(documentPath(), check.document);
        } catch (const core::Error&) {
            // The user's own file stays; it is opened again as it is.
        }
        // Back to Editing before the signal, so its handlers already see the editing state.
        setState(State::Editing);
        Q_EMIT limitsExceeded(check.pages, check.characters); // the user reads why before it opens again
        m_session->reopen();
        return;
    }
    // Torn down before the signal, so its receivers see the Idle state.
    end();
    Q_EMIT documentReturned(check.document, check.characters, check.pages);
}

void AchievementEditing::onSessionFailed(const QString& message)
{
    // A failure reported after the round has ended is ignored.
    if (m_state == State::Idle)
        return;
    end();
    Q_EMIT editingFailed(message);
}

void AchievementEditing::end()
{
    if (m_session) {
        m_session->finish();
        // Released and deleted later, because the session may be in the middle of emitting the
        // signal that led here.
        m_session.release()->deleteLater(); // it may be reporting right now
    }
    if (!m_folder.isEmpty())
        QDir(m_folder).removeRecursively();
    m_folder.clear();
    m_fileChanged = false;
    // In-flight counts and checks from this round no longer match and are dropped.
    ++m_generation;
    setState(State::Idle);
}

void AchievementEditing::setState(State state)
{
    // No signal is emitted when the state does not change.
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged();
}

} // namespace candidates
