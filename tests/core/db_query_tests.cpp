/*
 * Exercises db::Query over a two-table database: cursor moves, locate, bound parameters, editable
 * cursors, master and detail queries, bookmarks, filters with lookup fields, typed field reads,
 * and the conversion between stored date text and QDateTime. Each test builds its queries through
 * the fixture helper, which gives them the fixture's connection and parents them to m_owner.
 * Settings such as parameters, master, lookup fields and cursor kind are given before open();
 * navigation, edits and filters come after it. The last test calls the date conversion functions
 * directly and needs no database.
 */
#include "db/connection.h"
#include "db/db_error.h"
#include "db/query.h"
#include "db/value.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

// A small database with a master table and a detail table.
class QueryTest : public ::testing::Test
{
protected:
    // 姓名 uses NOCASE collation, so 'Smith' and 'smith' compare equal in SQL; the rows get IDs 1
    // Smith and 2 张三 in department 1, and 3 smith and 4 李四 in department 2, which the expected
    // values below depend on.
    void SetUp() override
    {
        const db::ConnectionInfo info{m_dir.filePath(QStringLiteral("q.mdb")), QStringLiteral("pw")};
        db::Connection::createDatabase(info);
        m_connection = std::make_unique<db::Connection>(info);
        m_connection->executeScript(QStringLiteral(
            "CREATE TABLE 部门 (ID INTEGER PRIMARY KEY AUTOINCREMENT, 名称 TEXT(20) COLLATE NOCASE);"
            "CREATE TABLE 人员 (ID INTEGER PRIMARY KEY AUTOINCREMENT, 部门ID INTEGER, 姓名 TEXT(20) COLLATE NOCASE, "
            "  出生日期 DATETEXT, 是否删除 TEXT(1) DEFAULT '否');"
            "INSERT INTO 部门 (名称) VALUES ('Alpha'), ('Beta');"
            "INSERT INTO 人员 (部门ID, 姓名) VALUES (1, 'Smith'), (1, '张三'), (2, 'smith'), (2, '李四');"));
    }

    // Queries are owned by m_owner and deleted with it, so tests never delete them; the cursor is
    // static unless a test asks for an editable one.
    db::Query* query(const QString& sql, db::Query::CursorKind kind = db::Query::CursorKind::Static)
    {
        auto* q = new db::Query(m_connection.get(), &m_owner);
        q->setSql(sql);
        q->setCursorKind(kind);
        return q;
    }

    // Members are destroyed in reverse order: m_owner and its queries go first, then the
    // connection, then the temporary directory with the database file in it.
    QTemporaryDir m_dir;
    std::unique_ptr<db::Connection> m_connection;
    QObject m_owner;
};

TEST_F(QueryTest, NavigatesWithEofAndBofLikeACursor)
{
    db::Query* q = query(QStringLiteral("SELECT 姓名 FROM 人员 ORDER BY ID"));
    q->open();
    ASSERT_EQ(q->recordCount(), 4);
    QStringList seen;
    for (q->first(); !q->eof(); q->next())
        seen << q->field(QStringLiteral("姓名")).asString();
    EXPECT_EQ(seen, QStringList({"Smith", "张三", "smith", "李四"}));
    q->last();
    EXPECT_EQ(q->value(QStringLiteral("姓名")).toString(), QStringLiteral("李四"));
    // From the last row (ID 4), three priors reach the first row while bof stays false; only the
    // fourth prior, which tries to move before the first row, sets bof, and recNo reads 0.
    q->prior();
    q->prior();
    q->prior();
    EXPECT_FALSE(q->bof());
    q->prior();
    EXPECT_TRUE(q->bof());
    EXPECT_EQ(q->recNo(), 0);

    // An empty result is at both ends at once, and a field of it reads as null instead of
    // throwing.
    db::Query* empty = query(QStringLiteral("SELECT 姓名 FROM 人员 WHERE ID < 0"));
    empty->open();
    EXPECT_TRUE(empty->eof());
    EXPECT_TRUE(empty->bof());
    EXPECT_TRUE(empty->field(QStringLiteral("姓名")).isNull());
}

TEST_F(QueryTest, LocateMatchesExactlyOrIgnoringCase)
{
    db::Query* q = query(QStringLiteral("SELECT ID, 姓名 FROM 人员 ORDER BY ID"));
    q->open();
    // The query starts on the last row, yet the case-insensitive search below lands on ID 1, not
    // on ID 3, so a search looks from the first row whatever the current position.
    q->last();
    EXPECT_TRUE(q->locate(QStringLiteral("姓名"), QStringLiteral("smith"), db::Query::Match::Exact));
    EXPECT_EQ(q->field(QStringLiteral("ID")).asInteger(), 3);
    EXPECT_TRUE(q->locate(QStringLiteral("姓名"), QStringLiteral("SMITH"), db::Query::Match::CaseInsensitive));
    EXPECT_EQ(q->field(QStringLiteral("ID")).asInteger(), 1);
    EXPECT_FALSE(q->locate(QStringLiteral("姓名"), QStringLiteral("SMITH"), db::Query::Match::Exact));
    EXPECT_EQ(q->field(QStringLiteral("ID")).asInteger(), 1) << "a failed locate keeps the position";
}

TEST_F(QueryTest, TextComparisonInStatementsIgnoresCase)
{
    // The parameter is bound as text and compared through the NOCASE column, so 'SMITH' counts
    // both Smith and smith: 2.
    db::Query* q = query(QStringLiteral("SELECT count(*) AS n FROM 人员 WHERE 姓名=:name"));
    q->setParam(QStringLiteral("name"), QStringLiteral("SMITH"));
    q->open();
    EXPECT_EQ(q->field(QStringLiteral("n")).asInteger(), 2);
}

TEST_F(QueryTest, EditableCursorShowsAutonumberAndDefaultsAfterPost)
{
    // After post the cursor shows values the database filled in: AUTOINCREMENT gives 5 after IDs 1
    // to 4, and 是否删除 takes its column default; the date is stored as text with milliseconds.
    db::Query* q = query(QStringLiteral("SELECT * FROM 人员 ORDER BY ID"), db::Query::CursorKind::Editable);
    q->open();
    q->append();
    q->setValue(QStringLiteral("姓名"), QStringLiteral("王五'"));
    q->setValue(QStringLiteral("出生日期"), QDateTime(QDate(1950, 1, 1), QTime(0, 0)));
    q->post();
    EXPECT_EQ(q->field(QStringLiteral("ID")).asInteger(), 5);
    EXPECT_EQ(q->field(QStringLiteral("是否删除")).asString(), QStringLiteral("否"));
    EXPECT_EQ(q->field(QStringLiteral("出生日期")).asDateTime().date(), QDate(1950, 1, 1));
    EXPECT_EQ(q->recordCount(), 5);
    EXPECT_EQ(m_connection->scalar(QStringLiteral("SELECT 出生日期 FROM 人员 WHERE ID=5")).toString(),
              QStringLiteral("1950-01-01 00:00:00.000"));

    ASSERT_TRUE(q->locate(QStringLiteral("ID"), 2));
    q->edit();
    q->setValue(QStringLiteral("姓名"), QStringLiteral("张三丰"));
    // cancel drops the pending edit, so the field reads the loaded value again.
    q->cancel();
    EXPECT_EQ(q->field(QStringLiteral("姓名")).asString(), QStringLiteral("张三"));
    q->edit();
    q->setValue(QStringLiteral("姓名"), QStringLiteral("张三丰"));
    q->next(); // moving posts the edit
    EXPECT_EQ(m_connection->scalar(QStringLiteral("SELECT 姓名 FROM 人员 WHERE ID=2")).toString(),
              QStringLiteral("张三丰"));

    ASSERT_TRUE(q->locate(QStringLiteral("ID"), 1));
    // Deleting the first row removes it from the table and from the cursor, leaving the cursor on
    // the next row, ID 2.
    q->deleteRow();
    EXPECT_EQ(m_connection->scalar(QStringLiteral("SELECT count(*) FROM 人员 WHERE ID=1")).toInt(), 0);
    EXPECT_EQ(q->recordCount(), 4);
    EXPECT_EQ(q->field(QStringLiteral("ID")).asInteger(), 2);
}

TEST_F(QueryTest, PostRefusesTextWithANulNamingTheColumn)
{
    db::Query* q = query(QStringLiteral("SELECT * FROM 人员 ORDER BY ID"), db::Query::CursorKind::Editable);
    q->open();
    // open() leaves the cursor on the first row, so the edit is of ID 1; the refused post must
    // leave its stored name unchanged.
    q->edit();
    q->setValue(QStringLiteral("姓名"), QStringLiteral("张") + QChar(0) + QStringLiteral("三"));
    try {
        q->post();
        FAIL() << "posted";
    } catch (const db::DbError& error) {
        EXPECT_EQ(error.kind(), db::DbError::Kind::InvalidValue);
        EXPECT_TRUE(error.message().contains(QStringLiteral("字段“姓名”"))) << qPrintable(error.message());
    }
    EXPECT_EQ(m_connection->scalar(QStringLiteral("SELECT 姓名 FROM 人员 WHERE ID=1")).toString(),
              QStringLiteral("Smith"));
}

TEST_F(QueryTest, StaticCursorRefusesChanges)
{
    db::Query* q = query(QStringLiteral("SELECT * FROM 人员"));
    q->open();
    EXPECT_THROW(q->append(), db::DbError);
    EXPECT_THROW(q->edit(), db::DbError);
}

TEST_F(QueryTest, DetailQueryTakesItsParameterFromTheMasterRowAndFollowsIt)
{
    // The master aliases ID as 部门ID so that the detail's :部门ID parameter is filled from the
    // master's current row of that name; the master is opened first. Moving the master to
    // department 2 reruns the detail, whose first row becomes smith (ID 3).
    db::Query* master = query(QStringLiteral("SELECT ID AS 部门ID, 名称 FROM 部门 ORDER BY ID"));
    db::Query* detail = query(QStringLiteral("SELECT 姓名 FROM 人员 WHERE 部门ID=:部门ID ORDER BY ID"));
    detail->setMaster(master);
    master->open();
    detail->open();
    EXPECT_EQ(detail->recordCount(), 2);
    EXPECT_EQ(detail->value(QStringLiteral("姓名")).toString(), QStringLiteral("Smith"));
    master->next();
    EXPECT_EQ(detail->value(QStringLiteral("姓名")).toString(), QStringLiteral("smith"));
}

TEST_F(QueryTest, UnboundParameterIsAnErrorNotNull)
{
    // No parameter is set and no master is given, so open() throws instead of binding null, and
    // the query stays closed.
    db::Query* q = query(QStringLiteral("SELECT * FROM 人员 WHERE 部门ID=:部门ID"));
    EXPECT_THROW(q->open(), db::DbError);
    EXPECT_FALSE(q->isOpen());
}

TEST_F(QueryTest, BookmarksSurviveMovesAndRefreshOfEditableRows)
{
    db::Query* q = query(QStringLiteral("SELECT * FROM 人员 ORDER BY ID"), db::Query::CursorKind::Editable);
    q->open();
    // moveTo(2) lands on the third row, ID 3; after a row is inserted elsewhere, refresh reloads
    // five rows and keeps that current row, and the bookmark still finds it.
    q->moveTo(2);
    const db::Bookmark mark = q->bookmark();
    q->first();
    m_connection->execute(QStringLiteral("INSERT INTO 人员 (部门ID, 姓名) VALUES (1, '赵六')"));
    q->moveTo(2);
    q->refresh();
    EXPECT_EQ(q->recordCount(), 5);
    EXPECT_EQ(q->field(QStringLiteral("ID")).asInteger(), 3) << "refresh keeps the current row";
    q->first();
    ASSERT_TRUE(q->gotoBookmark(mark));
    EXPECT_EQ(q->field(QStringLiteral("ID")).asInteger(), 3);
}

TEST_F(QueryTest, FiltersHideRowsAndLookupFieldsResolveDisplayTexts)
{
    db::Query* q = query(QStringLiteral("SELECT ID, 部门ID, 姓名 FROM 人员 ORDER BY ID"));
    const QHash<qint64, QString> departments = {{1, QStringLiteral("Alpha")}, {2, QStringLiteral("Beta")}};
    // The lookup field 部门 is computed from 部门ID by the callback; the filter can test it, keeping
    // rows 3 and 4 and moving to the first visible row, smith. Clearing the filter shows all four
    // again.
    q->addLookupField(QStringLiteral("部门"), QStringLiteral("部门ID"),
                      [&](const QVariant& key) -> QVariant { return departments.value(key.toLongLong()); });
    q->open();
    EXPECT_EQ(q->value(QStringLiteral("部门")).toString(), QStringLiteral("Alpha"));
    q->setFilter([](const db::Record& row) { return row.value(QStringLiteral("部门")).toString() == "Beta"; });
    EXPECT_EQ(q->recordCount(), 2);
    EXPECT_EQ(q->value(QStringLiteral("姓名")).toString(), QStringLiteral("smith"));
    q->clearFilter();
    EXPECT_EQ(q->recordCount(), 4);
}

TEST_F(QueryTest, FieldsReadAsTextIntegerAndDateWithCheckedConversion)
{
    // Only row 1 gets a birth date, so the second row reads the column as null and as an empty
    // string.
    m_connection->execute(QStringLiteral("UPDATE 人员 SET 出生日期='1949-10-01 00:00:00.000' WHERE ID=1"));
    db::Query* q = query(QStringLiteral("SELECT ID, 姓名, 出生日期 FROM 人员 ORDER BY ID"));
    q->open();
    EXPECT_EQ(q->field(0).asInteger(), 1);
    EXPECT_EQ(q->field(QStringLiteral("出生日期")).asDateTime(), QDateTime(QDate(1949, 10, 1), QTime(0, 0)));
    // Reading text as an integer throws instead of returning 0, and naming a missing field throws
    // as well.
    EXPECT_THROW(q->field(QStringLiteral("姓名")).asInteger(), db::DbError);
    q->next();
    EXPECT_TRUE(q->field(QStringLiteral("出生日期")).isNull());
    EXPECT_EQ(q->field(QStringLiteral("出生日期")).asString(), QString());
    EXPECT_THROW(q->field(QStringLiteral("没有")), db::DbError);
}

} // namespace

namespace {

// dateTimeFromText takes only yyyy-MM-dd with an optional HH:mm, :ss and three-digit .zzz,
// ignoring surrounding spaces; an impossible date, a one-digit month, hour 25, two-digit
// milliseconds, another layout or empty text give a null QDateTime. The last check round-trips a
// leap day with 999 ms through dateTimeToText.
TEST(StoredDates, ReadBackOnlyFromTheStoredForms)
{
    const struct
    {
        const char* text;
        QDateTime expected;
    } cases[] = {
        {"2017-03-05 14:07:09.123", QDateTime(QDate(2017, 3, 5), QTime(14, 7, 9, 123))},
        {"2017-03-05 14:07:09", QDateTime(QDate(2017, 3, 5), QTime(14, 7, 9))},
        {"2017-03-05 14:07", QDateTime(QDate(2017, 3, 5), QTime(14, 7))},
        {" 1950-01-01 ", QDateTime(QDate(1950, 1, 1), QTime(0, 0))},
        {"2017-02-30", QDateTime()},
        {"2017-3-5", QDateTime()},
        {"2017-03-05 25:00", QDateTime()},
        {"2017-03-05 14:07:09.12", QDateTime()},
        {"2016.3", QDateTime()},
        {"", QDateTime()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(db::dateTimeFromText(QString::fromUtf8(c.text)), c.expected) << c.text;
    const QDateTime now(QDate(2020, 2, 29), QTime(23, 59, 59, 999));
    EXPECT_EQ(db::dateTimeFromText(db::dateTimeToText(now)), now);
}

} // namespace
