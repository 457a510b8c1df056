#pragma once

#include "db/connection.h"
#include "db/db_error.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

namespace exchange {

// No value of an exchange file is longer: a photo or a document of a dossier is a few megabytes,
// and a longer value is refused before it is read into memory.
inline constexpr int kMaxValueBytes = 64 * 1024 * 1024;

// Every exchange file is protected by the working database's password.
inline const QString kExchangePassword = QStringLiteral("384952");

// The tables of an exchange file: the issued settings, the selecting body's information and
// committees, the candidates and the thirteen detail tables that travel with a candidate.
const QStringList& exchangedTables();

// The columns a file must have in a table (the keys the import joins by); every other column it
// lacks takes its default.
const QStringList& requiredColumns(const QString& table);

// Whether both paths name one existing file, also through links or differently written paths.
bool isSameFile(const QString& first, const QString& second);

// A key as the engine compares it in a column of text without letter case (ASCII letters only).
QString foldedKey(const QString& key);

// A candidate row of an exchange file, as the import decides about it.
struct FileCandidate
{
    QString uuid;
    QString name;
    QVariant number; // 证件号码 as stored, Null when the file has none
};

// An exchange file opened for reading, after every check that a file from elsewhere must pass
// before anything of it is used:
// - never the working database itself; a missing file is never created;
// - opened read-only and immutable (no journal played back, no file made beside it), with engine
//   limits (value length, no attached databases), views, triggers and untrusted schema functions
//   switched off and an authorizer that lets through only reads of the exchanged tables;
// - the schema read first (this proves the password), then the program's stamp;
// - nothing but the exchanged plain tables (no views, triggers, own indexes, virtual tables or
//   foreign tables), cell size and quick integrity checks;
// - columns matched by name: the required keys present, computed columns refused; unknown
//   columns are never read;
// - candidate and committee keys present and unique.
// Any failure is a DbError whose text names the file and the cause.
class ExchangeFile
{
public:
    static std::unique_ptr<ExchangeFile> openForReading(const QString& path, const QString& workingDatabasePath);

    // Creates an empty exchange file: protected, stamped, no tables yet.
    static void create(const QString& path);

    ~ExchangeFile();
    ExchangeFile(const ExchangeFile&) = delete;
    ExchangeFile& operator=(const ExchangeFile&) = delete;

    const QString& path() const { return m_path; }
    db::Connection& connection() const { return *m_connection; }

    // The columns of `table` that both this program and the file know, in the program's order.
    const QStringList& columns(const QString& table) const;
    bool hasColumn(const QString& table, const QString& column) const;
    // "SELECT <those columns> FROM <table>" followed by `tail` (a fixed condition with bound parameters).
    QString selectSql(const QString& table, const QString& tail = {}) const;
    // The statement of the candidate list of the file: the live candidates with the listed columns,
    // Null where the file lacks one.
    QString candidateListSql(const QStringList& wanted, bool liveOnly = true) const;
    bool hasRows(const QString& table) const;

    // Every candidate of the file in file order (live ones only when `liveOnly`).
    std::vector<FileCandidate> candidates(bool liveOnly) const;
    // A value of the file's issued settings; Null when absent.
    QVariant setting(const QString& key) const;

    // The committee keys of the file in file order.
    QStringList committeeKeys() const;

    // The refusal of this file: "无法读取数据文件“…”：cause".
    db::DbError refusal(const QString& cause, db::DbError::Kind kind = db::DbError::Kind::NotADatabase) const;

private:
    ExchangeFile(const QString& path, std::unique_ptr<db::Connection> connection);

    void checkStamp();
    void checkSchemaObjects();
    void checkIntegrity();
    void readColumns();
    void checkUniqueKeys(const QString& table, const QString& column, const QString& what);

    QString m_path;
    std::unique_ptr<db::Connection> m_connection;
    QHash<QString, QStringList> m_columns;
};

} // namespace exchange
