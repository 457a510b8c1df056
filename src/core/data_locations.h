#pragma once

#include <QString>

namespace core {

// Where the program finds its own files and keeps the working database.
//
// Run from its build folder, the program keeps everything beside it: the working database, the
// fontconfig file and its helper programs. Installed (the program in "<prefix>/bin", its files in
// "<prefix>/share/qzv2017" and "<prefix>/libexec/qzv2017", all read-only), the delivered database
// is only a model: each user works on a copy in the user's data folder, made on the first start.
// Which of the two is decided by where the delivered database lies.
class DataLocations
{
public:
    static constexpr const char* kDatabaseFileName = "qzv2017.mdb";

    DataLocations(QString programFolder, QString userDataFolder);
    // The running program's: its folder and QStandardPaths::AppDataLocation.
    static DataLocations standard();

    bool installed() const { return m_installed; }
    // The delivered database and the fontconfig file.
    const QString& resourceFolder() const { return m_resources; }
    // The helper programs the program starts.
    const QString& helperFolder() const { return m_helpers; }
    QString deliveredDatabasePath() const;
    QString databasePath() const;

    // The working database, made first when the program is installed and the user has none yet
    // (copied from the delivered one, writable by the user). Throws AppError when it cannot be made.
    QString prepareWorkingDatabase() const;

private:
    QString m_program;
    QString m_userData;
    bool m_installed = false;
    QString m_resources;
    QString m_helpers;
};

} // namespace core
