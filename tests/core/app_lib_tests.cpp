/*
 * Tests the core helpers for temporary file names, for the work folder and for reading environment
 * variables, steering them through environment variables that ScopedEnvironment sets for one case
 * and restores afterwards.
 */
#include "core/app_error.h"
#include "core/lib.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

namespace {

// Sets an environment variable for the life of the object.
class ScopedEnvironment
{
public:
    // Whether the variable was set and its old value are read before it is overwritten, so the
    // destructor can tell a variable that was unset from one that was empty.
    ScopedEnvironment(const char* name, const QString& value)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        qputenv(name, value.toLocal8Bit());
    }
    ~ScopedEnvironment()
    {
        // Later tests see the environment as it was: the old value comes back, or the variable is
        // removed if it was absent.
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; every use here passes a
    // string literal.
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

TEST(TempFileNames, FollowThePrefixAndExtensionRules)
{
    QTemporaryDir dir;
    // Temp points into a temporary folder, so the files made here go with it.
    ScopedEnvironment temp("Temp", dir.path());

    // With no extension, the name is a new empty file in the Temp folder whose name starts with
    // '_' and ends in .tmp.
    const QString plain = core::MakeTempFileName(QString());
    EXPECT_TRUE(QFileInfo(plain).isFile()) << "with no extension the empty file is the name";
    EXPECT_EQ(QFileInfo(plain).size(), 0);
    EXPECT_TRUE(QFileInfo(plain).fileName().startsWith(QLatin1Char('_')));
    EXPECT_TRUE(plain.endsWith(QStringLiteral(".tmp")));
    EXPECT_EQ(QFileInfo(plain).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());

    // With an extension, the returned name is the reserving .tmp file's name with the extension
    // added; only the .tmp file exists, and chopped(4) strips ".xls" to reach it.
    const QString sheet = core::MakeTempFileName(QStringLiteral(".xls"));
    EXPECT_TRUE(sheet.endsWith(QStringLiteral(".tmp.xls")));
    EXPECT_FALSE(QFileInfo::exists(sheet));
    EXPECT_TRUE(QFileInfo::exists(sheet.chopped(4))) << "the reserving .tmp file stays";

    QSet<QString> names;
    // Fifty names in one folder are collected into a set, so any repeat would make it smaller.
    for (int i = 0; i < 50; ++i)
        names.insert(core::MakeTempFileName(QStringLiteral(".doc")));
    EXPECT_EQ(names.size(), 50) << "a name is never handed out twice";
}

TEST(TempFileNames, FallBackToTheSystemFolderAndFailClearly)
{
    {
        // An empty Temp makes the helper fall back to the system temporary folder; the file is
        // removed there because no temporary folder will clean it up.
        ScopedEnvironment temp("Temp", QString());
        const QString name = core::MakeTempFileName(QString());
        EXPECT_EQ(QFileInfo(name).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
        QFile::remove(name);
    }
    QTemporaryDir dir;
    // A Temp folder that does not exist makes the call throw AppError, and none of the missing
    // folders gets created.
    ScopedEnvironment temp("Temp", dir.filePath(QStringLiteral("no/such/folder")));
    EXPECT_THROW(core::MakeTempFileName(QStringLiteral(".doc")), core::AppError);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("no"))));
}

TEST(WorkFolder, IsTheDocumentsFolderPlusQzv2009CreatedOnce)
{
    QTemporaryDir home;
    // The documents folder sits below parents that do not exist yet, to show that the work folder
    // creates them all.
    ScopedEnvironment xdg("XDG_DOCUMENTS_DIR", home.filePath(QStringLiteral("a/b/Documents")));
    ScopedEnvironment homeVar("HOME", home.path());
    const QString documents = core::GetSpecialFolder(core::kCsidlPersonal);
    ASSERT_FALSE(documents.isEmpty());
    // The documents folder has no trailing slash, while the work folder ends with one.
    EXPECT_FALSE(documents.endsWith(QLatin1Char('/')));

    const QString first = core::GetWorkFolder();
    EXPECT_EQ(first, documents + QStringLiteral("/QZV2009/"));
    EXPECT_TRUE(QFileInfo(first).isDir()) << "every missing parent is created";
    // The marker file shows that the second call keeps the existing folder and its contents.
    QFile marker(first + QStringLiteral("marker"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    EXPECT_EQ(core::GetWorkFolder(), first);
    EXPECT_TRUE(marker.exists()) << "the second call leaves the folder as it is";
    EXPECT_EQ(core::GetEnvironmentString(QStringLiteral("HOME")), home.path());
    // A variable that is not set reads as an empty string.
    EXPECT_EQ(core::GetEnvironmentString(QStringLiteral("QZ_SURELY_NOT_SET_ANYWHERE")), QString());
}

} // namespace
