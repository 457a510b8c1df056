/*
 * Runs LibreOffice Writer on one document and turns what its processes and its lock file do into
 * the session's signals. start makes a private profile once; reopen then clears a stale lock file,
 * records the file's current state and launches soffice through spawnInOwnGroup. Each launch adds
 * a pid to m_processes and starts the 500 ms poll, and each poll reaps ended processes, reports
 * saves through changed and follows the lock file to decide between closed, quit and failed.
 * Processes still running when the session is destroyed pass, with the profile folder, to
 * Leftovers, which deletes the folder once they have all ended.
 */
#include "printing/libreoffice_session.h"

#include "core/app_error.h"
#include "core/error_handler.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace printing {

namespace {

// Interval of the session's poll timer: a save, a lock file appearing or going, or Writer exiting
// is noticed up to this long after it happens.
constexpr int kPollMs = 500;

// Starts `arguments` in a new process group, its output discarded. Returns the process id or -1.
pid_t spawnInOwnGroup(const QStringList& arguments, const QProcessEnvironment& environment)
{
    // The byte arrays own the strings that argv points into, so they must outlive the posix_spawn
    // call below; argv ends with a null pointer as exec requires.
    std::vector<QByteArray> argumentBytes;
    for (const QString& argument : arguments)
        argumentBytes.push_back(QFile::encodeName(argument));
    std::vector<char*> argv;
    for (QByteArray& argument : argumentBytes)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    // Environment entries arrive as KEY=VALUE strings and are encoded with the local 8-bit
    // encoding, while arguments use the file-name encoding.
    std::vector<QByteArray> environmentBytes;
    for (const QString& entry : environment.toStringList())
        environmentBytes.push_back(entry.toLocal8Bit());
    std::vector<char*> envp;
    for (QByteArray& entry : environmentBytes)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard input and both outputs go to /dev/null, so Writer neither reads this program's
    // input nor writes into its terminal.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // The child starts with no blocked signals and with SIGPIPE and SIGCHLD at their default
    // action, whatever mask or dispositions this process has set.
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // Group 0 together with POSIX_SPAWN_SETPGROUP puts the child in a new group whose id is its
    // own pid, so signals sent to this program's process group do not reach Writer.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    // posix_spawn takes argv.front() as a path without searching PATH, and reports failure through
    // its return value rather than errno.
    const int error = posix_spawn(&pid, argv.front(), &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

// True once pid has ended and this call reaped it, or when it is no longer a child of this process
// (ECHILD); a running child gives 0 under WNOHANG and is kept, as is any other error.
bool hasEnded(pid_t pid)
{
    int status = 0;
    const pid_t result = waitpid(pid, &status, WNOHANG);
    return result == pid || (result < 0 && errno == ECHILD);
}

// LibreOffice instances that outlived their session: reaped once they end, then their profile is
// removed. Lives as long as the application.
class Leftovers : public QObject
{
public:
    // Takes over the still-running pids and their profile folder; without an application object
    // nothing is tracked and the folder stays on disk.
    static void adopt(const QVector<pid_t>& processes, const QString& profile)
    {
        if (!QCoreApplication::instance()) {
            return; // no event loop to wait in: the profile stays
        }
        // Created once on the first adoption and deleted with the application object, its parent;
        // the timer then sweeps every 2 seconds.
        static Leftovers* leftovers = new Leftovers(QCoreApplication::instance());
        leftovers->m_entries.push_back({processes, profile});
        if (!leftovers->m_timer.isActive())
            leftovers->m_timer.start(2000);
    }

private:
    explicit Leftovers(QObject* parent)
        : QObject(parent)
    {
        connect(&m_timer, &QTimer::timeout, this, core::guarded(this, &Leftovers::sweep));
    }
    // Drops ended processes from each entry; an entry left with none has its profile deleted and
    // is erased, erase returning the next element so the loop does not advance past it.
    void sweep()
    {
        for (auto entry = m_entries.begin(); entry != m_entries.end();) {
            entry->processes.removeIf(hasEnded);
            if (entry->processes.isEmpty()) {
                QDir(entry->profile).removeRecursively();
                entry = m_entries.erase(entry);
            } else {
                ++entry;
            }
        }
        // Stops the timer once nothing is left; the next adopt restarts it.
        if (m_entries.empty())
            m_timer.stop();
    }

    // One adopted session: the Writer pids still running and the profile folder they use.
    struct Entry
    {
        QVector<pid_t> processes;
        QString profile;
    };
    std::vector<Entry> m_entries;
    QTimer m_timer;
};

} // namespace

// The poll timer is only configured here; launch starts it and stopWatching stops it.
LibreOfficeSession::LibreOfficeSession(LibreOfficeSetup setup, QString tempFolder, QObject* parent)
    : EditingSession(parent)
    , m_setup(std::move(setup))
    , m_tempFolder(std::move(tempFolder))
{
    m_poll.setInterval(kPollMs);
    connect(&m_poll, &QTimer::timeout, this, core::guarded(this, &LibreOfficeSession::poll));
}

// Reaping first means only living processes are handed over. With none left the profile is removed
// at once; a session that never started has an empty m_profile and removes nothing.
LibreOfficeSession::~LibreOfficeSession()
{
    reapEnded();
    if (!m_processes.isEmpty())
        Leftovers::adopt(m_processes, m_profile);
    else if (!m_profile.isEmpty())
        QDir(m_profile).removeRecursively();
}

// Example: /tmp/x/form.docx gives /tmp/x/.~lock.form.docx#.
QString LibreOfficeSession::lockFileOf(const QString& documentPath)
{
    const QFileInfo document(documentPath);
    return document.absolutePath() + QStringLiteral("/.~lock.") + document.fileName() + QLatin1Char('#');
}

// The profile is made only on the first start, so later starts and reopens reuse it.
// setAutoRemove(false) keeps the folder when the QTemporaryDir goes out of scope; from then on the
// destructor or Leftovers removes it. Creating or preparing it throws core::AppError on failure.
void LibreOfficeSession::start(const QString& documentPath)
{
    m_path = documentPath;
    if (m_profile.isEmpty()) {
        QTemporaryDir profile(m_tempFolder + QStringLiteral("/qz-writer-XXXXXX"));
        if (!profile.isValid())
            throw core::AppError(QStringLiteral("无法创建临时文件夹：%1").arg(profile.errorString()));
        profile.setAutoRemove(false);
        m_profile = profile.path();
        LibreOfficeSetup::prepareProfile(m_profile);
    }
    reopen();
}

// The lock file is deleted only when no Writer launched by this session still runs, since a
// running one may hold the document open. Clearing m_lockSeen restarts the open/closed tracking
// for this launch, and noteFileChanges records the file's present time and size as the baseline
// for changed.
void LibreOfficeSession::reopen()
{
    reapEnded();
    if (m_processes.isEmpty())
        QFile::remove(lockFileOf(m_path)); // left by a Writer that crashed; it would ask about it
    m_lockSeen = false;
    noteFileChanges();
    launch();
}

void LibreOfficeSession::launch()
{
    const pid_t pid
        = spawnInOwnGroup({m_setup.soffice(), QStringLiteral("--writer"), QStringLiteral("--norestore"),
                           QStringLiteral("--nologo"), LibreOfficeSetup::profileArgument(m_profile), m_path},
                          m_setup.environment());
    // When spawning fails no pid is added and the poll is not started, so m_watching keeps
    // whatever value it had.
    if (pid < 0) {
        // Reported from the event loop, like every other outcome of the session.
        QTimer::singleShot(
            0, this, [this] { Q_EMIT failed(QStringLiteral("无法启动文字处理程序“%1”。").arg(m_setup.soffice())); });
        return;
    }
    m_processes << pid;
    // m_watching is what isDocumentOpen reports and what lets noteFileChanges emit changed.
    m_watching = true;
    m_poll.start();
}

// Only stops watching; Writer keeps running, and the destructor decides what happens to the
// profile.
void LibreOfficeSession::finish()
{
    stopWatching();
}

void LibreOfficeSession::stopWatching()
{
    m_watching = false;
    m_poll.stop();
}

void LibreOfficeSession::reapEnded()
{
    m_processes.removeIf(hasEnded);
}

// A missing file is recorded as a null time and size -1, so a file appearing or vanishing also
// counts as a change. Example: 1200 bytes last time and 1350 bytes now, with the same time, is a
// change.
void LibreOfficeSession::noteFileChanges()
{
    const QFileInfo file(m_path);
    const QDateTime modified = file.exists() ? file.lastModified() : QDateTime();
    const qint64 size = file.exists() ? file.size() : -1;
    const bool changedSinceLast = modified != m_lastModified || size != m_lastSize;
    m_lastModified = modified;
    m_lastSize = size;
    if (changedSinceLast && m_watching)
        Q_EMIT changed();
}

// Reaping before the lock check lets a process that ended since the last tick count as ended now,
// and noteFileChanges runs before the lock check, so a save made in the same tick is reported
// before closed or quit.
void LibreOfficeSession::poll()
{
    reapEnded();
    noteFileChanges();
    const bool locked = QFileInfo::exists(lockFileOf(m_path));
    if (m_processes.isEmpty()) {
        // Writer ended (a lock file left behind is a crash's): the user quit after the document
        // was shown, or Writer gave up before showing it.
        const bool opened = m_lockSeen || locked;
        stopWatching();
        if (opened)
            Q_EMIT quit();
        else
            Q_EMIT failed(QStringLiteral("文字处理程序 LibreOffice Writer 没有打开文档就退出了。"));
    } else if (locked) {
        // While Writer runs, one sighting of the lock marks the document as opened.
        m_lockSeen = true;
    } else if (m_lockSeen) {
        // Writer still runs but the lock seen earlier is gone: the document was closed without
        // quitting Writer.
        stopWatching();
        Q_EMIT closed();
    }
}

} // namespace printing
