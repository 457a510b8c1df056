#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace printing {

// Where LibreOffice and the program's own helpers are, and how LibreOffice processes are started.
//
// Every process gets the program's fontconfig file (so that the faces the documents name resolve
// to the same installed faces in the word processor, the page counter and the conversions) and a
// profile folder of its own (so that it never hands its work to another running LibreOffice).
class LibreOfficeSetup
{
public:
    LibreOfficeSetup(QString soffice, QString officeProgramFolder, QString fontConfigFile, QString pageCounter);

    // LibreOffice as installed on the system (the soffice launcher in PATH, else in
    // /usr/lib/libreoffice/program), the fontconfig file "fontconfig/fonts.conf" and the page
    // counter "qz_page_counter" in `programFolder`.
    static LibreOfficeSetup find(const QString& programFolder);

    const QString& soffice() const { return m_soffice; }
    const QString& officeProgramFolder() const { return m_officeProgramFolder; }
    const QString& fontConfigFile() const { return m_fontConfigFile; }
    const QString& pageCounter() const { return m_pageCounter; }

    // Empty when Writer can run without a window (counting, conversions); otherwise the message
    // for the user, naming the package to install.
    QString headlessUnavailableReason() const;
    // Empty when Writer can open a window on the desktop described by `environment` (DISPLAY or
    // WAYLAND_DISPLAY, and LibreOffice's display plug-in for it); otherwise the message for the user.
    QString editingUnavailableReason(const QProcessEnvironment& environment) const;

    // `base` with FONTCONFIG_FILE naming the program's fontconfig file.
    QProcessEnvironment environment(QProcessEnvironment base = QProcessEnvironment::systemEnvironment()) const;
    // The argument that gives LibreOffice `profileFolder` as its user profile.
    static QString profileArgument(const QString& profileFolder);
    // Fills a new profile folder with the settings that keep LibreOffice from asking on its own
    // account: .docx is saved as .docx without asking to switch to ODF, and no tip of the day.
    // Throws core::AppError when the folder cannot be written.
    static void prepareProfile(const QString& profileFolder);

private:
    QString m_soffice;
    QString m_officeProgramFolder;
    QString m_fontConfigFile;
    QString m_pageCounter;
};

} // namespace printing
