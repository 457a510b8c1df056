// Where the working database and the program's own files are, run from the build folder or
// installed.

#include "core/data_locations.h"
#include "core/error.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

void writeFile(const QString& path, const QByteArray& content)
{
    // The parent folders are made first, so a path deep inside a fresh temporary folder can be
    // written. ASSERT_TRUE in a void helper leaves only the helper, not the calling test.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as an empty array, so a later comparison with the
    // expected content fails instead of throwing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(DataLocations, ABuildFolderKeepsEverythingBesideTheProgram)
{
    QTemporaryDir root;
    const QString bin = root.filePath(QStringLiteral("build/bin"));
    // This is the build layout: the database sits in the program's folder itself.
    writeFile(bin + QStringLiteral("/qzv2017.mdb"), "build");
    // Even with an installed layout around it, a database beside the program wins.
    writeFile(root.filePath(QStringLiteral("build/share/qzv2017/qzv2017.mdb")), "delivered");
    // The second argument is the user folder. Here it is never created, because a build layout
    // takes nothing from it.
    const core::DataLocations locations(bin, root.filePath(QStringLiteral("home/data")));
    EXPECT_FALSE(locations.installed());
    EXPECT_EQ(locations.databasePath(), bin + QStringLiteral("/qzv2017.mdb"));
    EXPECT_EQ(locations.resourceFolder(), bin);
    EXPECT_EQ(locations.helperFolder(), bin);
    EXPECT_EQ(locations.prepareWorkingDatabase(), bin + QStringLiteral("/qzv2017.mdb"));
    // Even after prepareWorkingDatabase, the user folder stays unmade, since the working database
    // is the one beside the program.
    EXPECT_FALSE(QFileInfo::exists(root.filePath(QStringLiteral("home"))));
}

TEST(DataLocations, AnInstalledProgramCopiesTheDeliveredDatabaseOnceIntoTheUserFolder)
{
    QTemporaryDir root;
    const QString prefix = root.filePath(QStringLiteral("usr"));
    writeFile(prefix + QStringLiteral("/share/qzv2017/qzv2017.mdb"), "delivered");
    // The delivered copy is made read-only. The writable check below shows that the user's copy
    // does not keep those permissions.
    QFile::setPermissions(prefix + QStringLiteral("/share/qzv2017/qzv2017.mdb"), QFile::ReadOwner | QFile::ReadOther);
    const QString user = root.filePath(QStringLiteral("home/.local/share/qzv"));
    // The program folder is prefix/bin and the delivered database lies under prefix/share/qzv2017,
    // so the layout counts as installed. The resource and helper folders are then derived from the
    // prefix.
    const core::DataLocations locations(prefix + QStringLiteral("/bin"), user);
    ASSERT_TRUE(locations.installed());
    EXPECT_EQ(locations.resourceFolder(), prefix + QStringLiteral("/share/qzv2017"));
    EXPECT_EQ(locations.helperFolder(), prefix + QStringLiteral("/libexec/qzv2017"));
    EXPECT_EQ(locations.databasePath(), user + QStringLiteral("/qzv2017.mdb"));

    EXPECT_EQ(locations.prepareWorkingDatabase(), user + QStringLiteral("/qzv2017.mdb"));
    EXPECT_EQ(readFile(user + QStringLiteral("/qzv2017.mdb")), "delivered");
    EXPECT_TRUE(QFileInfo(user + QStringLiteral("/qzv2017.mdb")).isWritable());
    // The user's own data are never overwritten by a later start.
    writeFile(user + QStringLiteral("/qzv2017.mdb"), "mine");
    // This second call finds a database already in the user folder and leaves it as it is.
    locations.prepareWorkingDatabase();
    EXPECT_EQ(readFile(user + QStringLiteral("/qzv2017.mdb")), "mine");

    // A user folder that cannot be made: a message, and no working database.
    writeFile(root.filePath(QStringLiteral("blocked")), "a file");
    // "blocked" is a plain file, so the folder "blocked/data" cannot be made under it, and
    // preparing throws core::Error.
    const core::DataLocations blocked(prefix + QStringLiteral("/bin"), root.filePath(QStringLiteral("blocked/data")));
    EXPECT_THROW(blocked.prepareWorkingDatabase(), core::Error);
}

} // namespace
