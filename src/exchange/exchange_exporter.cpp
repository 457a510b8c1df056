/*
 * Exports chosen candidates from the working database into a new exchange file, opened with the
 * exchange password, that is built under a temporary name and then renamed over the target.
 * exportCandidates checks the target and clears temporaries left by dead processes. It then
 * records the chosen keys, each with a fresh UUID, in a temp table of the working connection,
 * creates the file, attaches it and copies each table of tableOrder inside one transaction, and
 * finally moves the file into place. Cancelling travels out of writeTables as a private Cancelled
 * exception. On any ending the temporary is removed unless placed, and the temp table is emptied;
 * chooseCandidates must run before writeTable, whose joins read that table.
 */
#include "exchange/exchange_exporter.h"

#include "core/app_error.h"
#include "data/schema.h"
#include "data/settings.h"
#include "db/connection.h"
#include "db/statement.h"
#include "db/value.h"
#include "exchange/exchange_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace exchange {

namespace {

// Schema name under which the exchange file is attached to the working connection; writeTable
// prefixes every target table with it.
const QString kTarget = QStringLiteral("导出文件");
const QString kCandidates = QStringLiteral("候选人");
const QString kCandidateKey = QStringLiteral("候选人UUID");

// Thrown by writeTables when the progress callback returns false; exportCandidates catches it
// apart from errors, so the outcome reads cancelled and carries no error text.
struct Cancelled
{
};

QString writeText(const QString& path, const QString& cause)
{
    return QStringLiteral("无法向文件 %1 中写入数据：%2").arg(path, cause);
}

// A hidden name beside the target that no other export uses: ".<name>.<process>-<tag>.tmp".
QString temporaryName(const QString& target)
{
    const QFileInfo info(target);
    QString name;
    do {
        // Id128 gives 32 lowercase hex digits without braces, and the first 12 keep the name
        // short; the loop draws again if that name already exists. For target "/d/out.db" and
        // process 4321 this gives "/d/.out.db.4321-a1b2c3d4e5f6.tmp".
        const QString tag = QUuid::createUuid().toString(QUuid::Id128).left(12);
        name = info.dir().filePath(
            QStringLiteral(".%1.%2-%3.tmp").arg(info.fileName()).arg(QCoreApplication::applicationPid()).arg(tag));
    } while (QFile::exists(name));
    return name;
}

// The temporary files of earlier exports to this target whose process is gone (killed before it
// could remove them); those of an export still running stay.
void removeAbandonedTemporaries(const QString& target)
{
    const QFileInfo info(target);
    // Matches what follows the ".<name>." prefix: a process id of 1 to 10 digits, a dash, the 12
    // hex digits of temporaryName, ".tmp", and optionally "-journal" for the rollback journal the
    // engine may leave beside a file.
    static const QRegularExpression tail(QStringLiteral("^([0-9]{1,10})-[0-9a-f]{12}\\.tmp(-journal)?$"));
    const QString prefix = QLatin1Char('.') + info.fileName() + QLatin1Char('.');
    const QDir folder = info.dir();
    // Hidden is needed because every temporary name starts with a dot.
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!name.startsWith(prefix))
            continue;
        const QRegularExpressionMatch match = tail.match(name.mid(prefix.size()));
        if (!match.hasMatch())
            continue;
        const qint64 process = match.captured(1).toLongLong();
        // Zero and ids beyond pid_t are skipped, so the cast below cannot wrap and kill is never
        // sent to a process group.
        if (process <= 0 || process > std::numeric_limits<pid_t>::max())
            continue;
        // Signal 0 only probes. Success, or any error other than ESRCH (EPERM for another user's
        // process, say), means the process may still run, so its file is kept.
        if (::kill(static_cast<pid_t>(process), 0) == 0 || errno != ESRCH)
            continue;
        QFile::remove(folder.filePath(name));
    }
}

void removeTemporary(const QString& path)
{
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

// Gives the complete file its name in one step (an older file of that name is replaced whole),
// and makes the new name last through a power failure.
void moveIntoPlace(const QString& from, const QString& to)
{
    // The temporary lies in the target's folder, so both names are on one filesystem and the
    // rename replaces the target in one step; on failure the errno text becomes the error.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw core::AppError(QString::fromLocal8Bit(std::strerror(errno)));
    // Syncing the folder makes the rename itself durable; if the folder cannot be opened the file
    // is already in place, so nothing is reported.
    const int folder = ::open(QFile::encodeName(QFileInfo(to).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

void run(db::Connection& connection, const QString& sql)
{
    db::Statement statement(connection.handle(), sql);
    // Steps to the end so that statements doing their work while stepping (CREATE, INSERT …
    // SELECT) finish; any rows are discarded.
    while (statement.step()) { }
}

} // namespace

ExchangeExporter::ExchangeExporter(const core::CoreContext& context)
    : m_context(context)
{
}

bool ExchangeExporter::sendsSelectingBody() const
{
    const data::Settings& settings = m_context.settings();
    // The data is sent only when neither setting is "1"; either one being "1" turns it off.
    return settings.text(QStringLiteral("遴选部门类别ID")) != QLatin1String("1")
        && settings.text(QStringLiteral("是否提名单位")) != QLatin1String("1");
}

QStringList ExchangeExporter::tableOrder() const
{
    QStringList order{QStringLiteral("下发系统设置")};
    if (sendsSelectingBody())
        order << QStringLiteral("遴选单位信息") << QStringLiteral("遴选委员会") << QStringLiteral("遴选委员会成员");
    else
        order << QStringLiteral("遴选委员会") << QStringLiteral("遴选委员会成员") << QStringLiteral("遴选单位信息");
    // Candidates follow the settings and the selecting body's tables, and their detail tables come
    // last.
    order << kCandidates << data::candidateDetailTables();
    return order;
}

void ExchangeExporter::checkTarget(const QString& path) const
{
    const QFileInfo target(path);
    const QString working = m_context.connection().info().filePath;
    // Compares both by device and inode and by absolute path; the path check still refuses when
    // stat fails for either name.
    if (isSameFile(path, working) || target.absoluteFilePath() == QFileInfo(working).absoluteFilePath())
        throw core::AppError(QStringLiteral("文件 %1 是本系统正在使用的工作数据库，不能向它导出数据").arg(path));
    if (target.isDir())
        throw core::AppError(writeText(path, QStringLiteral("这是一个文件夹")));
    if (!target.absoluteDir().exists())
        throw core::AppError(writeText(path, QStringLiteral("文件夹“%1”不存在").arg(target.absolutePath())));
}

// The keys with the new 候选人UUID of each, in a temporary table of the working connection.
void ExchangeExporter::chooseCandidates(const QList<qint64>& candidateIds)
{
    db::Connection& connection = m_context.connection();
    // Created outside the transaction with IF NOT EXISTS, so the table lasts on this connection
    // from one export to the next.
    connection.execute(
        QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS 导出名单 (ID INTEGER PRIMARY KEY, 新UUID TEXT NOT NULL)"));
    db::Transaction transaction(connection);
    // Emptied inside the transaction, so the list is replaced whole or not at all.
    connection.execute(QStringLiteral("DELETE FROM temp.导出名单"));
    // INSERT OR IGNORE drops repeated ids, the first keeping its UUID: ids {5, 5, 9} give two
    // rows.
    for (const qint64 id : candidateIds)
        connection.execute(QStringLiteral("INSERT OR IGNORE INTO temp.导出名单 (ID, 新UUID) VALUES (:id, :uuid)"),
                           {{QStringLiteral("id"), id}, {QStringLiteral("uuid"), db::newGuidText()}});
    transaction.commit();
}

void ExchangeExporter::writeTable(const QString& table)
{
    db::Connection& connection = m_context.connection();
    const QString definition = connection.tableDefinition(table);
    const QStringList columns = connection.columnNames(table);
    const QString target = db::quoteIdentifier(kTarget) + QLatin1Char('.') + db::quoteIdentifier(table);
    // Takes the working table's definition from its first parenthesis onward, so only the name
    // part is replaced by the attached target and the columns and constraints are copied as
    // declared.
    run(connection, QStringLiteral("CREATE TABLE %1 %2").arg(target, definition.mid(definition.indexOf(u'('))));

    const bool candidates = table == kCandidates;
    const bool details = data::candidateDetailTables().contains(table);
    const bool selectingBody = table.startsWith(QStringLiteral("遴选"));
    // All three tables of the selecting body start with this prefix; when they are not sent they
    // are still created, only left empty.
    if (selectingBody && !sendsSelectingBody())
        return;

    QStringList names;
    QStringList values;
    for (const QString& column : columns) {
        names << db::quoteIdentifier(column);
        // In candidate and detail tables the key column takes the new UUID from the list, so every
        // detail row gets the same new key as its candidate.
        values << ((candidates || details) && column == kCandidateKey
                       ? QStringLiteral("e.新UUID")
                       : QStringLiteral("s.") + db::quoteIdentifier(column));
    }
    QString sql = QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM main.%4 AS s")
                      .arg(target, names.join(u','), values.join(u','), db::quoteIdentifier(table));
    // The joins keep only chosen candidates: candidates by ID, detail rows by 候选人ID. Every other
    // table is copied whole.
    if (candidates)
        sql += QStringLiteral(" JOIN temp.导出名单 AS e ON e.ID = s.ID");
    else if (details)
        sql += QStringLiteral(" JOIN temp.导出名单 AS e ON e.ID = s.候选人ID");
    // Ordering by rowid keeps the source's row order in the file.
    run(connection, sql + QStringLiteral(" ORDER BY s.rowid"));
}

void ExchangeExporter::writeTables(const QString& file, const ExportProgress& progress)
{
    db::Connection& connection = m_context.connection();
    // Attached before the transaction begins, because the engine refuses ATTACH inside a
    // transaction.
    connection.attach({file, kExchangePassword}, kTarget);
    try {
        const QStringList order = tableOrder();
        db::Transaction transaction(connection);
        for (int i = 0; i < order.size(); ++i) {
            writeTable(order.at(i));
            // A false answer throws Cancelled; the transaction, scoped to this try block, is then
            // rolled back before the detach below.
            if (progress && !progress(i + 1, static_cast<int>(order.size())))
                throw Cancelled{};
        }
        transaction.commit();
    } catch (...) {
        // A failing detach is swallowed so that the original exception is the one rethrown.
        try {
            connection.detach(kTarget);
        } catch (const core::Error&) {
        }
        throw;
    }
    connection.detach(kTarget);
}

ExportOutcome ExchangeExporter::exportCandidates(const QList<qint64>& candidateIds, const QString& path,
                                                 const ExportProgress& progress)
{
    ExportOutcome outcome;
    try {
        // Target problems are reported as they are, without the write wrapper, and nothing is
        // created.
        checkTarget(path);
    } catch (const core::Error& error) {
        outcome.errorText = error.message();
        return outcome;
    }
    const QString target = QFileInfo(path).absoluteFilePath();
    removeAbandonedTemporaries(target);
    const QString temporary = temporaryName(target);
    bool placed = false;
    try {
        chooseCandidates(candidateIds);
        ExchangeFile::create(temporary);
        writeTables(temporary, progress);
        moveIntoPlace(temporary, target);
        // Set only after the rename, so every earlier exit, cancel included, removes the temporary
        // and its journal below.
        placed = true;
    } catch (const Cancelled&) {
        outcome.cancelled = true;
    } catch (const core::Error& error) {
        outcome.errorText = writeText(path, error.message());
    } catch (const std::exception& error) {
        outcome.errorText = writeText(path, QString::fromLocal8Bit(error.what()));
    }
    if (!placed)
        removeTemporary(temporary);
    try {
        // Clears the chosen keys and their UUIDs; a failure is ignored because chooseCandidates
        // empties the table before filling it.
        m_context.connection().execute(QStringLiteral("DELETE FROM temp.导出名单"));
    } catch (const core::Error&) {
        // The next export empties it first.
    }
    return outcome;
}

} // namespace exchange
