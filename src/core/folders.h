#pragma once

#include <QString>

namespace core {

// The folders the core writes files into: printed documents go to the work folder, scratch files
// (template copies, working copies) to the temporary folder.
class Folders
{
public:
    Folders(QString workFolder, QString tempFolder);

    // The installation's folders: the user's documents folder followed by "QZV2009/", and the
    // folder named by "Temp" (the system's when it is not set).
    static Folders standard();

    // The work folder with its trailing separator, created (with every missing parent) when it does
    // not exist. Throws AppError when it cannot be created.
    QString workFolder() const;
    const QString& tempFolder() const { return m_temp; }

    // A new unique file name in the temporary folder: "_" + hexadecimal number + ".tmp", then
    // `ext`. With an empty `ext` the returned file exists (empty); with an extension the returned
    // name does not exist, and the ".tmp" file that reserves it stays on disk so that the same name
    // is never handed out twice. Throws AppError on failure.
    QString makeTempFileName(const QString& ext) const;

private:
    QString m_work;
    QString m_temp;
};

} // namespace core
