// Candidates written into an exchange file by one installation and read by another.

#include "exchange_fixture.h"

#include "data/schema.h"
#include "db/query.h"
#include "db/statement.h"

#include <QRegularExpression>

using namespace exchange_fixture;

namespace {

// Columns that dossierRows leaves out, so rows from the two installations are compared on
// everything else.
const QStringList kKeys{QStringLiteral("ID"), QStringLiteral("候选人ID"), QStringLiteral("候选人UUID"),
                        QStringLiteral("提名渠道ID"), QStringLiteral("遴选部门ID")};

// The rows of one candidate in a table, without the keys, each as one text.
std::vector<std::string> dossierRows(db::Connection& connection, const QString& table, qint64 candidateId)
{
    // The candidate table is matched on its own ID; every other table on 候选人ID.
    const QString owner = table == QStringLiteral("候选人") ? QStringLiteral("ID") : QStringLiteral("候选人ID");
    db::Statement rows(
        connection.handle(),
        QStringLiteral("SELECT * FROM %1 WHERE %2=%3 ORDER BY rowid").arg(table, owner).arg(candidateId));
    std::vector<std::string> texts;
    while (rows.step()) {
        QStringList values;
        for (int i = 0; i < rows.columnCount(); ++i) {
            if (kKeys.contains(rows.columnName(i)))
                continue;
            const QVariant value = rows.columnValue(i);
            // Blob values appear as their MD5 hex, so a large photo compares as 32 characters;
            // other values appear as text.
            values << rows.columnName(i) + QLatin1Char('=')
                    + (value.typeId() == QMetaType::QByteArray ? QString::fromLatin1(
                           QCryptographicHash::hash(value.toByteArray(), QCryptographicHash::Md5).toHex())
                                                               : value.toString());
        }
        // Each row becomes one "name=value|name=value" text; std::string lets a failing EXPECT_EQ
        // print it.
        texts.push_back(values.join(u'|').toStdString());
    }
    return texts;
}

QStringList candidateTables()
{
    return QStringList{QStringLiteral("候选人")} + data::candidateDetailTables();
}

qint64 onlyCandidate(data::TGlobalData& data)
{
    // The highest ID, which after one import into the target is the candidate just made.
    return data.connection().scalar(QStringLiteral("SELECT max(ID) FROM 候选人")).toLongLong();
}

// Opens an exchange file directly, with the exchange password unless another is given; a wrong
// password throws db::DbError.
std::unique_ptr<db::Connection> openRaw(const QString& path, const QString& password = exchange::kExchangePassword)
{
    return std::make_unique<db::Connection>(db::ConnectionInfo{path, password});
}

class RoundTripTest : public ExchangeTest
{
};

TEST_F(RoundTripTest, AFullDossierArrivesWithEveryDetailUnderNewKeysAndAFreshUuid)
{
    testing_support::DossierFixture fixture(source->connection());
    const qint64 id = fixture.addFullDossier(QStringLiteral("欧阳明远"), 5);
    const QString sourceUuid = source->connection()
                                   .scalar(QStringLiteral("SELECT 候选人UUID FROM 候选人 WHERE ID=:id"), {{"id", id}})
                                   .toString();
    // A detail row whose key differs from its candidate's still belongs to it by 候选人ID.
    fixture.execute(QStringLiteral("UPDATE 候选人主要学历 SET 候选人UUID='{STRAY}' WHERE ID=(SELECT min(ID) FROM "
                                   "候选人主要学历 WHERE 候选人ID=:id)"),
                    {{"id", id}});
    fixture.execute(QStringLiteral("INSERT INTO 候选人海外经历 (候选人ID, 候选人UUID, 单位) VALUES (:id, 'x', '海外')"),
                    {{"id", id}});

    const QString first = exportFrom(*source, {id}, QStringLiteral("first.mdb"));
    // Two exports of the same candidate, to compare their keys.
    const QString second = exportFrom(*source, {id}, QStringLiteral("second.mdb"));
    QStringList fileUuids;
    for (const QString& path : {first, second}) {
        const auto raw = openRaw(path);
        fileUuids << raw->scalar(QStringLiteral("SELECT 候选人UUID FROM 候选人")).toString();
        // In each file, every detail row carries the file's candidate key, including the row that
        // had a stray key.
        for (const QString& table : data::candidateDetailTables())
            EXPECT_EQ(raw->scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE 候选人UUID<>:u").arg(table),
                                  {{"u", fileUuids.back()}})
                          .toInt(),
                      0)
                << table.toStdString();
    }
    // A braced upper-case GUID, new for each export and never the source's.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\}$"))
                    .match(fileUuids[0])
                    .hasMatch());
    EXPECT_NE(fileUuids[0], fileUuids[1]);
    EXPECT_FALSE(fileUuids.contains(sourceUuid));

    const exchange::ImportResult result = importAll(*target, first);
    EXPECT_EQ(result.imported, 1);
    const qint64 local = onlyCandidate(*target);
    // Every table's rows match the source's, in the same order, apart from the key columns.
    for (const QString& table : candidateTables())
        EXPECT_EQ(dossierRows(target->connection(), table, local), dossierRows(source->connection(), table, id))
            << table.toStdString();
    EXPECT_GT(dossierRows(target->connection(), QStringLiteral("候选人主要学历"), local).size(), 5u);
    // The 海外经历 row did not arrive.
    EXPECT_EQ(count(*target, QStringLiteral("SELECT count(*) FROM 候选人海外经历")), 0);
    // The candidate keeps the file's key and gets 5 and 12, the values SetUp configured.
    EXPECT_EQ(target->connection()
                  .scalar(QStringLiteral(
                              "SELECT 候选人UUID || '/' || 提名渠道ID || '/' || 遴选部门ID FROM 候选人 WHERE ID=:id"),
                          {{"id", local}})
                  .toString(),
              fileUuids[0] + QStringLiteral("/5/12"));
    // Every detail row points at the new local candidate and the file's key.
    for (const QString& table : data::candidateDetailTables())
        EXPECT_EQ(count(*target,
                        QStringLiteral("SELECT count(*) FROM %1 WHERE 候选人ID<>:id OR 候选人UUID<>:u").arg(table),
                        {{"id", local}, {"u", fileUuids[0]}}),
                  0)
            << table.toStdString();

    // The committee came along (same selecting body), its members under its new key.
    EXPECT_EQ(result.selectingBody, true);
    // Members joined to their committee on both ID and uuid: all 20 match.
    EXPECT_EQ(count(*target,
                    QStringLiteral("SELECT count(*) FROM 遴选委员会成员 m JOIN 遴选委员会 c ON "
                                   "c.ID=m.遴选委员会ID AND c.遴选委员会UUID=m.遴选委员会UUID")),
              20);
}

TEST_F(RoundTripTest, SelectingBodyDataTravelsOnlyFromASelectingBody)
{
    struct Case
    {
        const char* channel;
        const char* namedUnit;
        bool sends;
        // Expected order of the three selecting body tables in the file.
        QStringList order;
    };
    // Order when selecting body data is sent; empty gives the order when it is not.
    const QStringList body{QStringLiteral("遴选单位信息"), QStringLiteral("遴选委员会"),
                           QStringLiteral("遴选委员会成员")};
    const QStringList empty{QStringLiteral("遴选委员会"), QStringLiteral("遴选委员会成员"),
                            QStringLiteral("遴选单位信息")};
    testing_support::DossierFixture fixture(source->connection());
    const qint64 id = fixture.addFullDossier(QStringLiteral("欧阳明远"), 5);
    fixture.execute(QStringLiteral("INSERT INTO 遴选单位信息 (单位名称, 遴选部门ID) VALUES ('苍岳联合会', 12)"));
    // Channel 1, a named unit on channel 5, and channel 2 without a named unit; only the last
    // sends data.
    for (const Case& c : {Case{"1", "0", false, empty}, Case{"5", "1", false, empty}, Case{"2", "0", true, body}}) {
        configure(*source, c.channel, "12", c.namedUnit);
        // Channel and named unit go into the name, so each case writes its own file, such as
        // kind20.mdb.
        const QString path = exportFrom(*source, {id}, QStringLiteral("kind%1%2.mdb").arg(c.channel, c.namedUnit));
        const auto raw = openRaw(path);
        QStringList tables;
        db::Statement order(
            raw->handle(),
            QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name<>'sqlite_sequence' "
                           "ORDER BY rowid"));
        while (order.step())
            tables << order.columnValue(0).toString();
        // Tables in creation order: the settings table, the three selecting body tables, the
        // candidate table, then the detail tables.
        EXPECT_EQ(tables,
                  QStringList{QStringLiteral("下发系统设置")} + c.order + QStringList{QStringLiteral("候选人")}
                      + data::candidateDetailTables())
            << c.channel << c.namedUnit;
        // Eight settings rows in every case.
        EXPECT_EQ(raw->scalar(QStringLiteral("SELECT count(*) FROM 下发系统设置")).toInt(), 8);
        EXPECT_EQ(raw->scalar(QStringLiteral("SELECT count(*) FROM 遴选委员会成员")).toInt(), c.sends ? 20 : 0);
        EXPECT_EQ(raw->scalar(QStringLiteral("SELECT count(*) FROM 遴选单位信息")).toInt(), c.sends ? 1 : 0);
        EXPECT_EQ(raw->scalar(QStringLiteral("SELECT count(*) FROM 遴选委员会")).toInt(), c.sends ? 1 : 0);
    }
}

TEST_F(RoundTripTest, TheFileOpensOnlyWithThePasswordAndHasTheWorkingColumnOrder)
{
    testing_support::DossierFixture fixture(source->connection());
    const QString path
        = exportFrom(*source, {fixture.addCandidate(QStringLiteral("张三"), 5)}, QStringLiteral("a.mdb"));
    // A wrong password and an empty one both fail to open the file.
    EXPECT_THROW(openRaw(path, QStringLiteral("000000")), db::DbError);
    EXPECT_THROW(openRaw(path, QString()), db::DbError);
    const auto raw = openRaw(path);
    raw->requireStamp(data::kFileStamp);
    EXPECT_EQ(
        raw->scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name<>'sqlite_sequence'"))
            .toInt(),
        18);
    for (const QString& table : exchange::exchangedTables())
        EXPECT_EQ(raw->columnNames(table), source->connection().columnNames(table)) << table.toStdString();
    // Everything after the first '(' of 候选人's definition is the same, so columns, types and
    // constraints match, while the text before it may differ.
    EXPECT_EQ(raw->tableDefinition(QStringLiteral("候选人")).section(u'(', 1),
              source->connection().tableDefinition(QStringLiteral("候选人")).section(u'(', 1));
}

TEST_F(RoundTripTest, AThousandChosenCandidatesAllTravel)
{
    testing_support::DossierFixture fixture(source->connection());
    QList<qint64> ids;
    {
        // One transaction for all 1200 inserts.
        db::Transaction transaction(source->connection());
        for (int i = 0; i < 1200; ++i)
            ids << fixture.addCandidate(QStringLiteral("候选人%1").arg(i), 5);
        transaction.commit();
    }
    const QString path = exportFrom(*source, ids, QStringLiteral("many.mdb"));
    // The file holds 1200 distinct keys, more than a thousand, and all 1200 are imported.
    EXPECT_EQ(openRaw(path)->scalar(QStringLiteral("SELECT count(DISTINCT 候选人UUID) FROM 候选人")).toInt(), 1200);
    EXPECT_EQ(importAll(*target, path).imported, 1200);
}

} // namespace
