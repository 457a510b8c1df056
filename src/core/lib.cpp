/*
 * Maps shell-folder numbers onto QStandardPaths locations and wraps Folders::standard in plain
 * functions. Each wrapper builds a fresh Folders, so "Temp" is read again on every call.
 */
#include "core/lib.h"

#include "core/folders.h"

#include <QStandardPaths>

namespace core {

QString GetEnvironmentString(const QString& name)
{
    return qEnvironmentVariable(name.toLocal8Bit().constData());
}

QString GetSpecialFolder(int csidl)
{
    QStandardPaths::StandardLocation location;
    switch (csidl) {
    case kCsidlPersonal:
        location = QStandardPaths::DocumentsLocation;
        break;
    case 0:
        location = QStandardPaths::DesktopLocation;
        break;
    case 26:
        location = QStandardPaths::AppDataLocation;
        break;
    default:
        return {};
    }
    QString path = QStandardPaths::writableLocation(location);
    // Trailing slashes are chopped so callers can append "/name"; size() > 1 keeps a root "/"
    // intact.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

QString GetWorkFolder()
{
    return Folders::standard().workFolder();
}

QString MakeTempFileName(const QString& ext)
{
    return Folders::standard().makeTempFileName(ext);
}

} // namespace core
