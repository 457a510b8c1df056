#pragma once

#include "printing/editing_session.h"
#include "printing/libreoffice_setup.h"

#include <QDateTime>
#include <QTimer>
#include <QVector>

#include <sys/types.h>

namespace printing {

// A document edited in LibreOffice Writer on the user's desktop.
//
// Writer runs as "soffice --writer --norestore --nologo" in a process group of its own, with the
// program's fontconfig file and a private profile (made for the session in the temporary folder),
// so that it is a LibreOffice of its own and never one the user already runs. The session watches
// LibreOffice's lock file next to the document: it appears when the document is open and
// disappears when the user closes it; the process ending is the user quitting. Reopening while
// Writer still runs hands the file to the running instance. Neither finishing nor destroying the
// session ends Writer: once it ends by itself, its profile is removed.
class LibreOfficeSession : public EditingSession
{
    Q_OBJECT
public:
    LibreOfficeSession(LibreOfficeSetup setup, QString tempFolder, QObject* parent = nullptr);
    ~LibreOfficeSession() override;

    void start(const QString& documentPath) override;
    void reopen() override;
    void finish() override;
    bool isDocumentOpen() const override { return m_watching; }

    // LibreOffice's lock file of a document: ".~lock." + file name + "#" in the same folder.
    static QString lockFileOf(const QString& documentPath);

private:
    void launch();
    void poll();
    void reapEnded();
    void noteFileChanges();
    void stopWatching();

    LibreOfficeSetup m_setup;
    QString m_tempFolder;
    QString m_profile;
    QString m_path;
    QVector<pid_t> m_processes;
    QTimer m_poll;
    bool m_watching = false;
    bool m_lockSeen = false;
    QDateTime m_lastModified;
    qint64 m_lastSize = -1;
};

} // namespace printing
