#pragma once

#include "db/statement.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

struct sqlite3;

namespace db {

// Where a database lives and the password that opens it. A connection can be read back as this
// pair so that a second connection to the same file can be opened.
struct ConnectionInfo
{
    QString filePath;
    QString password;
};

// What a program writes into the files it creates, so that it can tell its own files, and the
// version of their schema, from any other file opened with the same password.
struct FileStamp
{
    qint32 applicationId = 0;
    qint32 schemaVersion = 0;
};

// How long a statement waits for another connection to release the file before it fails.
inline constexpr int kDefaultBusyTimeoutMs = 3000;

struct OpenOptions
{
    int busyTimeoutMs = kDefaultBusyTimeoutMs;
    // When set, a file without exactly this stamp is refused.
    std::optional<FileStamp> requiredStamp;
    // Opens the file for reading only.
    bool readOnly = false;
    // Reads the file as it lies on the disk: no locks, no journal or WAL files looked at or made
    // beside it (files read once and never written, such as exchange files being imported).
    // Implies readOnly.
    bool immutable = false;
    // Runs on the keyed engine handle before anything reads the file: limits, authorizer and
    // engine configuration of a connection to a file that cannot be trusted.
    std::function<void(sqlite3*)> configureHandle;
};

// One open, password-protected database file. Opening never creates a file: a missing file, a
// file that is not a database and a wrong password all fail with a DbError.
class Connection
{
public:
    explicit Connection(const ConnectionInfo& info, const OpenOptions& options = {});
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Creates a new, empty database file protected by the password and carrying `stamp`; fails if
    // the file exists.
    static void createDatabase(const ConnectionInfo& info, const FileStamp& stamp = {});

    // Refuses (DbError naming the file) a database of `schema` ("main" or an attached one) that
    // does not carry `stamp`: another program's file, or one of another schema version.
    void requireStamp(const FileStamp& stamp, const QString& schema = QStringLiteral("main"));

    const ConnectionInfo& info() const { return m_info; }
    sqlite3* handle() const { return m_db; }

    // Runs one statement that returns no rows; returns the number of rows it changed.
    int execute(const QString& sql, const Params& params = {});
    // Runs several statements separated by ";" that take no parameters (schema scripts).
    void executeScript(const QString& sql);
    // The first column of the first row, or Null when there is no row.
    QVariant scalar(const QString& sql, const Params& params = {});
    qint64 lastInsertId() const;

    void beginTransaction();
    void commit();
    void rollback();
    bool inTransaction() const;

    QStringList columnNames(const QString& table);
    // The CREATE TABLE statement of a table as stored in the database.
    QString tableDefinition(const QString& table);

    // Attaches another protected database file under the schema name `schema`, keyed as this
    // layer keys every file; detach() releases it.
    void attach(const ConnectionInfo& target, const QString& schema);
    void detach(const QString& schema);

    // Creates `table` in the database file `target` with this table's own definition (types,
    // defaults, checks, keys), then copies the rows chosen by `where` in column order. The target
    // file must exist; the table must not exist there yet.
    void copyTableTo(const QString& table, const ConnectionInfo& target, const QString& where = {},
                     const Params& params = {});

private:
    // Statements run through execute() and scalar() are prepared once and kept.
    Statement& cachedStatement(const QString& sql);

    ConnectionInfo m_info;
    sqlite3* m_db = nullptr;
    QHash<QString, std::shared_ptr<Statement>> m_statements;
};

// Runs a block in a transaction: commits when the block ends normally, rolls back when an
// exception leaves it.
class Transaction
{
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Connection& m_connection;
    bool m_done = false;
};

// Copies the whole database `source` into `target` with the engine's online backup, page by page in
// one step: consistent even while `source` is in use, and `target` ends as an exact copy of it,
// whatever it held before. Both keep their own keys. Fails with a DbError when `target` is in use.
void copyDatabase(Connection& source, Connection& target);

// Quotes an identifier (table or column name) for SQL text; values are never quoted, they are bound.
QString quoteIdentifier(const QString& name);

} // namespace db
