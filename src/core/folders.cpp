/*
 * Holds a work folder and a temporary folder. The work folder is created on demand at each
 * workFolder call. makeTempFileName reserves names by creating files exclusively in the temporary
 * folder.
 */
#include "core/folders.h"

#include "core/app_error.h"
#include "core/lib.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace core {

Folders::Folders(QString workFolder, QString tempFolder)
    : m_work(std::move(workFolder))
    , m_temp(std::move(tempFolder))
{
    // With the trailing slash, callers can append a file name directly.
    if (!m_work.endsWith(QLatin1Char('/')))
        m_work += QLatin1Char('/');
}

Folders Folders::standard()
{
    QString temp = GetEnvironmentString(QStringLiteral("Temp"));
    if (temp.isEmpty())
        temp = QDir::tempPath();
    return Folders(GetSpecialFolder(kCsidlPersonal) + QStringLiteral("/QZV2009/"), temp);
}

QString Folders::workFolder() const
{
    if (!QDir(m_work).exists() && !QDir().mkpath(m_work))
        throw AppError(QStringLiteral("无法创建文件夹“%1”").arg(QDir::toNativeSeparators(m_work)));
    return QDir::toNativeSeparators(m_work);
}

QString Folders::makeTempFileName(const QString& ext) const
{
    const QDir dir(m_temp);
    QString lastError;
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The lower bound keeps the hexadecimal part at least five digits long; e.g. 0x1A2B3 gives
        // "_1A2B3.tmp".
        const quint32 number = QRandomGenerator::global()->bounded(0x10000u, 0xFFFFFFFFu);
        const QString path = dir.absoluteFilePath(QStringLiteral("_%1.tmp").arg(QString::number(number, 16).toUpper()));
        // The extended name is checked first, so a reservation file is only created for a free
        // final name.
        if (!ext.isEmpty() && QFileInfo::exists(path + ext))
            continue;
        QFile file(path);
        // NewOnly creates the file exclusively: a name in use is never handed out.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            file.close();
            return QDir::toNativeSeparators(path + ext);
        }
        lastError = file.errorString();
        // When the temporary folder is missing, every attempt would fail the same way, so the loop
        // stops and reports the last error.
        if (!dir.exists())
            break;
    }
    throw AppError(QStringLiteral("无法在“%1”中创建临时文件：%2").arg(QDir::toNativeSeparators(m_temp), lastError));
}

} // namespace core
