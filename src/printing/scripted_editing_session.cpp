/*
 * A scripted word processor for tests. start, reopen and finish record their name, also in the
 * external log when one is set, and track whether the document counts as open. start and reopen
 * keep the file's bytes. The test-driven methods write the file or end the session and emit the
 * matching signal.
 */
#include "printing/scripted_editing_session.h"

#include <QFile>

namespace printing {

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // An unreadable file gives empty bytes rather than an error.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void ScriptedEditingSession::record(const QString& call)
{
    m_calls << call;
    if (m_log)
        *m_log << call;
}

void ScriptedEditingSession::start(const QString& documentPath)
{
    record(QStringLiteral("start"));
    m_path = documentPath;
    m_opened = readAll(documentPath);
    m_open = true;
}

void ScriptedEditingSession::reopen()
{
    record(QStringLiteral("reopen"));
    m_opened = readAll(m_path);
    m_open = true;
}

void ScriptedEditingSession::finish()
{
    record(QStringLiteral("finish"));
    m_open = false;
}

void ScriptedEditingSession::userSaves(const QByteArray& bytes)
{
    QFile file(m_path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
    // changed is emitted even when the file could not be opened for writing.
    Q_EMIT changed();
}

void ScriptedEditingSession::userCloses()
{
    m_open = false;
    Q_EMIT closed();
}

void ScriptedEditingSession::userQuits()
{
    m_open = false;
    Q_EMIT quit();
}

void ScriptedEditingSession::crashes()
{
    m_open = false;
    Q_EMIT quit();
}

void ScriptedEditingSession::failsToStart(const QString& message)
{
    m_open = false;
    Q_EMIT failed(message);
}

} // namespace printing
