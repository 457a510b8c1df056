#pragma once

#include <QString>

namespace core {

// Makes sure that one program at a time works on a database: an advisory lock (flock) on the file
// "<database>.lock" beside it, held until the object is destroyed. The operating system releases
// it when the process ends in any way, so a killed program never blocks the next start. The lock
// file is left in place: removing it would let two processes lock two different files.
//
// When the folder is read-only and holds no lock file, the database file itself is locked (the
// engine's own locks on it are of another kind and do not meet this one).
class InstanceLock
{
public:
    enum class Status {
        Acquired, // this process holds the lock now
        HeldElsewhere, // another process works on the database
        Unavailable, // neither the lock file nor the database could be opened: nothing to guard
    };

    explicit InstanceLock(const QString& databasePath);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    Status tryLock();
    bool isHeld() const { return m_fd >= 0; }
    void release();

    static QString lockFilePath(const QString& databasePath);

private:
    QString m_databasePath;
    int m_fd = -1;
};

} // namespace core
