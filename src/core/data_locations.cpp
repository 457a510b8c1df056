/*
 * Decides whether the program runs from its build folder or is installed, and does so once in the
 * constructor by looking at where the delivered database lies. The resource, helper and
 * working-database paths all follow from that decision. The accessors only read these fields.
 * prepareWorkingDatabase is the one step that touches the disk: when the program is installed and
 * the user has no working copy yet, it copies the delivered database into the user's data folder.
 */
#include "core/data_locations.h"

#include "core/app_error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace core {

namespace {

QString databaseIn(const QString& folder)
{
    return QDir(folder).filePath(QString::fromLatin1(DataLocations::kDatabaseFileName));
}

QString cleanPath(const QString& path)
{
    return QDir::cleanPath(path);
}

} // namespace

DataLocations::DataLocations(QString programFolder, QString userDataFolder)
    : m_program(cleanPath(programFolder))
    , m_userData(cleanPath(userDataFolder))
{
    const QString installedResources = cleanPath(m_program + QStringLiteral("/../share/qzv2017"));
    // A database beside the program wins, so the program counts as installed only when none is
    // there and one lies in ../share/qzv2017; e.g. program folder "/usr/bin" looks for
    // "/usr/share/qzv2017/qzv2017.mdb".
    m_installed = !QFileInfo::exists(databaseIn(m_program)) && QFileInfo::exists(databaseIn(installedResources));
    m_resources = m_installed ? installedResources : m_program;
    m_helpers = m_installed ? cleanPath(m_program + QStringLiteral("/../libexec/qzv2017")) : m_program;
}

DataLocations DataLocations::standard()
{
    return DataLocations(QCoreApplication::applicationDirPath(),
                         QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

QString DataLocations::deliveredDatabasePath() const
{
    return databaseIn(m_resources);
}

QString DataLocations::databasePath() const
{
    return m_installed ? databaseIn(m_userData) : databaseIn(m_program);
}

// The copy is made under another name and renamed when complete: a start that is interrupted
// never leaves half a database to be opened next time.
QString DataLocations::prepareWorkingDatabase() const
{
    const QString working = databasePath();
    // From the build folder the working database is the delivered one beside the program, so
    // nothing is copied; an existing user copy is never overwritten.
    if (!m_installed || QFileInfo::exists(working))
        return working;
    // The text keeps a second placeholder, filled with the reason at each throw below.
    const QString failed = QStringLiteral("无法在“%1”中建立数据库：%2").arg(QDir::toNativeSeparators(m_userData));
    if (!QDir().mkpath(m_userData))
        throw AppError(failed.arg(QStringLiteral("无法创建文件夹")));
    const QString partial = working + QStringLiteral(".part");
    // A leftover .part file from an interrupted start is removed first, because QFile::copy
    // refuses to overwrite an existing target.
    QFile::remove(partial);
    QFile delivered(deliveredDatabasePath());
    if (!delivered.copy(partial))
        throw AppError(failed.arg(delivered.errorString()));
    // The delivered file may be read-only, so the copy is given owner read and write.
    QFile::setPermissions(partial, QFile::ReadOwner | QFile::WriteOwner);
    if (!QFile::rename(partial, working)) {
        QFile::remove(partial);
        throw AppError(failed.arg(QStringLiteral("无法写入文件“%1”").arg(QDir::toNativeSeparators(working))));
    }
    return working;
}

} // namespace core
