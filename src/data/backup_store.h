#pragma once

#include <QDateTime>
#include <QString>
#include <QVector>

#include <functional>
#include <optional>

namespace db {
class Connection;
}

namespace data {

// Why a backup was taken: the step that was about to remove or replace stored data, or a backup
// the user asked for.
enum class BackupStep { Manual, Clear, Import, Restore };

// The step's name in a backup's file name, and the text the user reads.
QString backupStepKey(BackupStep step);
QString backupStepText(BackupStep step);

struct BackupInfo
{
    QString filePath;
    QDateTime time;
    BackupStep step = BackupStep::Manual;
    // Live candidates in the backup; none when the file cannot be read.
    std::optional<int> candidates;
};

// Copies of the working database in a folder of their own ("backups" beside the working
// database), each a protected database file like the working one, named with its time and step
// ("20261211-191455-123_clear.mdb"). A copy is taken before every step that removes or replaces
// stored data; when it cannot be written, create() throws and the step must not run.
//
// Kept: the last 20 copies, and the newest copy of each of the last 30 days.
class BackupStore
{
public:
    static constexpr int kKeepLast = 20;
    static constexpr int kKeepDays = 30;
    using Clock = std::function<QDateTime()>;

    // The backups of the database open on `working`, in `folder` (by default beside it).
    explicit BackupStore(db::Connection& working);
    BackupStore(db::Connection& working, QString folder, Clock now = {});

    static QString folderBeside(const db::Connection& working);
    const QString& folder() const { return m_folder; }

    // Newest first.
    QVector<BackupInfo> list() const;

    // Copies the working database into a new backup, then prunes. Throws core::AppError (the
    // working database unchanged) when the copy cannot be written.
    BackupInfo create(BackupStep step);

    // Replaces the working database's content with the backup `filePath`: the backup must be a
    // database of this program that passes the engine's integrity check, and the current content
    // is backed up first. Throws and changes nothing when either fails.
    void restore(const QString& filePath);

private:
    BackupInfo write(BackupStep step);
    // Newest first, without opening the files.
    QVector<BackupInfo> scan() const;
    void prune();
    QDateTime now() const;

    db::Connection& m_working;
    QString m_folder;
    Clock m_now;
};

} // namespace data
