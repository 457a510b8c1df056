/*
 * Wraps one SQLite handle, keyed for SQLCipher when a password is given, and runs SQL through a
 * bounded cache of prepared statements. Opening checks the file, opens and keys the handle and
 * runs the optional configure hook. It then proves the key by reading the schema, and checks the
 * required stamp before registering SQL functions; any failure closes the handle and rethrows.
 * Other files are reached by attaching them under a schema name, either to verify them or to copy
 * one table into them. Whole databases are copied with SQLite's online backup.
 */
#include "db/connection.h"

#include "db/db_error.h"
#include "db/sql_functions.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <sqlcipher/sqlite3.h>

namespace db {

namespace {

// Fixed name of the schema that copyTableTo attaches. It is a plain identifier and is used
// unquoted in the SQL.
const char* const kCopyTargetSchema = "copy_target";

// The cipher settings of every protected file the program opens or creates, the working database
// as well as exchange files. The password is the same in every installation, so deriving the key
// from it (SQLCipher's 256 000 rounds of PBKDF2 by default) protects nothing and costs tens of
// milliseconds for every file opened. The key is the SHA-256 of the password, handed to SQLCipher
// as a raw key, which skips the derivation; all other settings are SQLCipher 4's defaults.
// docs/database-files.md tells how to open the files with the SQLCipher shell.
QByteArray cipherKey(const QString& password)
{
    // The digest becomes upper-case hex digits wrapped as x'…', the form SQLCipher accepts as a
    // raw key.
    return "x'" + QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha256).toHex().toUpper() + "'";
}

QString openContext(const QString& path)
{
    return QStringLiteral("无法打开数据库“%1”").arg(path);
}

// A file URI that opens the file immutable: the path percent-encoded, so that "?", "#" and "%" in
// a file name stay part of it.
QByteArray immutableUri(const QString& path)
{
    const QByteArray absolute = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    // Only '/' is left unencoded. Example: /a/b?c.db becomes file:/a/b%3Fc.db?immutable=1, so the
    // query part holds only the flag.
    return "file:" + absolute.toPercentEncoding("/") + "?immutable=1";
}

sqlite3* openHandle(const ConnectionInfo& info, int flags, int busyTimeoutMs, bool immutable = false,
                    const std::function<void(sqlite3*)>& configure = {})
{
    sqlite3* handle = nullptr;
    const QByteArray path = immutable ? immutableUri(info.filePath) : QFile::encodeName(info.filePath);
    if (immutable)
        flags |= SQLITE_OPEN_URI;
    const int rc = sqlite3_open_v2(path.constData(), &handle, flags, nullptr);
    if (rc != SQLITE_OK) {
        const DbError error = engineError(handle, rc, openContext(info.filePath));
        // sqlite3_open_v2 can return a handle even when it fails, so the error is read from that
        // handle before it is closed.
        sqlite3_close(handle);
        throw error;
    }
    // From here on, every result code carries its extended, detailed cause.
    sqlite3_extended_result_codes(handle, 1);
    sqlite3_busy_timeout(handle, busyTimeoutMs);
    if (!info.password.isEmpty()) {
        const QByteArray key = cipherKey(info.password);
        const int keyed = sqlite3_key(handle, key.constData(), static_cast<int>(key.size()));
        if (keyed != SQLITE_OK) {
            const DbError error = engineError(handle, keyed, openContext(info.filePath));
            sqlite3_close(handle);
            throw error;
        }
    }
    // The caller's hook runs on the keyed handle. If it throws, the handle is closed before the
    // exception propagates.
    if (configure) {
        try {
            configure(handle);
        } catch (...) {
            sqlite3_close(handle);
            throw;
        }
    }
    return handle;
}

// Reading the schema is the first access that needs the key: a wrong password or a file that
// is not a database fails here.
void verifyReadable(sqlite3* handle, const QString& path, const char* schema = "main")
{
    // schema is inserted as given. Callers pass main, the fixed copy schema or a name they have
    // already quoted.
    const QByteArray probe = QByteArray("SELECT count(*) FROM ") + schema + ".sqlite_master";
    const int rc = sqlite3_exec(handle, probe.constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw engineError(handle, rc, openContext(path));
}

} // namespace

QString quoteIdentifier(const QString& name)
{
    // Doubling each double quote keeps the name a single identifier. Example: a"b becomes "a""b".
    QString escaped = name;
    escaped.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

Connection::Connection(const ConnectionInfo& info, const OpenOptions& options)
    : m_info(info)
{
    const QFileInfo file(info.filePath);
    // Checked before opening because SQLITE_OPEN_CREATE is not passed, so a missing file would
    // only give a generic error. An empty file is refused as well, since SQLite would accept it as
    // an empty database.
    if (info.filePath.isEmpty() || !file.exists())
        throw DbError(QStringLiteral("数据库文件“%1”不存在").arg(info.filePath));
    if (!file.isFile())
        throw DbError(QStringLiteral("“%1”不是数据库文件").arg(info.filePath));
    if (file.size() == 0)
        throw DbError(QStringLiteral("无法打开数据库“%1”：文件是空的，不是有效的数据库文件").arg(info.filePath),
                      DbError::Kind::NotADatabase);
    const bool readOnly = options.readOnly || options.immutable;
    m_db = openHandle(info, readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE, options.busyTimeoutMs,
                      options.immutable, options.configureHandle);
    try {
        verifyReadable(m_db, info.filePath);
        // The stamp is checked only after the key has been proven. A wrong password therefore
        // reports the file as unreadable, not as a foreign file.
        if (options.requiredStamp)
            requireStamp(*options.requiredStamp);
        registerSqlFunctions(m_db);
    } catch (...) {
        // The statements cached by requireStamp's scalar calls are released before sqlite3_close,
        // which refuses a handle that still has prepared statements.
        m_statements.clear();
        sqlite3_close(m_db);
        m_db = nullptr;
        throw;
    }
}

Connection::~Connection()
{
    m_statements.clear();
    // sqlite3_close_v2 defers the close, instead of failing, while statements are still alive.
    sqlite3_close_v2(m_db);
}

Statement& Connection::cachedStatement(const QString& sql)
{
    const auto it = m_statements.constFind(sql);
    if (it != m_statements.constEnd())
        return **it;
    // The cache holds at most 64 statements, and reaching the limit drops all of them at once: the
    // 65th distinct SQL text empties the cache before it is prepared.
    if (m_statements.size() >= 64)
        m_statements.clear();
    auto statement = std::make_shared<Statement>(m_db, sql);
    m_statements.insert(sql, statement);
    return *statement;
}

void Connection::createDatabase(const ConnectionInfo& info, const FileStamp& stamp)
{
    if (QFileInfo::exists(info.filePath))
        throw DbError(QStringLiteral("文件“%1”已经存在").arg(info.filePath));
    sqlite3* handle = openHandle(info, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, kDefaultBusyTimeoutMs);
    // The file is written (and encrypted) on the first change.
    const QByteArray stampSql = QStringLiteral("PRAGMA application_id = %1; PRAGMA user_version = %2")
                                    .arg(stamp.applicationId)
                                    .arg(stamp.schemaVersion)
                                    .toLatin1();
    const int rc = sqlite3_exec(handle, stampSql.constData(), nullptr, nullptr, nullptr);
    // Built before the handle closes, while the handle still holds the message. It is thrown only
    // if stamping failed, after the new file has been removed.
    const DbError error = engineError(handle, rc, QStringLiteral("无法创建数据库文件“%1”").arg(info.filePath));
    sqlite3_close(handle);
    if (rc != SQLITE_OK) {
        QFile::remove(info.filePath);
        throw error;
    }
}

void Connection::requireStamp(const FileStamp& stamp, const QString& schema)
{
    const QString prefix = quoteIdentifier(schema) + QLatin1Char('.');
    const qint64 applicationId = scalar(QStringLiteral("PRAGMA %1application_id").arg(prefix)).toLongLong();
    const qint64 schemaVersion = scalar(QStringLiteral("PRAGMA %1user_version").arg(prefix)).toLongLong();
    const QString path = QString::fromUtf8(sqlite3_db_filename(m_db, schema.toUtf8().constData()));
    // The application id is checked first, so a foreign file reports as not a database even if its
    // version happens to match.
    if (applicationId != stamp.applicationId)
        throw DbError(QStringLiteral("“%1”不是本系统的数据库文件").arg(path), DbError::Kind::NotADatabase);
    if (schemaVersion != stamp.schemaVersion)
        throw DbError(QStringLiteral("数据库文件“%1”的版本是 %2，本系统只能使用版本 %3 的数据库文件")
                          .arg(path)
                          .arg(schemaVersion)
                          .arg(stamp.schemaVersion),
                      DbError::Kind::WrongVersion);
}

int Connection::execute(const QString& sql, const Params& params)
{
    Statement& statement = cachedStatement(sql);
    statement.bind(params);
    // Steps to completion and discards any rows, then resets so the cached statement can be bound
    // again.
    while (statement.step()) { }
    statement.reset();
    // The number of rows changed by the most recent completed INSERT, UPDATE or DELETE on this
    // handle. Other statements leave the previous count in place.
    return sqlite3_changes(m_db);
}

void Connection::executeScript(const QString& sql)
{
    // Bypasses the cache and runs every statement in the text, so scripts with several statements
    // belong here, not in execute.
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw engineError(m_db, rc);
}

QVariant Connection::scalar(const QString& sql, const Params& params)
{
    Statement& statement = cachedStatement(sql);
    statement.bind(params);
    const QVariant value = statement.step() ? statement.columnValue(0) : QVariant();
    statement.reset();
    return value;
}

qint64 Connection::lastInsertId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

void Connection::beginTransaction()
{
    execute(QStringLiteral("BEGIN"));
}

void Connection::commit()
{
    execute(QStringLiteral("COMMIT"));
}

void Connection::rollback()
{
    // Does nothing outside a transaction, so cleanup code may call it unconditionally.
    if (inTransaction())
        execute(QStringLiteral("ROLLBACK"));
}

bool Connection::inTransaction() const
{
    return m_db && sqlite3_get_autocommit(m_db) == 0;
}

QStringList Connection::columnNames(const QString& table)
{
    // Not cached, since the table name is part of the SQL text. Column 1 of each table_info row
    // holds the column name, in stored order.
    Statement statement(m_db, QStringLiteral("PRAGMA table_info(%1)").arg(quoteIdentifier(table)));
    QStringList names;
    while (statement.step())
        names << statement.columnValue(1).toString();
    return names;
}

QString Connection::tableDefinition(const QString& table)
{
    const QVariant sql = scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type='table' AND name=:name"),
                                {{QStringLiteral("name"), table}});
    if (sql.isNull())
        throw DbError(QStringLiteral("数据表“%1”不存在").arg(table));
    return sql.toString();
}

void Connection::attach(const ConnectionInfo& target, const QString& schema)
{
    if (!QFileInfo(target.filePath).isFile())
        throw DbError(QStringLiteral("数据库文件“%1”不存在").arg(target.filePath));
    Statement statement(m_db, QStringLiteral("ATTACH DATABASE ? AS %1 KEY ?").arg(quoteIdentifier(schema)));
    statement.bindValue(1, target.filePath);
    statement.bindValue(
        2, target.password.isEmpty() ? QVariant(QStringLiteral("")) : QVariant(cipherKey(target.password)));
    try {
        statement.step();
    } catch (const DbError& error) {
        // The engine's message is prefixed with the file path; the kind and engine code are kept.
        throw DbError(openContext(target.filePath) + QStringLiteral("：") + error.message(), error.kind(),
                      error.engineCode());
    }
    try {
        verifyReadable(m_db, target.filePath, quoteIdentifier(schema).toUtf8().constData());
    } catch (...) {
        try {
            // A failed detach is swallowed, so the caller receives the verification error.
            detach(schema);
        } catch (const DbError&) {
        }
        throw;
    }
}

void Connection::detach(const QString& schema)
{
    Statement statement(m_db, QStringLiteral("DETACH DATABASE %1").arg(quoteIdentifier(schema)));
    statement.step();
}

void Connection::copyTableTo(const QString& table, const ConnectionInfo& target, const QString& where,
                             const Params& params)
{
    if (!QFileInfo(target.filePath).isFile())
        throw DbError(QStringLiteral("数据库文件“%1”不存在").arg(target.filePath));
    const QString definition = tableDefinition(table);
    // Everything from the first '(' is the column body. Example: CREATE TABLE "x"(a, b) yields (a,
    // b), which is reused under the target name.
    const int bodyStart = definition.indexOf(QLatin1Char('('));
    if (bodyStart < 0)
        throw DbError(QStringLiteral("无法读取数据表“%1”的定义").arg(table));
    const QString schema = QString::fromLatin1(kCopyTargetSchema);
    const QString targetTable = schema + QLatin1Char('.') + quoteIdentifier(table);

    {
        Statement attach(m_db, QStringLiteral("ATTACH DATABASE ? AS %1 KEY ?").arg(schema));
        attach.bindValue(1, target.filePath);
        // An empty key attaches an unprotected file, as an empty password opens one.
        attach.bindValue(
            2, target.password.isEmpty() ? QVariant(QStringLiteral("")) : QVariant(cipherKey(target.password)));
        try {
            attach.step();
        } catch (const DbError& error) {
            throw DbError(openContext(target.filePath) + QStringLiteral("：") + error.message(), error.kind(),
                          error.engineCode());
        }
    }
    try {
        verifyReadable(m_db, target.filePath, kCopyTargetSchema); // a wrong password fails here, not halfway
        // Create and insert share one transaction, so a failed insert also rolls back the created
        // table.
        Transaction transaction(*this);
        execute(QStringLiteral("CREATE TABLE ") + targetTable + QLatin1Char(' ') + definition.mid(bodyStart));
        // SELECT * works because the target table was created from the same definition, so the
        // columns line up in stored order.
        QString copy = QStringLiteral("INSERT INTO %1 SELECT * FROM main.%2").arg(targetTable, quoteIdentifier(table));
        if (!where.trimmed().isEmpty())
            copy += QStringLiteral(" WHERE ") + where;
        execute(copy, params);
        transaction.commit();
    } catch (...) {
        try {
            // The Transaction has already been destroyed, and has rolled back, by the time this
            // runs, so the detach is not blocked by an open transaction.
            execute(QStringLiteral("DETACH DATABASE %1").arg(schema));
        } catch (const DbError&) {
        }
        throw;
    }
    // Detached only after the transaction has committed and ended. SQLite refuses to detach a
    // schema while a transaction is open.
    execute(QStringLiteral("DETACH DATABASE %1").arg(schema));
}

void copyDatabase(Connection& source, Connection& target)
{
    const QString context
        = QStringLiteral("无法把数据库“%1”复制到“%2”").arg(source.info().filePath, target.info().filePath);
    sqlite3_backup* backup = sqlite3_backup_init(target.handle(), "main", source.handle(), "main");
    if (!backup)
        throw engineError(target.handle(), sqlite3_errcode(target.handle()), context);
    // -1 copies every page in one step. finish is always called, so the backup object is freed
    // before any error is thrown.
    const int stepped = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    if (stepped != SQLITE_DONE)
        throw engineError(target.handle(), stepped, context);
    if (finished != SQLITE_OK)
        throw engineError(target.handle(), finished, context);
}

Transaction::Transaction(Connection& connection)
    : m_connection(connection)
{
    m_connection.beginTransaction();
}

Transaction::~Transaction()
{
    // A committed transaction is left alone; otherwise the destructor rolls back, swallowing
    // errors because a destructor must not throw.
    if (m_done)
        return;
    try {
        m_connection.rollback();
    } catch (const DbError&) {
    }
}

void Transaction::commit()
{
    m_connection.commit();
    // Set only after COMMIT succeeds, so a failed COMMIT is still rolled back by the destructor.
    m_done = true;
}

} // namespace db
