/*
 * Implements the lock with flock on a descriptor kept in m_fd. tryLock opens a file and takes an
 * exclusive non-blocking lock on it. release, also run by the destructor, closes the descriptor,
 * which drops the lock.
 */
#include "core/instance_lock.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace core {

namespace {

int openForLocking(const QString& lockPath, const QString& databasePath)
{
    const QByteArray lock = QFile::encodeName(lockPath);
    // The lock file is created or opened read-write, else opened read-only, else the database file
    // is used; -1 only when all three fail.
    int fd = ::open(lock.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        fd = ::open(lock.constData(), O_RDONLY | O_CLOEXEC); // flock does not need write access
    if (fd < 0)
        fd = ::open(QFile::encodeName(databasePath).constData(), O_RDONLY | O_CLOEXEC);
    return fd;
}

} // namespace

InstanceLock::InstanceLock(const QString& databasePath)
    : m_databasePath(databasePath)
{
}

InstanceLock::~InstanceLock()
{
    release();
}

QString InstanceLock::lockFilePath(const QString& databasePath)
{
    return databasePath + QStringLiteral(".lock");
}

InstanceLock::Status InstanceLock::tryLock()
{
    // Holding already returns at once; a second flock through a fresh descriptor in this process
    // would conflict with the held one.
    if (isHeld())
        return Status::Acquired;
    const int fd = openForLocking(lockFilePath(m_databasePath), m_databasePath);
    if (fd < 0)
        return Status::Unavailable;
    int rc = 0;
    do {
        // Retried while a signal interrupts it; LOCK_NB makes a held lock fail at once with
        // EWOULDBLOCK instead of waiting.
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // errno is read before close can change it.
        const bool busy = errno == EWOULDBLOCK;
        ::close(fd);
        return busy ? Status::HeldElsewhere : Status::Unavailable;
    }
    m_fd = fd;
    return Status::Acquired;
}

void InstanceLock::release()
{
    if (m_fd < 0)
        return;
    ::close(m_fd); // closing the descriptor releases the lock
    m_fd = -1;
}

} // namespace core
