#include "exchange/exchange_file.h"

#include "data/schema.h"
#include "db/statement.h"

#include <QFile>
#include <QSet>

#include <sqlcipher/sqlite3.h>

#include <cstring>
#include <set>
#include <string>

#include <sys/stat.h>

namespace exchange {

namespace {

const QString kCandidates = QStringLiteral("候选人");
const QString kCandidateKey = QStringLiteral("候选人UUID");
const QString kCommittees = QStringLiteral("遴选委员会");
const QString kCommitteeKey = QStringLiteral("遴选委员会UUID");

QString readText(const QString& path, const QString& cause)
{
    // With an empty cause this yields the bare prefix that openForReading uses to recognise errors
    // already wrapped.
    return QStringLiteral("无法读取数据文件“%1”：%2").arg(path, cause);
}

bool statFile(const QString& path, struct stat& info)
{
    // stat follows symbolic links, so a link to a regular file is judged by that file.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0;
}

bool isRegularFile(const QString& path)
{
    struct stat info
    {
    };
    return statFile(path, info) && S_ISREG(info.st_mode);
}

const std::set<std::string>& readableTables()
{
    // Both names of the engine's schema table are allowed; the set is built once, on the first
    // call.
    static const std::set<std::string> names = [] {
        std::set<std::string> all{"sqlite_master", "sqlite_schema"};
        for (const QString& table : exchangedTables())
            all.insert(table.toStdString());
        return all;
    }();
    return names;
}

bool isAllowedPragma(const char* name)
{
    static const std::set<std::string> allowed{"table_xinfo", "application_id", "user_version", "quick_check",
                                               "cell_size_check"};
    return name && allowed.count(name) > 0;
}

// Only reads of the exchanged tables, the schema, count() and the pragmas of the checks.
int authorizeReading(void*, int action, const char* first, const char* second, const char* database, const char*)
{
    switch (action) {
    case SQLITE_SELECT:
        // The SELECT itself passes; what it reads is judged column by column under SQLITE_READ.
        return SQLITE_OK;
    case SQLITE_READ:
        // For a read, first names the table and database the schema: only the main schema's
        // allowed tables pass, and a read with no schema named is let through.
        return first && readableTables().count(first) > 0 && (!database || std::strcmp(database, "main") == 0)
            ? SQLITE_OK
            : SQLITE_DENY;
    case SQLITE_FUNCTION:
        // For a function call the name arrives in the second argument; the comparison ignores
        // case, so COUNT passes too.
        return second && sqlite3_stricmp(second, "count") == 0 ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_PRAGMA:
        return isAllowedPragma(first) ? SQLITE_OK : SQLITE_DENY;
    default:
        // Every other action, such as writes, ATTACH or other functions, is denied, and a
        // statement containing it fails to prepare.
        return SQLITE_DENY;
    }
}

void restrictHandle(sqlite3* handle)
{
    // Caps value size at kMaxValueBytes, forbids any attached database, and bounds statement
    // length, column count and expression depth; the settings below switch off writes to the
    // schema, functions named by the schema, triggers and views.
    sqlite3_limit(handle, SQLITE_LIMIT_LENGTH, kMaxValueBytes);
    sqlite3_limit(handle, SQLITE_LIMIT_ATTACHED, 0);
    sqlite3_limit(handle, SQLITE_LIMIT_SQL_LENGTH, 100000);
    sqlite3_limit(handle, SQLITE_LIMIT_COLUMN, 200);
    sqlite3_limit(handle, SQLITE_LIMIT_EXPR_DEPTH, 100);
    sqlite3_limit(handle, SQLITE_LIMIT_TRIGGER_DEPTH, 1);
    sqlite3_db_config(handle, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(handle, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(handle, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(handle, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_set_authorizer(handle, authorizeReading, nullptr);
}

// The engine's failure without the layer's "cannot open" prefix, which names the file again.
QString causeOf(const db::DbError& error, const QString& path)
{
    const QString prefix = QStringLiteral("无法打开数据库“%1”：").arg(path);
    const QString text = error.message();
    // The prefix is cut only when it matches exactly; any other text is kept whole.
    return text.startsWith(prefix) ? text.mid(prefix.size()) : text;
}

QString objectKindName(const QString& type)
{
    if (type == QLatin1String("view"))
        return QStringLiteral("视图");
    if (type == QLatin1String("trigger"))
        return QStringLiteral("触发器");
    if (type == QLatin1String("index"))
        return QStringLiteral("索引");
    // Other types are shown by their engine name.
    return type;
}

} // namespace

QString foldedKey(const QString& key)
{
    QString folded = key;
    // Folds only ASCII a–z to upper case and leaves every other character, so "ab-1" and "AB-1"
    // fold alike while full-width letters stay distinct.
    for (QChar& c : folded) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    }
    return folded;
}

const QStringList& exchangedTables()
{
    static const QStringList tables = [] {
        // The fixed tables first, then the candidate detail tables; the list is built once.
        QStringList all{QStringLiteral("下发系统设置"), QStringLiteral("遴选单位信息"), kCommittees,
                        QStringLiteral("遴选委员会成员"), kCandidates};
        all += data::candidateDetailTables();
        return all;
    }();
    return tables;
}

const QStringList& requiredColumns(const QString& table)
{
    static const QStringList settings{QStringLiteral("字段"), QStringLiteral("值")};
    static const QStringList candidate{kCandidateKey};
    static const QStringList committee{kCommitteeKey};
    static const QStringList none;
    // Tables with no required column, or names not exchanged, get the empty list.
    if (table == QStringLiteral("下发系统设置"))
        return settings;
    if (table == kCommittees || table == QStringLiteral("遴选委员会成员"))
        return committee;
    if (table == kCandidates || data::candidateDetailTables().contains(table))
        return candidate;
    return none;
}

bool isSameFile(const QString& first, const QString& second)
{
    struct stat a
    {
    };
    struct stat b
    {
    };
    // A hard link or another path to the same file counts as the same; the answer is false when
    // either name cannot be stat'ed.
    return statFile(first, a) && statFile(second, b) && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

ExchangeFile::ExchangeFile(const QString& path, std::unique_ptr<db::Connection> connection)
    : m_path(path)
    , m_connection(std::move(connection))
{
}

ExchangeFile::~ExchangeFile() = default;

void ExchangeFile::create(const QString& path)
{
    // Writes a new, empty database carrying the file stamp that checkStamp later expects.
    db::Connection::createDatabase({path, kExchangePassword}, data::kFileStamp);
}

db::DbError ExchangeFile::refusal(const QString& cause, db::DbError::Kind kind) const
{
    return db::DbError(readText(m_path, cause), kind);
}

std::unique_ptr<ExchangeFile> ExchangeFile::openForReading(const QString& path, const QString& workingDatabasePath)
{
    // These checks come before opening, so no file is created and no folder or device is opened as
    // a database.
    if (path.isEmpty() || !QFile::exists(path))
        throw db::DbError(readText(path, QStringLiteral("文件不存在")), db::DbError::Kind::IoError);
    if (!isRegularFile(path))
        throw db::DbError(readText(path, QStringLiteral("不是数据文件")), db::DbError::Kind::NotADatabase);
    if (isSameFile(path, workingDatabasePath))
        throw db::DbError(readText(path, QStringLiteral("这是本系统正在使用的工作数据库，不是数据交换文件")));

    db::OpenOptions options;
    // Tells the engine the file will not change, so it takes no locks and writes nothing beside
    // it.
    options.immutable = true;
    options.configureHandle = restrictHandle;
    std::unique_ptr<db::Connection> connection;
    try {
        connection = std::make_unique<db::Connection>(db::ConnectionInfo{path, kExchangePassword}, options);
    } catch (const db::DbError& error) {
        // Rewraps the open failure so the text names the file once, keeping the kind and the
        // engine's code.
        throw db::DbError(readText(path, causeOf(error, path)), error.kind(), error.engineCode());
    }

    std::unique_ptr<ExchangeFile> file(new ExchangeFile(path, std::move(connection)));
    try {
        // readColumns must precede checkUniqueKeys: it refuses a file without the key columns
        // those queries select.
        file->checkStamp();
        file->checkSchemaObjects();
        file->checkIntegrity();
        file->readColumns();
        file->checkUniqueKeys(kCandidates, kCandidateKey, QStringLiteral("候选人"));
        file->checkUniqueKeys(kCommittees, kCommitteeKey, QStringLiteral("提名委员会"));
    } catch (const db::DbError& error) {
        // Refusals from the checks already start with the prefix and pass unchanged; engine errors
        // raised while querying are wrapped once.
        if (error.message().startsWith(readText(path, {})))
            throw;
        throw db::DbError(readText(path, error.message()), error.kind(), error.engineCode());
    }
    return file;
}

void ExchangeFile::checkStamp()
{
    const qint64 applicationId = m_connection->scalar(QStringLiteral("PRAGMA application_id")).toLongLong();
    const qint64 version = m_connection->scalar(QStringLiteral("PRAGMA user_version")).toLongLong();
    if (applicationId != data::kFileStamp.applicationId)
        throw refusal(QStringLiteral("不是本系统的数据文件"));
    // Only an exact version match is read; older and newer files alike are refused.
    if (version != data::kFileStamp.schemaVersion)
        throw refusal(QStringLiteral("数据文件的版本是 %1，本系统只能读取版本 %2 的数据文件")
                          .arg(version)
                          .arg(data::kFileStamp.schemaVersion),
                      db::DbError::Kind::WrongVersion);
}

// The file holds the exchanged tables, the engine's own sequence table and the indexes the engine
// makes for the text keys, and nothing else: no view or trigger can run, no virtual table reaches
// outside the file.
void ExchangeFile::checkSchemaObjects()
{
    db::Statement objects(m_connection->handle(),
                          QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master"));
    QSet<QString> found;
    while (objects.step()) {
        const QString type = objects.columnValue(0).toString();
        const QString name = objects.columnValue(1).toString();
        const QString owner = objects.columnValue(2).toString();
        const QVariant sql = objects.columnValue(3);
        if (type == QLatin1String("table")) {
            // simplified collapses whitespace, so "CREATE   VIRTUAL" is caught, in any letter
            // case.
            if (sql.toString().simplified().startsWith(QLatin1String("CREATE VIRTUAL"), Qt::CaseInsensitive))
                throw refusal(QStringLiteral("文件中有虚拟表“%1”，数据交换文件只能含有普通数据表").arg(name));
            // The engine's own table for AUTOINCREMENT counters.
            if (name == QLatin1String("sqlite_sequence"))
                continue;
            if (!exchangedTables().contains(name))
                throw refusal(QStringLiteral("文件中有不属于数据交换文件的数据表“%1”").arg(name));
            found.insert(name);
            continue;
        }
        // Only indexes the engine made itself pass: no SQL text, an automatic name, and an
        // exchanged table as owner; any index written by CREATE INDEX has SQL and is refused.
        const bool engineIndex = type == QLatin1String("index") && sql.isNull()
            && name.startsWith(QLatin1String("sqlite_autoindex_")) && exchangedTables().contains(owner);
        if (!engineIndex)
            throw refusal(QStringLiteral("文件中有%1“%2”，数据交换文件只能含有数据表").arg(objectKindName(type), name));
    }
    // Extra tables were refused above; here each exchanged table must also be present.
    for (const QString& table : exchangedTables()) {
        if (!found.contains(table))
            throw refusal(QStringLiteral("文件中缺少数据表“%1”").arg(table));
    }
}

void ExchangeFile::checkIntegrity()
{
    // Turned on before quick_check so that reads also verify the size of each cell.
    m_connection->execute(QStringLiteral("PRAGMA cell_size_check = ON"));
    const QString result = m_connection->scalar(QStringLiteral("PRAGMA quick_check")).toString();
    if (result == QLatin1String("ok"))
        return;
    // The first finding names the damage; the heading and the rest add nothing for the user.
    QString finding;
    for (const QString& line : result.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (!line.startsWith(QLatin1String("***"))) {
            finding = line.trimmed();
            break;
        }
    }
    // If every line is a heading, the finding is empty and the parentheses stay empty.
    throw refusal(QStringLiteral("文件已损坏（%1）").arg(finding), db::DbError::Kind::Corrupt);
}

void ExchangeFile::readColumns()
{
    for (const QString& table : exchangedTables()) {
        db::Statement info(m_connection->handle(),
                           QStringLiteral("PRAGMA table_xinfo(%1)").arg(db::quoteIdentifier(table)));
        QSet<QString> present;
        while (info.step()) {
            const QString name = info.columnValue(1).toString();
            // Column 6 of table_xinfo is nonzero for hidden and generated columns; such a column
            // is refused.
            if (info.columnValue(6).toLongLong() != 0)
                throw refusal(QStringLiteral("数据表“%1”的字段“%2”是计算字段").arg(table, name));
            // Folded, because the engine matches column names regardless of ASCII case.
            present.insert(foldedKey(name));
        }
        QStringList known;
        // Keeps the schema's spelling and order, and only columns the file has; file columns
        // unknown to the schema are ignored.
        for (const data::ColumnDef& column : data::findTable(table)->columns) {
            if (present.contains(foldedKey(column.name)))
                known << column.name;
        }
        for (const QString& required : requiredColumns(table)) {
            if (!known.contains(required))
                throw refusal(QStringLiteral("数据表“%1”缺少字段“%2”").arg(table, required));
        }
        // Later queries select only these names, so a column missing from the file is never named.
        m_columns.insert(table, known);
    }
}

// The import finds a candidate's rows, and a committee's members, by their key: a row without one,
// or two rows with one, would lose rows or mix two dossiers.
void ExchangeFile::checkUniqueKeys(const QString& table, const QString& column, const QString& what)
{
    db::Statement keys(
        m_connection->handle(),
        QStringLiteral("SELECT %1 FROM %2").arg(db::quoteIdentifier(column), db::quoteIdentifier(table)));
    QSet<QString> seen;
    while (keys.step()) {
        const QVariant key = keys.columnValue(0);
        // NULL, or text that is only whitespace, counts as a missing key.
        if (key.isNull() || key.toString().trimmed().isEmpty())
            throw refusal(QStringLiteral("数据表“%1”中有%2没有编号（%3）").arg(table, what, column));
        // Keys compare after foldedKey, so "ab" and "AB" count as the same key.
        const QString folded = foldedKey(key.toString());
        if (seen.contains(folded))
            throw refusal(
                QStringLiteral("数据表“%1”中%2的编号（%3）“%4”重复").arg(table, what, column, key.toString()));
        seen.insert(folded);
    }
}

const QStringList& ExchangeFile::columns(const QString& table) const
{
    // A table not read by readColumns gets the empty list.
    static const QStringList none;
    const auto it = m_columns.constFind(table);
    return it == m_columns.constEnd() ? none : *it;
}

bool ExchangeFile::hasColumn(const QString& table, const QString& column) const
{
    return columns(table).contains(column);
}

QString ExchangeFile::selectSql(const QString& table, const QString& tail) const
{
    QStringList quoted;
    for (const QString& column : columns(table))
        quoted << db::quoteIdentifier(column);
    if (quoted.isEmpty())
        quoted << QStringLiteral("NULL");
    QString sql
        = QStringLiteral("SELECT %1 FROM %2").arg(quoted.join(QStringLiteral(", ")), db::quoteIdentifier(table));
    if (!tail.isEmpty())
        sql += QLatin1Char(' ') + tail;
    return sql;
}

QString ExchangeFile::candidateListSql(const QStringList& wanted, bool liveOnly) const
{
    QStringList items;
    for (const QString& column : wanted) {
        const QString quoted = db::quoteIdentifier(column);
        // A missing column becomes "NULL AS name", so each wanted column keeps its position;
        // candidates reads by index.
        items << (hasColumn(kCandidates, column) ? quoted : QStringLiteral("NULL AS %1").arg(quoted));
    }
    QString sql = QStringLiteral("SELECT %1 FROM 候选人").arg(items.join(QStringLiteral(", ")));
    if (liveOnly && hasColumn(kCandidates, QStringLiteral("是否删除")))
        sql += QStringLiteral(" WHERE 是否删除 ='否'");
    return sql;
}

bool ExchangeFile::hasRows(const QString& table) const
{
    db::Statement probe(m_connection->handle(),
                        QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(db::quoteIdentifier(table)));
    // One step is enough: true as soon as any row exists.
    return probe.step();
}

std::vector<FileCandidate> ExchangeFile::candidates(bool liveOnly) const
{
    db::Statement rows(m_connection->handle(),
                       candidateListSql({kCandidateKey, QStringLiteral("姓名"), QStringLiteral("证件号码")}, liveOnly));
    std::vector<FileCandidate> found;
    while (rows.step())
        found.push_back({rows.columnValue(0).toString(), rows.columnValue(1).toString(), rows.columnValue(2)});
    return found;
}

QVariant ExchangeFile::setting(const QString& key) const
{
    return m_connection->scalar(QStringLiteral("SELECT 值 FROM 下发系统设置 WHERE 字段 = :key"),
                                {{QStringLiteral("key"), key}});
}

QStringList ExchangeFile::committeeKeys() const
{
    // openForReading has already refused missing and duplicate keys in this table.
    db::Statement keys(m_connection->handle(), QStringLiteral("SELECT 遴选委员会UUID FROM 遴选委员会"));
    QStringList found;
    while (keys.step())
        found << keys.columnValue(0).toString();
    return found;
}

} // namespace exchange
