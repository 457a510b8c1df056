/*
 * Locates LibreOffice and this program's helpers, says in a user message why headless use or
 * editing cannot run, and supplies what each launch needs. find takes soffice from PATH or the
 * system folder, derives the office program folder from the launcher's real location and builds
 * the helper paths from core::DataLocations. The checks only test that files exist or are
 * executable and return an empty string when all pass; environment, profileArgument and
 * prepareProfile are used by both the editing session and the page counter when they start
 * LibreOffice.
 */
#include "printing/libreoffice_setup.h"

#include "core/app_error.h"
#include "core/data_locations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace printing {

namespace {

// Fallback for both the launcher and the office program folder.
const QString kSystemProgramFolder = QStringLiteral("/usr/lib/libreoffice/program");

// True when file exists directly inside folder.
bool exists(const QString& folder, const char* file)
{
    return QFileInfo::exists(folder + QLatin1Char('/') + QLatin1String(file));
}

QString missingWriter()
{
    return QStringLiteral("未找到文字处理程序 LibreOffice Writer，无法编辑“主要成就和贡献”。请安装软件包 "
                          "libreoffice-writer 后再试。");
}

// Settings of a fresh profile, in LibreOffice's own registry format.
constexpr const char* kProfileSettings = R"(<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Common/Save/Document"><prop oor:name="WarnAlienFormat" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Misc"><prop oor:name="ShowTipOfTheDay" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Misc"><prop oor:name="FirstRun" oor:op="fuse"><value>false</value></prop></item>
</oor:items>
)";

} // namespace

LibreOfficeSetup::LibreOfficeSetup(QString soffice, QString officeProgramFolder, QString fontConfigFile,
                                   QString pageCounter)
    : m_soffice(std::move(soffice))
    , m_officeProgramFolder(std::move(officeProgramFolder))
    , m_fontConfigFile(std::move(fontConfigFile))
    , m_pageCounter(std::move(pageCounter))
{
}

// soffice stays empty when neither PATH nor the system folder has it; the office folder is then
// the system folder, and headlessUnavailableReason reports Writer as missing.
LibreOfficeSetup LibreOfficeSetup::find(const QString& programFolder)
{
    QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty() && exists(kSystemProgramFolder, "soffice"))
        soffice = kSystemProgramFolder + QStringLiteral("/soffice");
    // The launcher in PATH is a link into the installation's program folder.
    QString officeFolder = soffice.isEmpty() ? kSystemProgramFolder : QFileInfo(soffice).canonicalPath();
    // Example: /usr/bin/soffice linking to /usr/lib/libreoffice/program/soffice resolves to
    // /usr/lib/libreoffice/program; when neither core library is in the resolved folder, the
    // system folder is used instead.
    if (!exists(officeFolder, "libmergedlo.so") && !exists(officeFolder, "libsofficeapp.so"))
        officeFolder = kSystemProgramFolder;
    // The resource and helper folders come from core::DataLocations built on programFolder.
    const core::DataLocations locations(programFolder, {});
    return LibreOfficeSetup(soffice, officeFolder,
                            locations.resourceFolder() + QStringLiteral("/fontconfig/fonts.conf"),
                            locations.helperFolder() + QStringLiteral("/qz_page_counter"));
}

// Checks in order Writer itself (an executable launcher and libswlo.so in the program folder),
// then the page counter, then the fontconfig file; only the first failure is reported.
QString LibreOfficeSetup::headlessUnavailableReason() const
{
    if (m_soffice.isEmpty() || !QFileInfo(m_soffice).isExecutable() || !exists(m_officeProgramFolder, "libswlo.so"))
        return missingWriter();
    if (!QFileInfo(m_pageCounter).isExecutable())
        return QStringLiteral("未找到本程序的页数统计程序“%1”，请重新安装本程序。")
            .arg(QDir::toNativeSeparators(m_pageCounter));
    if (!QFileInfo::exists(m_fontConfigFile))
        return QStringLiteral("未找到本程序的字体配置文件“%1”，请重新安装本程序。")
            .arg(QDir::toNativeSeparators(m_fontConfigFile));
    return {};
}

// Headless problems come first. Any of the gtk3, qt5 or kf5 plug-ins is accepted for either
// display; the generic plug-in only when X11 is available.
QString LibreOfficeSetup::editingUnavailableReason(const QProcessEnvironment& environment) const
{
    if (QString reason = headlessUnavailableReason(); !reason.isEmpty())
        return reason;
    // A variable that is set but empty counts as absent.
    const bool x11 = !environment.value(QStringLiteral("DISPLAY")).isEmpty();
    const bool wayland = !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();
    if (!x11 && !wayland)
        return QStringLiteral("没有可用的图形显示，无法打开 LibreOffice Writer 编辑“主要成就和贡献”。");
    if (exists(m_officeProgramFolder, "libvclplug_gtk3lo.so") || exists(m_officeProgramFolder, "libvclplug_qt5lo.so")
        || exists(m_officeProgramFolder, "libvclplug_kf5lo.so"))
        return {};
    if (x11 && exists(m_officeProgramFolder, "libvclplug_genlo.so"))
        return {};
    // A Wayland-only desktop is told to install libreoffice-gtk3; with X11 available the package
    // named is libreoffice-core.
    return QStringLiteral("LibreOffice 缺少显示组件，无法打开窗口编辑“主要成就和贡献”。请安装软件包 %1 后再试。")
        .arg(x11 ? QStringLiteral("libreoffice-core") : QStringLiteral("libreoffice-gtk3"));
}

// Any FONTCONFIG_FILE already in base is replaced.
QProcessEnvironment LibreOfficeSetup::environment(QProcessEnvironment base) const
{
    base.insert(QStringLiteral("FONTCONFIG_FILE"), m_fontConfigFile);
    return base;
}

QString LibreOfficeSetup::profileArgument(const QString& profileFolder)
{
    return QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profileFolder).toString(QUrl::FullyEncoded);
}

// The settings go to user/registrymodifications.xcu inside the folder; mkpath also succeeds when
// the folder exists, and an existing settings file is truncated and rewritten.
void LibreOfficeSetup::prepareProfile(const QString& profileFolder)
{
    const QString userFolder = profileFolder + QStringLiteral("/user");
    QFile settings(userFolder + QStringLiteral("/registrymodifications.xcu"));
    if (!QDir().mkpath(userFolder) || !settings.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || settings.write(kProfileSettings) < 0)
        throw core::AppError(QStringLiteral("无法创建文字处理程序的设置文件夹“%1”：%2")
                                 .arg(QDir::toNativeSeparators(profileFolder), settings.errorString()));
}

} // namespace printing
