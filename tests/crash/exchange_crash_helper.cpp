// The program that scripts/kill-exchange.sh runs and kills: it prepares the databases and files of
// the trials, runs one export or import, and afterwards checks what a killed run left behind.
//
//   qz_exchange_crash prepare FOLDER
//   qz_exchange_crash export SOURCE FILE            every live candidate of SOURCE into FILE
//   qz_exchange_crash import WORKING FILE...        every candidate of each file, replacing
//   qz_exchange_crash check-export SOURCE FILE      FILE is a complete export of SOURCE
//   qz_exchange_crash check-import WORKING FILE...  WORKING is sound and holds each file whole or not at all
//
// A check prints what it found on one line and exits with 0, or names the fault and exits with 1.
#include "data/global_data.h"
#include "data/schema.h"
#include "db/connection.h"
#include "db/statement.h"
#include "exchange/exchange_exporter.h"
#include "exchange/exchange_file.h"
#include "exchange/exchange_importer.h"
#include "support/full_dossier.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSet>

#include <cstdio>
#include <stdexcept>

namespace {

// The number the working database's own candidate shares with the first candidate of in1.mdb.
const QString kSharedNumber = QStringLiteral("NUMBER-0");
constexpr int kFiles = 3;
constexpr int kPerFile = 8;

struct Fault : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

void require(bool condition, const QString& what)
{
    if (!condition)
        throw Fault(what.toStdString());
}

void configure(data::TGlobalData& data)
{
    data.SetSetting(QStringLiteral("遴选部门类别ID"), QStringLiteral("5"));
    data.SetSetting(QStringLiteral("遴选部门ID"), QStringLiteral("12"));
    data.SetSetting(QStringLiteral("是否提名单位"), QStringLiteral("0"));
}

void setNumber(testing_support::DossierFixture& fixture, qint64 id, const QString& number)
{
    fixture.execute(QStringLiteral("UPDATE 候选人 SET 证件号码=:n WHERE ID=:id"),
                    {{QStringLiteral("n"), number}, {QStringLiteral("id"), id}});
}

QList<qint64> liveCandidates(db::Connection& connection)
{
    QList<qint64> ids;
    db::Statement rows(connection.handle(), QStringLiteral("SELECT ID FROM 候选人 WHERE 是否删除='否' ORDER BY ID"));
    while (rows.step())
        ids << rows.columnValue(0).toLongLong();
    return ids;
}

void exportAll(data::TGlobalData& data, const QString& file)
{
    const exchange::ExportOutcome outcome
        = exchange::ExchangeExporter(data.context()).exportCandidates(liveCandidates(data.connection()), file);
    if (!outcome.succeeded())
        throw std::runtime_error(outcome.errorText.toStdString());
}

// A selecting body's source with full dossiers, the files to import, a working database with a
// candidate of its own, and an older export to be replaced.
int prepare(const QString& folder)
{
    QDir().mkpath(folder);
    const QDir dir(folder);
    const QString blank = dir.filePath(QStringLiteral("blank.mdb"));
    testing_support::buildWorkingDatabase(blank);
    for (const char* name : {"source.mdb", "base.mdb", "files.mdb"})
        QFile::copy(blank, dir.filePath(QString::fromLatin1(name)));

    {
        data::TGlobalData files(dir.filePath(QStringLiteral("files.mdb")), nullptr);
        configure(files);
        testing_support::DossierFixture fixture(files.connection());
        for (int f = 0; f < kFiles; ++f) {
            QList<qint64> ids;
            for (int i = 0; i < kPerFile; ++i) {
                ids << fixture.addFullDossier(QStringLiteral("候选人%1之%2").arg(f).arg(i), 5);
                setNumber(fixture, ids.back(), QStringLiteral("NUMBER-%1").arg(f * kPerFile + i));
            }
            const exchange::ExportOutcome outcome
                = exchange::ExchangeExporter(files.context())
                      .exportCandidates(ids, dir.filePath(QStringLiteral("in%1.mdb").arg(f + 1)));
            if (!outcome.succeeded())
                throw std::runtime_error(outcome.errorText.toStdString());
        }
    }
    {
        data::TGlobalData source(dir.filePath(QStringLiteral("source.mdb")), nullptr);
        configure(source);
        testing_support::DossierFixture fixture(source.connection());
        for (int i = 0; i < 40; ++i)
            fixture.addFullDossier(QStringLiteral("导出%1").arg(i), 5);
        const exchange::ExportOutcome outcome = exchange::ExchangeExporter(source.context())
                                                    .exportCandidates(liveCandidates(source.connection()).mid(0, 1),
                                                                      dir.filePath(QStringLiteral("old-export.mdb")));
        if (!outcome.succeeded())
            throw std::runtime_error(outcome.errorText.toStdString());
    }
    {
        data::TGlobalData base(dir.filePath(QStringLiteral("base.mdb")), nullptr);
        configure(base);
        testing_support::DossierFixture fixture(base.connection());
        setNumber(fixture, fixture.addFullDossier(QStringLiteral("本地候选人"), 5), kSharedNumber);
    }
    QFile::remove(blank);
    QFile::remove(dir.filePath(QStringLiteral("files.mdb")));
    std::printf("prepared %s\n", qPrintable(folder));
    return 0;
}

int runImport(const QString& working, const QStringList& files)
{
    data::TGlobalData data(working, nullptr);
    exchange::ImportQuestions questions;
    questions.importSelectingBody = [] { return false; };
    questions.replaceCandidate = [](const QString&, const QString&) { return true; };
    for (const exchange::FileImport& outcome : exchange::ExchangeImporter(data.context(), questions).importFiles(files))
        require(outcome.status == exchange::FileImport::Status::Imported, outcome.errorText);
    return 0;
}

std::unique_ptr<db::Connection> openWorking(const QString& path)
{
    auto connection = std::make_unique<db::Connection>(db::ConnectionInfo{path, testing_support::kPassword},
                                                       data::databaseOpenOptions());
    const QString integrity = connection->scalar(QStringLiteral("PRAGMA integrity_check")).toString();
    require(integrity == QLatin1String("ok"), QStringLiteral("integrity_check: ") + integrity);
    return connection;
}

qint64 count(db::Connection& connection, const QString& sql, const db::Params& params = {})
{
    return connection.scalar(sql, params).toLongLong();
}

QSet<QString> keySet(const QStringList& uuids)
{
    QSet<QString> keys;
    for (const QString& uuid : uuids)
        keys.insert(exchange::foldedKey(uuid));
    return keys;
}

// The rows of `table` whose 候选人UUID is one of `keys` (read as the exchange file allows: plain
// reads only).
qint64 rowsOf(db::Connection& connection, const QString& table, const QSet<QString>& keys)
{
    db::Statement rows(connection.handle(),
                       QStringLiteral("SELECT 候选人UUID FROM %1").arg(db::quoteIdentifier(table)));
    qint64 found = 0;
    while (rows.step())
        found += keys.contains(exchange::foldedKey(rows.columnValue(0).toString())) ? 1 : 0;
    return found;
}

QStringList fileUuids(const exchange::ExchangeFile& file)
{
    QStringList uuids;
    for (const exchange::FileCandidate& candidate : file.candidates(true))
        uuids << candidate.uuid;
    return uuids;
}

// The file's candidates, as exported, are either all in the working database with every detail
// row under the new key or none of them is; files come in in order.
int checkImport(const QString& working, const QStringList& files)
{
    const std::unique_ptr<db::Connection> connection = openWorking(working);
    int imported = 0;
    bool missingBefore = false;
    for (const QString& path : files) {
        const auto file = exchange::ExchangeFile::openForReading(path, working);
        const QStringList uuids = fileUuids(*file);
        const QSet<QString> keys = keySet(uuids);
        const qint64 candidates = rowsOf(*connection, QStringLiteral("候选人"), keys);
        QHash<QString, qint64> expected;
        QHash<QString, qint64> found;
        for (const QString& table : data::candidateDetailTables()) {
            expected.insert(table, rowsOf(file->connection(), table, keys));
            found.insert(table, rowsOf(*connection, table, keys));
        }
        if (candidates == 0) {
            for (const QString& table : data::candidateDetailTables())
                require(found.value(table) == 0,
                        QStringLiteral("%1: rows of %2 without their candidate").arg(path, table));
            missingBefore = true;
            continue;
        }
        require(candidates == uuids.size(),
                QStringLiteral("%1: %2 of %3 candidates").arg(path).arg(candidates).arg(uuids.size()));
        require(!missingBefore, QStringLiteral("%1 is in but an earlier file is not").arg(path));
        for (const QString& table : data::candidateDetailTables()) {
            require(found.value(table) == expected.value(table),
                    QStringLiteral("%1: %2 has %3 rows, the file %4")
                        .arg(path, table)
                        .arg(found.value(table))
                        .arg(expected.value(table)));
        }
        ++imported;
    }
    // The working database's own candidate, or the one that replaced it, never both, never none.
    const qint64 shared = count(*connection, QStringLiteral("SELECT count(*) FROM 候选人 WHERE 证件号码=:n"),
                                {{QStringLiteral("n"), kSharedNumber}});
    require(shared == 1, QStringLiteral("%1 candidates with the shared number").arg(shared));
    // Every detail row under the local key of the candidate with its 候选人UUID.
    for (const QString& table : data::candidateDetailTables()) {
        const qint64 strays = count(*connection,
                                    QStringLiteral("SELECT count(*) FROM %1 AS d WHERE NOT EXISTS (SELECT 1 FROM "
                                                   "候选人 AS c WHERE c.ID=d.候选人ID AND c.候选人UUID=d.候选人UUID)")
                                        .arg(db::quoteIdentifier(table)));
        require(strays == 0, QStringLiteral("%1 rows of %2 without their candidate").arg(strays).arg(table));
    }
    std::printf("files-in=%d\n", imported);
    return 0;
}

// FILE is a complete export of every live candidate of SOURCE, which is sound.
int checkExport(const QString& source, const QString& path)
{
    const std::unique_ptr<db::Connection> working = openWorking(source);
    const auto file = exchange::ExchangeFile::openForReading(path, source);
    const QString integrity = file->connection().scalar(QStringLiteral("PRAGMA quick_check")).toString();
    require(integrity == QLatin1String("ok"), QStringLiteral("quick_check of the file: ") + integrity);
    const qint64 live = count(*working, QStringLiteral("SELECT count(*) FROM 候选人 WHERE 是否删除='否'"));
    require(static_cast<qint64>(file->candidates(true).size()) == live,
            QStringLiteral("the file has %1 of %2 candidates").arg(file->candidates(true).size()).arg(live));
    for (const QString& table : data::candidateDetailTables()) {
        const qint64 expected = count(
            *working,
            QStringLiteral("SELECT count(*) FROM %1 WHERE 候选人ID IN (SELECT ID FROM 候选人 WHERE 是否删除='否')")
                .arg(db::quoteIdentifier(table)));
        const qint64 found
            = count(file->connection(), QStringLiteral("SELECT count(*) FROM %1").arg(db::quoteIdentifier(table)));
        require(found == expected,
                QStringLiteral("%1: %2 rows in the file, %3 in the source").arg(table).arg(found).arg(expected));
    }
    std::printf("complete candidates=%lld\n", live);
    return 0;
}

int run(const QStringList& args)
{
    const QString command = args.value(0);
    if (command == QLatin1String("prepare") && args.size() == 2)
        return prepare(args.at(1));
    if (command == QLatin1String("export") && args.size() == 3) {
        data::TGlobalData data(args.at(1), nullptr);
        exportAll(data, args.at(2));
        return 0;
    }
    if (command == QLatin1String("import") && args.size() >= 3)
        return runImport(args.at(1), args.mid(2));
    if (command == QLatin1String("check-export") && args.size() == 3)
        return checkExport(args.at(1), args.at(2));
    if (command == QLatin1String("check-import") && args.size() >= 3)
        return checkImport(args.at(1), args.mid(2));
    std::fprintf(stderr, "usage: see the head of exchange_crash_helper.cpp\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    try {
        return run(application.arguments().mid(1));
    } catch (const Fault& fault) {
        std::printf("FAULT %s\n", fault.what());
        return 1;
    } catch (const core::Error& error) {
        std::printf("FAULT %s\n", qPrintable(error.message()));
        return 1;
    } catch (const std::exception& error) {
        std::printf("FAULT %s\n", error.what());
        return 1;
    }
}
