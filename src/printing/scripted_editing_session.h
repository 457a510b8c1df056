#pragma once

#include "printing/editing_session.h"

#include <QByteArray>
#include <QStringList>

namespace printing {

// A word processor played by a test: the test writes the file as the user would save it and
// reports the user's close, quit or a crash; the session records what the program asked of it.
class ScriptedEditingSession : public EditingSession
{
    Q_OBJECT
public:
    using EditingSession::EditingSession;

    void start(const QString& documentPath) override;
    void reopen() override;
    void finish() override;
    bool isDocumentOpen() const override { return m_open; }

    // What the program asked: "start", "reopen", "finish", in order. A test that outlives the
    // session (the program deletes it once the edit ends) gives it a log of its own.
    const QStringList& calls() const { return m_calls; }
    void setCallLog(QStringList* log) { m_log = log; }
    const QString& documentPath() const { return m_path; }
    // The file as it was when the word processor was last started or reopened on it.
    const QByteArray& openedBytes() const { return m_opened; }

    // The user saves `bytes` (changed), closes the document (closed) or quits (quit).
    void userSaves(const QByteArray& bytes);
    void userCloses();
    void userQuits();
    // The word processor ends without a word: the file stays as it is.
    void crashes();
    void failsToStart(const QString& message);

private:
    void record(const QString& call);

    QStringList m_calls;
    QStringList* m_log = nullptr;
    QString m_path;
    QByteArray m_opened;
    bool m_open = false;
};

} // namespace printing
