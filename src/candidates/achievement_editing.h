#pragma once

#include "core/core_context.h"
#include "printing/legacy_conversion.h"
#include "printing/libreoffice_setup.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QThread>

#include <functional>
#include <memory>

namespace printing {
class EditingSession;
class PageCounter;
} // namespace printing

namespace candidates {

// What editing the main-achievements document needs from outside: the word processor, the page
// counter (made and used in a background thread) and the conversion of older stored files.
struct AchievementServices
{
    // Empty when editing can start here; otherwise the message that tells what is missing.
    std::function<QString()> unavailableReason;
    std::function<std::unique_ptr<printing::EditingSession>()> makeSession;
    std::function<std::unique_ptr<printing::PageCounter>()> makePageCounter;
    printing::ToDocxConversion convertLegacy;
};

// LibreOffice on the user's desktop: Writer for editing, the LibreOfficeKit page counter and the
// headless conversion, their scratch folders in `tempFolder`.
AchievementServices DesktopAchievementServices(const printing::LibreOfficeSetup& setup, const QString& tempFolder);

// One edit of the main-achievements document in the word processor, from start to the bytes
// to store.
//
// start() writes the document to edit (the stored one, else the template "提名书主要成就",
// normalised) into a private working folder as "主要成就和贡献.docx" and opens it. While the user
// edits, refreshStatistics() counts a normalised copy in the background when the file changed.
// When the user closes the document or quits the word processor, the file is checked in the
// background: over 4 pages or 3000 characters it is written back normalised and opened again
// (limitsExceeded); within the limits it is padded to exactly 4 pages and handed over
// (documentReturned) and the working folder is removed. A file that is missing or no Word
// document, or a word processor that fails, ends the edit with editingFailed: nothing is handed
// over. When the pages cannot be counted the edit ends too, and the next start takes up the
// edited document instead of the stored one. Counting never blocks the caller's thread.
class AchievementEditing : public QObject
{
    Q_OBJECT
public:
    enum class State { Idle, Editing, Checking };

    AchievementEditing(const core::CoreContext& context, AchievementServices services, QObject* parent = nullptr);
    ~AchievementEditing() override;

    State state() const { return m_state; }
    bool isIdle() const { return m_state == State::Idle; }
    // The document is open in the word processor.
    bool isDocumentOpen() const;
    QString documentPath() const;

    // Starts editing `stored` (empty: the template). Throws core::AppError and stays idle when
    // the word processor is not available, there is no template, the stored bytes cannot be read
    // or the working folder cannot be made.
    void start(const QByteArray& stored);
    // Counts the working file in the background when it changed since the last count.
    void refreshStatistics();

Q_SIGNALS:
    void stateChanged();
    void statisticsCounted(int characters, int pages);
    void limitsExceeded(int pages, int characters);
    void documentReturned(const QByteArray& document, int characters, int pages);
    void editingFailed(const QString& message);

private:
    class Background;
    struct CheckOutcome;

    QByteArray templateDocument() const;
    void openWorkingFolder(const QByteArray& document);
    void countStatistics();
    void onDocumentLeft();
    void onSessionFailed(const QString& message);
    void onChecked(const CheckOutcome& outcome);
    void onCountFailed(const QString& message, const QByteArray& edited);
    void end();
    void setState(State state);

    core::CoreContext m_context;
    AchievementServices m_services;
    State m_state = State::Idle;
    QString m_folder;
    std::unique_ptr<printing::EditingSession> m_session;
    QByteArray m_unsaved;
    bool m_fileChanged = false;
    bool m_counting = false;
    int m_generation = 0;
    QThread m_thread;
    Background* m_background = nullptr;
};

} // namespace candidates
