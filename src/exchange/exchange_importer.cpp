/*
 * Runs the import of exchange files into the working database. importFiles opens each file,
 * gathers its live candidate UUIDs and hands them to importCandidates. importCandidates first
 * calls plan, which asks every question and fixes what will be copied, then takes a backup when
 * data will be replaced. It then writes everything in one transaction through write,
 * copySelectingBody and removeCandidates. RowWriter and FileRows move rows table by table, joined
 * by folded UUID keys. m_inRun and m_runBackedUp are shared across the files of one run so that
 * only the first replacing file takes a backup.
 */
#include "exchange/exchange_importer.h"

#include "core/app_error.h"
#include "data/backup_store.h"
#include "data/schema.h"
#include "data/settings.h"
#include "db/connection.h"
#include "db/db_error.h"
#include "db/statement.h"
#include "db/value.h"
#include "exchange/column_fit.h"
#include "exchange/exchange_file.h"

#include <QFile>
#include <QHash>
#include <QScopeGuard>
#include <QSet>

#include <sqlcipher/sqlite3.h>

namespace exchange {

namespace {

const QString kCandidates = QStringLiteral("候选人");
const QString kCandidateKey = QStringLiteral("候选人UUID");
const QString kCandidateId = QStringLiteral("候选人ID");
const QString kCommittees = QStringLiteral("遴选委员会");
const QString kMembers = QStringLiteral("遴选委员会成员");
const QString kCommitteeKey = QStringLiteral("遴选委员会UUID");
const QString kBodyInformation = QStringLiteral("遴选单位信息");

// Thrown by the progress step in write when the callback returns false; importCandidates rolls
// back and turns it into a cancelled result, so it never leaves this file.
struct Cancelled
{
};

// Every table that holds rows of a candidate by its local key: the exchanged ones and the two
// that never travel, so that a replaced candidate leaves no rows behind.
QStringList candidateOwnedTables()
{
    // Only removeCandidates uses this wider list; write copies just data::candidateDetailTables(),
    // so the two extra tables are emptied for a replaced candidate but never filled from a file.
    return data::candidateDetailTables()
        + QStringList{QStringLiteral("候选人海外经历"), QStringLiteral("候选人人大政协")};
}

// Writes rows read from one table of an exchange file into the same table of the working
// database: the columns both know, by name, each value made fit for its column; ID is left to the
// working database; `overrides` are set by the import (their file values are not read).
class RowWriter
{
public:
    // Column order of the insert is the file's known columns without ID and the overrides, then
    // the overrides in the given order. Example: file columns ID,姓名,候选人UUID,提名渠道ID with overrides
    // 提名渠道ID,遴选部门ID give source positions 1,2 and the names 姓名,候选人UUID,提名渠道ID,遴选部门ID with four
    // marks.
    RowWriter(db::Connection& working, const ExchangeFile& file, const QString& table, const QStringList& overrides)
        : m_table(table)
        , m_definition(*data::findTable(table))
    {
        const QStringList columns = file.columns(table);
        QStringList names;
        for (int i = 0; i < columns.size(); ++i) {
            const QString& column = columns.at(i);
            if (column == QLatin1String("ID") || overrides.contains(column))
                continue;
            // The index is the column's position in file.selectSql(table), which selects
            // file.columns(table) in the same order.
            m_sourceColumns << i;
            m_columns << m_definition.column(column);
            names << db::quoteIdentifier(column);
        }
        for (const QString& column : overrides)
            names << db::quoteIdentifier(column);
        QStringList marks;
        for (int i = 0; i < names.size(); ++i)
            marks << QStringLiteral("?");
        m_overrideCount = static_cast<int>(overrides.size());
        // With nothing to insert no statement is prepared; writesAnything() then reports false and
        // write must not be called.
        if (names.isEmpty())
            return;
        m_insert
            = std::make_unique<db::Statement>(working.handle(),
                                              QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                  .arg(db::quoteIdentifier(table), names.join(u','), marks.join(u',')));
    }

    bool writesAnything() const { return !m_columns.isEmpty() || m_overrideCount > 0; }

    // Values are bound from position 1: the fitted file values first, then `overrides`, whose
    // values must follow the order of the override names given to the constructor.
    void write(const db::Statement& source, const QVariantList& overrides = {})
    {
        int position = 1;
        for (int i = 0; i < m_columns.size(); ++i) {
            const data::ColumnDef& column = *m_columns.at(i);
            // The label names the table and field, so a value that cannot be made fit is reported
            // with where it came from.
            m_insert->bindValue(position++, fitToColumn(m_table, column, source.columnValue(m_sourceColumns.at(i))),
                                QStringLiteral("数据表“%1”的字段“%2”").arg(m_table, column.name));
        }
        for (const QVariant& value : overrides)
            m_insert->bindValue(position++, value);
        // The statement is reset after every step, on failure too, so the one prepared insert can
        // be reused for the next row.
        try {
            m_insert->step();
        } catch (...) {
            m_insert->reset();
            throw;
        }
        m_insert->reset();
    }

private:
    QString m_table;
    const data::TableDef& m_definition;
    QList<int> m_sourceColumns;
    QList<const data::ColumnDef*> m_columns;
    int m_overrideCount = 0;
    std::unique_ptr<db::Statement> m_insert;
};

// Reads every row of a table of the file, with the position of its key column.
class FileRows
{
public:
    // m_key is the key's position among the selected columns. It is -1 when no key column is given
    // or the file lacks it, and key() then returns an empty string.
    FileRows(const ExchangeFile& file, const QString& table, const QString& keyColumn = {})
        : m_table(table)
        , m_statement(file.connection().handle(), file.selectSql(table))
        , m_key(static_cast<int>(file.columns(table).indexOf(keyColumn)))
    {
    }
    bool next()
    {
        try {
            return m_statement.step();
        } catch (const db::DbError& error) {
            // The low byte is the primary engine result code. SQLITE_TOOBIG comes from the value
            // length limit the file was opened with. It is replaced by an InvalidValue error
            // naming the table and the limit (64 MB from kMaxValueBytes).
            if ((error.engineCode() & 0xff) != SQLITE_TOOBIG)
                throw;
            throw db::DbError(QStringLiteral("数据表“%1”中有超过允许长度（%2 MB）的内容")
                                  .arg(m_table)
                                  .arg(kMaxValueBytes / (1024 * 1024)),
                              db::DbError::Kind::InvalidValue);
        }
    }
    // Folded, so keys read here match the folded keys of Plan::chosen and of the maps filled
    // during the copy.
    QString key() const { return m_key < 0 ? QString() : foldedKey(m_statement.columnValue(m_key).toString()); }
    const db::Statement& row() const { return m_statement; }

private:
    QString m_table;
    db::Statement m_statement;
    int m_key;
};

} // namespace

// channel and department are the working installation's own IDs, written into every copied
// candidate in place of the file's values.
struct ExchangeImporter::Plan
{
    bool selectingBody = false;
    QSet<QString> chosen; // folded 候选人UUID of the candidates to copy
    QStringList replacedNumbers;
    int kept = 0;
    qint64 channel = 0;
    qint64 department = 0;
};

ExchangeImporter::ExchangeImporter(const core::CoreContext& context, ImportQuestions questions)
    : m_context(context)
    , m_questions(std::move(questions))
{
}

std::unique_ptr<ExchangeFile> ExchangeImporter::open(const QString& path) const
{
    return ExchangeFile::openForReading(path, m_context.connection().info().filePath);
}

// A 遴选部门ID that cannot be read, or is missing or empty, is another body's.
bool ExchangeImporter::fromSameSelectingBody(const ExchangeFile& file) const
{
    // An empty local 遴选部门ID never matches; a file setting that throws while being read counts as
    // another body's.
    const QString local = m_context.settings().text(QStringLiteral("遴选部门ID")).trimmed();
    QVariant theirs;
    try {
        theirs = file.setting(QStringLiteral("遴选部门ID"));
    } catch (const core::Error&) {
        return false;
    }
    return !local.isEmpty() && !theirs.isNull() && theirs.toString().trimmed() == local;
}

// Only a selecting body takes over selecting body data, only its own, and only when the file holds
// some: a file of a recommending unit has empty tables, and taking them over would empty the
// body's own information.
bool ExchangeImporter::mayImportSelectingBody(const ExchangeFile& file) const
{
    const data::Settings& settings = m_context.settings();
    // By short-circuit, the file is only read (setting, then row counts) once both local settings
    // allow it.
    return settings.text(QStringLiteral("遴选部门类别ID")) != QLatin1String("1")
        && settings.text(QStringLiteral("是否提名单位")) == QLatin1String("0") && fromSameSelectingBody(file)
        && (file.hasRows(kBodyInformation) || file.hasRows(kCommittees));
}

// Every decision before anything is written. The replace questions follow the order of the file,
// and a number once replaced no longer has a local candidate.
ExchangeImporter::Plan ExchangeImporter::plan(ExchangeFile& file, const QStringList& candidateUuids)
{
    Plan plan;
    const data::Settings& settings = m_context.settings();
    // Both IDs are read before any question is asked, so a conversion problem fails the import
    // before the user is asked anything.
    plan.channel = db::variantToInt(settings.text(QStringLiteral("遴选部门类别ID")), QStringLiteral("遴选部门类别ID"));
    plan.department = db::variantToInt(settings.text(QStringLiteral("遴选部门ID")), QStringLiteral("遴选部门ID"));

    // The question is asked only when the data may be taken over; without a callback the answer is
    // no.
    plan.selectingBody
        = mayImportSelectingBody(file) && m_questions.importSelectingBody && m_questions.importSelectingBody();

    QSet<QString> wanted;
    for (const QString& uuid : candidateUuids)
        wanted.insert(foldedKey(uuid));
    // Numbers of the live local candidates, folded like the file's so the comparison ignores ASCII
    // letter case.
    QSet<QString> liveNumbers;
    db::Statement live(m_context.connection().handle(),
                       QStringLiteral("SELECT 证件号码 FROM 候选人 WHERE 是否删除='否'"));
    while (live.step())
        liveNumbers.insert(foldedKey(live.columnValue(0).toString()));

    QSet<QString> replaced;
    // Walks every file candidate, deleted ones too, in file order; only the wanted UUIDs are
    // considered, and a UUID already chosen is skipped.
    for (const FileCandidate& candidate : file.candidates(false)) {
        const QString key = foldedKey(candidate.uuid);
        if (!wanted.contains(key) || plan.chosen.contains(key))
            continue;
        const QString number = candidate.number.toString();
        const QString folded = foldedKey(number);
        // Example: two file candidates share number X and a live local one has X. The first asks,
        // and on yes X joins `replaced`, so the second is copied without asking. On no, kept grows
        // and the second asks again.
        const bool exists = !number.trimmed().isEmpty() && liveNumbers.contains(folded) && !replaced.contains(folded);
        if (exists) {
            // Without a callback the local candidate is kept.
            if (!m_questions.replaceCandidate || !m_questions.replaceCandidate(candidate.name, number)) {
                ++plan.kept;
                continue;
            }
            replaced.insert(folded);
            plan.replacedNumbers << number;
        }
        plan.chosen.insert(key);
    }
    return plan;
}

void ExchangeImporter::copySelectingBody(ExchangeFile& file)
{
    db::Connection& working = m_context.connection();
    // The body's information is replaced only when the file has some; otherwise the local rows
    // stay.
    if (file.hasRows(kBodyInformation)) {
        working.execute(QStringLiteral("DELETE FROM 遴选单位信息"));
        RowWriter writer(working, file, kBodyInformation, {});
        FileRows rows(file, kBodyInformation);
        while (writer.writesAnything() && rows.next())
            writer.write(rows.row());
    }

    // The NOCASE primary key with INSERT OR IGNORE collects each committee key once, whatever its
    // letter case.
    working.execute(
        QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS 导入委员会 (UUID TEXT PRIMARY KEY COLLATE NOCASE)"));
    working.execute(QStringLiteral("DELETE FROM temp.导入委员会"));
    for (const QString& key : file.committeeKeys())
        working.execute(QStringLiteral("INSERT OR IGNORE INTO temp.导入委员会 (UUID) VALUES (:k)"),
                        {{QStringLiteral("k"), key}});
    // Members go first, matched by committee UUID or by the local ID of a committee with that
    // UUID, while those committees still exist for the subquery.
    working.execute(
        QStringLiteral("DELETE FROM 遴选委员会成员 WHERE 遴选委员会UUID IN (SELECT UUID FROM temp.导入委员会) "
                       "OR 遴选委员会ID IN (SELECT ID FROM 遴选委员会 WHERE 遴选委员会UUID IN "
                       "(SELECT UUID FROM temp.导入委员会))"));
    working.execute(
        QStringLiteral("DELETE FROM 遴选委员会 WHERE 遴选委员会UUID IN (SELECT UUID FROM temp.导入委员会)"));
    working.execute(QStringLiteral("DELETE FROM temp.导入委员会"));

    // Maps each folded committee key to the new local ID. A member is written only under a
    // committee copied here, with 遴选委员会ID set to that new ID; other members are dropped.
    QHash<QString, qint64> committees;
    RowWriter committeeWriter(working, file, kCommittees, {});
    FileRows committeeRows(file, kCommittees, kCommitteeKey);
    while (committeeRows.next()) {
        committeeWriter.write(committeeRows.row());
        committees.insert(committeeRows.key(), working.lastInsertId());
    }
    RowWriter memberWriter(working, file, kMembers, {QStringLiteral("遴选委员会ID")});
    FileRows memberRows(file, kMembers, kCommitteeKey);
    while (memberRows.next()) {
        const auto committee = committees.constFind(memberRows.key());
        if (committee != committees.constEnd())
            memberWriter.write(memberRows.row(), {*committee});
    }
}

// Removes every local candidate with one of these numbers, deleted ones too, with all rows that
// belong to it by its local key.
void ExchangeImporter::removeCandidates(const QStringList& numbers)
{
    // No numbers: nothing is deleted and no temporary table is made.
    if (numbers.isEmpty())
        return;
    db::Connection& working = m_context.connection();
    working.execute(
        QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS 导入替换号码 (号码 TEXT PRIMARY KEY COLLATE NOCASE)"));
    working.execute(QStringLiteral("DELETE FROM temp.导入替换号码"));
    for (const QString& number : numbers)
        working.execute(QStringLiteral("INSERT OR IGNORE INTO temp.导入替换号码 (号码) VALUES (:n)"),
                        {{QStringLiteral("n"), number}});
    // There is no 是否删除 filter, so deleted local candidates with the number go too. Their owned
    // rows are removed before the candidates, because the subquery finds nothing once the
    // candidate rows are gone.
    const QString replaced
        = QStringLiteral("SELECT ID FROM 候选人 WHERE 证件号码 IN (SELECT 号码 FROM temp.导入替换号码)");
    for (const QString& table : candidateOwnedTables())
        working.execute(
            QStringLiteral("DELETE FROM %1 WHERE 候选人ID IN (%2)").arg(db::quoteIdentifier(table), replaced));
    working.execute(QStringLiteral("DELETE FROM 候选人 WHERE 证件号码 IN (SELECT 号码 FROM temp.导入替换号码)"));
    working.execute(QStringLiteral("DELETE FROM temp.导入替换号码"));
}

void ExchangeImporter::write(ExchangeFile& file, const Plan& plan, const ImportProgressCallback& progress,
                             ImportProgress at, ImportResult& result)
{
    // Works on the local copy of `at`. Steps come one after the removal, one per copied candidate
    // and one per detail table, matching at.steps. Example: 3 chosen and 13 detail tables give 17.
    auto advance = [&] {
        ++at.step;
        if (progress && !progress(at))
            throw Cancelled{};
    };
    db::Connection& working = m_context.connection();
    if (plan.selectingBody)
        copySelectingBody(file);
    removeCandidates(plan.replacedNumbers);
    advance();

    QHash<QString, qint64> imported;
    // Each candidate gets the installation's channel and department; its new key is the last
    // insert id.
    RowWriter candidateWriter(working, file, kCandidates, {QStringLiteral("提名渠道ID"), QStringLiteral("遴选部门ID")});
    FileRows candidateRows(file, kCandidates, kCandidateKey);
    while (candidateRows.next()) {
        const QString key = candidateRows.key();
        if (!plan.chosen.contains(key))
            continue;
        candidateWriter.write(candidateRows.row(), {plan.channel, plan.department});
        imported.insert(key, working.lastInsertId());
        advance();
    }
    // Detail rows are joined to their owner by folded 候选人UUID and written under the new 候选人ID;
    // rows of candidates not copied are skipped.
    for (const QString& table : data::candidateDetailTables()) {
        RowWriter writer(working, file, table, {kCandidateId});
        FileRows rows(file, table, kCandidateKey);
        while (rows.next()) {
            const auto owner = imported.constFind(rows.key());
            if (owner != imported.constEnd())
                writer.write(rows.row(), {*owner});
        }
        advance();
    }
    result.imported = static_cast<int>(imported.size());
    result.replaced = static_cast<int>(plan.replacedNumbers.size());
    result.kept = plan.kept;
    result.selectingBody = plan.selectingBody;
}

void ExchangeImporter::backUpBeforeReplacing()
{
    // Within importFiles m_inRun is true, so only the first replacing file backs up. Outside a run
    // m_runBackedUp stays false and every replacing import backs up.
    if (m_runBackedUp)
        return;
    data::BackupStore(m_context.connection()).create(data::BackupStep::Import);
    m_runBackedUp = m_inRun;
}

ImportResult ExchangeImporter::importCandidates(ExchangeFile& file, const QStringList& candidateUuids,
                                                const ImportProgressCallback& progress, ImportProgress at)
{
    ImportResult result;
    db::Connection& working = m_context.connection();
    try {
        const Plan decided = plan(file, candidateUuids);
        at.step = 0;
        at.steps = 1 + static_cast<int>(decided.chosen.size()) + static_cast<int>(data::candidateDetailTables().size());
        // The backup is taken before the transaction starts; if it fails, nothing of the file has
        // been written.
        if (!decided.replacedNumbers.isEmpty() || decided.selectingBody)
            backUpBeforeReplacing();
        // IMMEDIATE takes the write lock at once. The inner handler rolls back on any exception,
        // Cancelled included, then passes it on to the handlers below.
        working.execute(QStringLiteral("BEGIN IMMEDIATE"));
        try {
            write(file, decided, progress, at, result);
            working.execute(QStringLiteral("COMMIT"));
        } catch (...) {
            working.rollback();
            throw;
        }
    } catch (const Cancelled&) {
        // A fresh result: counts from the rolled-back work are not reported.
        return ImportResult{.cancelled = true};
    } catch (const db::DbError& error) {
        // Caught before the general core::Error handler so the kind and engine code survive while
        // the file path is added.
        throw db::DbError(QStringLiteral("无法导入数据文件“%1”：%2").arg(file.path(), error.message()), error.kind(),
                          error.engineCode());
    } catch (const core::Error& error) {
        throw core::AppError(QStringLiteral("无法导入数据文件“%1”：%2").arg(file.path(), error.message()));
    }
    return result;
}

std::vector<FileImport> ExchangeImporter::importFiles(const QStringList& paths,
                                                      const std::function<void(const FileImport&)>& fileDone,
                                                      const ImportProgressCallback& progress)
{
    std::vector<FileImport> outcomes;
    // One backup before the first file that replaces data: the state before the run.
    m_inRun = true;
    m_runBackedUp = false;
    const auto endRun = qScopeGuard([this] { m_inRun = false; });
    const int files = static_cast<int>(paths.size());
    for (int i = 0; i < files; ++i) {
        // Progress is asked before each file; false ends the run with no outcome for that file or
        // any later one.
        const ImportProgress at{i, files, 0, 1};
        if (progress && !progress(at))
            break;
        FileImport outcome;
        outcome.path = paths.at(i);
        // A missing path is reported without opening, so no empty file is created.
        if (!QFile::exists(outcome.path)) {
            outcome.status = FileImport::Status::Missing;
        } else {
            try {
                const std::unique_ptr<ExchangeFile> file = open(outcome.path);
                QStringList uuids;
                for (const FileCandidate& candidate : file->candidates(true))
                    uuids << candidate.uuid;
                outcome.result = importCandidates(*file, uuids, progress, at);
                outcome.status
                    = outcome.result.cancelled ? FileImport::Status::Cancelled : FileImport::Status::Imported;
            } catch (const core::Error& error) {
                outcome.status = FileImport::Status::Failed;
                outcome.errorText = error.message();
            }
        }
        outcomes.push_back(outcome);
        if (fileDone)
            fileDone(outcome);
        if (outcome.status == FileImport::Status::Cancelled)
            break;
    }
    return outcomes;
}

} // namespace exchange
