#include "data/database_builder.h"
#include "data/schema.h"
#include "db/connection.h"
#include "db/db_error.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

class ReplaceDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QFile old(m_path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the user's data");
    }

    QByteArray content() const
    {
        QFile file(m_path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QStringList folderEntries() const
    {
        return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir m_dir;
    QString m_path = m_dir.filePath(QStringLiteral("qzv2017.mdb"));
};

TEST_F(ReplaceDatabaseTest, ANewDatabaseTakesThePlaceOfTheOldFileInOneStep)
{
    data::BuildOptions options;
    data::replaceDatabase(m_path, options);
    db::Connection connection({m_path, testing_support::kPassword}, data::databaseOpenOptions());
    EXPECT_EQ(connection.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name='候选人'")).toInt(), 1);
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("qzv2017.mdb")});
}

TEST_F(ReplaceDatabaseTest, AFailedBuildLeavesTheOldFileAndNoTemporaryFile)
{
    QTemporaryDir reference;
    QFile csv(reference.filePath(QStringLiteral("字典民族.csv")));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write("ID,编码,名称\n1,01\n"); // a row short of a field
    csv.close();
    data::BuildOptions options;
    options.referenceDir = reference.path();

    EXPECT_THROW(data::replaceDatabase(m_path, options), db::DbError);
    EXPECT_EQ(content(), QByteArray("the user's data"));
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("qzv2017.mdb")});
}

TEST_F(ReplaceDatabaseTest, AFailedRenameLeavesWhatWasThereAndNoTemporaryFile)
{
    const QString occupied = m_dir.filePath(QStringLiteral("folder.mdb"));
    ASSERT_TRUE(QDir().mkpath(occupied + QStringLiteral("/inside")));
    EXPECT_THROW(data::replaceDatabase(occupied, {}), db::DbError);
    EXPECT_TRUE(QFileInfo(occupied + QStringLiteral("/inside")).isDir());
    EXPECT_EQ(folderEntries(), (QStringList{QStringLiteral("folder.mdb"), QStringLiteral("qzv2017.mdb")}));
}

} // namespace
