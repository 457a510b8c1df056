/*
 * Keeps dated copies of the working database in a folder and restores one of them over it. Each
 * copy's time and step are stored only in its file name, so scan() rebuilds the list from names
 * without opening the files, while list() also opens each file read-only to count its live
 * candidates. create() and restore() both go through write(), which copies the working database
 * under a temporary name and renames it when done. Each then calls prune(), which deletes the
 * copies that the keep rules no longer cover.
 */
#include "data/backup_store.h"

#include "core/app_error.h"
#include "data/schema.h"
#include "db/connection.h"
#include "db/db_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace data {

namespace {

const QString kTimeFormat = QStringLiteral("yyyyMMdd-HHmmss-zzz");
const QString kExtension = QStringLiteral(".mdb");

struct StepName
{
    BackupStep step;
    const char* key;
    const char* text;
};

const StepName kStepNames[] = {
    {BackupStep::Manual, "manual", "手动备份"},
    {BackupStep::Clear, "clear", "清空数据之前"},
    {BackupStep::Import, "import", "导入替换之前"},
    {BackupStep::Restore, "restore", "恢复备份之前"},
};

std::optional<BackupStep> stepFromKey(const QString& key)
{
    for (const StepName& name : kStepNames)
        if (key == QLatin1String(name.key))
            return name.step;
    return std::nullopt;
}

// The time and step a backup's file name carries; none for any other file.
std::optional<BackupInfo> parseName(const QFileInfo& file)
{
    // The optional "_N" group matches the names that write() gives when a name is already taken. A
    // name ending in ".mdb.part" fails both this pattern and the "*.mdb" filter in scan().
    static const QRegularExpression pattern(QStringLiteral("^(\\d{8}-\\d{6}-\\d{3})_([a-z]+)(?:_\\d+)?\\.mdb$"));
    const QRegularExpressionMatch match = pattern.match(file.fileName());
    if (!match.hasMatch())
        return std::nullopt;
    const QDateTime time = QDateTime::fromString(match.captured(1), kTimeFormat);
    // A well-formed name whose step key has no entry in kStepNames is not a backup.
    const std::optional<BackupStep> step = stepFromKey(match.captured(2));
    if (!time.isValid() || !step)
        return std::nullopt;
    BackupInfo info;
    info.filePath = file.absoluteFilePath();
    info.time = time;
    info.step = *step;
    return info;
}

db::OpenOptions readOnlyOptions()
{
    db::OpenOptions options = databaseOpenOptions();
    options.readOnly = true;
    return options;
}

// Any core::Error, such as a wrong password or an unreadable file, gives no count instead of
// failing the whole list.
std::optional<int> liveCandidates(const QString& path, const QString& password)
{
    try {
        db::Connection connection({path, password}, readOnlyOptions());
        return connection.scalar(QStringLiteral("SELECT count(*) FROM 候选人 WHERE 是否删除='否'")).toInt();
    } catch (const core::Error&) {
        return std::nullopt;
    }
}

} // namespace

QString backupStepKey(BackupStep step)
{
    for (const StepName& name : kStepNames)
        if (name.step == step)
            return QLatin1String(name.key);
    return {};
}

QString backupStepText(BackupStep step)
{
    for (const StepName& name : kStepNames)
        if (name.step == step)
            return QString::fromUtf8(name.text);
    return {};
}

BackupStore::BackupStore(db::Connection& working)
    : BackupStore(working, folderBeside(working))
{
}

BackupStore::BackupStore(db::Connection& working, QString folder, Clock now)
    : m_working(working)
    , m_folder(std::move(folder))
    , m_now(std::move(now))
{
}

QString BackupStore::folderBeside(const db::Connection& working)
{
    return QFileInfo(working.info().filePath).absoluteDir().filePath(QStringLiteral("backups"));
}

QDateTime BackupStore::now() const
{
    return m_now ? m_now() : QDateTime::currentDateTime();
}

QVector<BackupInfo> BackupStore::list() const
{
    QVector<BackupInfo> backups = scan();
    // Every backup is opened here with the working database's password, so this costs far more
    // than scan().
    for (BackupInfo& backup : backups)
        backup.candidates = liveCandidates(backup.filePath, m_working.info().password);
    return backups;
}

QVector<BackupInfo> BackupStore::scan() const
{
    QVector<BackupInfo> backups;
    const QFileInfoList files = QDir(m_folder).entryInfoList({QStringLiteral("*") + kExtension}, QDir::Files);
    for (const QFileInfo& file : files) {
        std::optional<BackupInfo> info = parseName(file);
        if (!info)
            continue;
        backups << *info;
    }
    std::sort(backups.begin(), backups.end(), [](const BackupInfo& a, const BackupInfo& b) {
        // For equal times, the path decides. "…_clear_2.mdb" sorts ahead of "…_clear.mdb" because
        // '_' is greater than '.', so the copy written second in the same millisecond counts as
        // the newer one.
        return a.time != b.time ? a.time > b.time : a.filePath > b.filePath;
    });
    return backups;
}

BackupInfo BackupStore::create(BackupStep step)
{
    BackupInfo info = write(step);
    prune();
    return info;
}

// The copy is written under a name list() does not read and renamed when complete, so that a
// failed or interrupted copy never shows up as a backup.
BackupInfo BackupStore::write(BackupStep step)
{
    const QString failed = QStringLiteral("无法备份数据库，操作没有进行：%1");
    if (!QDir().mkpath(m_folder))
        throw core::AppError(failed.arg(QStringLiteral("无法创建文件夹“%1”").arg(QDir::toNativeSeparators(m_folder))));
    const QDir dir(m_folder);
    BackupInfo info;
    info.time = now();
    info.step = step;
    const QString base = info.time.toString(kTimeFormat) + QLatin1Char('_') + backupStepKey(step);
    info.filePath = dir.absoluteFilePath(base + kExtension);
    // Two copies in the same millisecond would collide, so the first free suffix from _2 upward is
    // used.
    for (int n = 2; QFileInfo::exists(info.filePath); ++n)
        info.filePath = dir.absoluteFilePath(base + QStringLiteral("_%1").arg(n) + kExtension);
    const QString partial = info.filePath + QStringLiteral(".part");
    // Clears a partial copy left behind by an earlier interrupted run, because createDatabase
    // needs to make the file itself.
    QFile::remove(partial);
    try {
        const db::ConnectionInfo target{partial, m_working.info().password};
        db::Connection::createDatabase(target, kFileStamp);
        {
            db::Connection copy(target, databaseOpenOptions());
            db::copyDatabase(m_working, copy);
            info.candidates = copy.scalar(QStringLiteral("SELECT count(*) FROM 候选人 WHERE 是否删除='否'")).toInt();
        }
    } catch (const core::Error& error) {
        QFile::remove(partial);
        throw core::AppError(failed.arg(error.message()));
    }
    if (!QFile::rename(partial, info.filePath)) {
        QFile::remove(partial);
        throw core::AppError(
            failed.arg(QStringLiteral("无法写入文件“%1”").arg(QDir::toNativeSeparators(info.filePath))));
    }
    return info;
}

void BackupStore::prune()
{
    const QDateTime current = now();
    // With kKeepDays 30, this day is 29 days before today, so today counts as one of the 30 days.
    const QDate firstKeptDay = current.date().addDays(-(kKeepDays - 1));
    QSet<QDate> daysSeen;
    int index = 0;
    for (const BackupInfo& backup : scan()) {
        const QDate day = backup.time.date();
        const bool recent = index++ < kKeepLast;
        // scan() lists newest first, so the first backup seen for a day is that day's newest. For
        // example, with 25 backups from today, the first 20 are kept by index, and the other 5 are
        // deleted because today was already seen.
        const bool newestOfDay = day >= firstKeptDay && !daysSeen.contains(day);
        daysSeen.insert(day);
        if (recent || newestOfDay)
            continue;
        QFile::remove(backup.filePath);
    }
}

void BackupStore::restore(const QString& filePath)
{
    const QString failed = QStringLiteral("无法恢复备份“%1”：%2").arg(QDir::toNativeSeparators(filePath));
    std::unique_ptr<db::Connection> source;
    try {
        source = std::make_unique<db::Connection>(db::ConnectionInfo{filePath, m_working.info().password},
                                                  readOnlyOptions());
        // The file must open with the working password and pass the engine's check before the
        // working data is backed up or touched.
        const QString check = source->scalar(QStringLiteral("PRAGMA integrity_check")).toString();
        if (check != QLatin1String("ok"))
            throw core::AppError(QStringLiteral("备份文件已损坏（%1）").arg(check));
    } catch (const core::Error& error) {
        throw core::AppError(failed.arg(error.message()));
    }
    // When this backup of the current content cannot be written, it throws, and the copy below
    // never runs.
    write(BackupStep::Restore);
    try {
        db::copyDatabase(*source, m_working);
    } catch (const core::Error& error) {
        throw core::AppError(failed.arg(error.message()));
    }
    // Closes the backup before prune(), which may delete that same file.
    source.reset();
    prune();
}

} // namespace data
