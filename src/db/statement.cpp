/*
 * Wraps one SQLite prepared statement and converts values between QVariant and SQLite storage
 * classes. A Statement is prepared in its constructor, bound by name through bind or by position
 * through bindValue, stepped with step and read with the column accessors, and it is finalized in
 * the destructor. Engine failures become DbError exceptions through check or engineError.
 */
#include "db/statement.h"

#include "db/db_error.h"
#include "db/value.h"

#include <sqlcipher/sqlite3.h>

namespace db {

QString lastErrorText(sqlite3* db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

namespace {

void check(sqlite3* db, int rc)
{
    if (rc != SQLITE_OK)
        throw engineError(db, rc);
}

} // namespace

// Null and invalid variants bind NULL. Bool and all integer types bind as 64-bit integers (true
// becomes 1), Double and Float bind as REAL, and byte arrays bind as BLOB. Everything else becomes
// text, dates through dateToText, and that text is checked before binding.
void bindVariant(sqlite3* db, sqlite3_stmt* stmt, int position, const QVariant& value, const QString& label)
{
    if (value.isNull() || !value.isValid()) {
        check(db, sqlite3_bind_null(stmt, position));
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        check(db, sqlite3_bind_int64(stmt, position, value.toLongLong()));
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        check(db, sqlite3_bind_double(stmt, position, value.toDouble()));
        return;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        check(db,
              sqlite3_bind_blob64(stmt, position, bytes.constData(), static_cast<sqlite3_uint64>(bytes.size()),
                                  SQLITE_TRANSIENT));
        return;
    }
    default:
        break;
    }
    const QString text = value.typeId() == QMetaType::QDate ? dateToText(value.toDate()) : variantToText(value);
    requireStorableText(text, label);
    const QByteArray utf8 = text.toUtf8();
    check(db,
          sqlite3_bind_text64(stmt, position, utf8.constData(), static_cast<sqlite3_uint64>(utf8.size()),
                              SQLITE_TRANSIENT, SQLITE_UTF8));
}

Statement::Statement(sqlite3* db, const QString& sql)
    : m_db(db)
    , m_sql(sql)
{
    if (!db)
        throw DbError(QStringLiteral("数据库连接没有打开"));
    const QByteArray utf8 = sql.toUtf8();
    const char* tail = nullptr;
    check(m_db, sqlite3_prepare_v2(m_db, utf8.constData(), static_cast<int>(utf8.size()), &m_stmt, &tail));
    // sqlite3_prepare_v2 succeeds with a null statement when the text holds only whitespace or
    // comments, so that case is refused here.
    if (!m_stmt)
        throw DbError(QStringLiteral("语句为空"));
    // Anything after the first statement other than whitespace or one semicolon is a second
    // statement. 'SELECT 1;' passes, while 'SELECT 1; SELECT 2' is refused. The statement is
    // finalized by hand because the destructor does not run when a constructor throws.
    if (tail && QByteArray(tail).trimmed().size() > 0 && QByteArray(tail).trimmed() != ";") {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throw DbError(QStringLiteral("一次只能执行一条语句：%1").arg(sql));
    }
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

QStringList Statement::parameterNames() const
{
    QStringList names;
    const int count = sqlite3_bind_parameter_count(m_stmt);
    for (int i = 1; i <= count; ++i) {
        const char* name = sqlite3_bind_parameter_name(m_stmt, i);
        // SQLite returns the name with its ':' prefix, which name + 1 skips. A '?' parameter has
        // no name and gives a null QString.
        names << (name ? QString::fromUtf8(name + 1) : QString());
    }
    return names;
}

// Each parameter must have an entry in params, matched case-sensitively. Extra entries are
// ignored. A name used twice in the SQL shares one position, so it is bound once.
void Statement::bind(const Params& params)
{
    const int count = sqlite3_bind_parameter_count(m_stmt);
    for (int i = 1; i <= count; ++i) {
        const char* rawName = sqlite3_bind_parameter_name(m_stmt, i);
        if (!rawName)
            throw DbError(QStringLiteral("语句中有未命名的参数：%1").arg(m_sql));
        const QString name = QString::fromUtf8(rawName + 1);
        const auto it = params.constFind(name);
        if (it == params.constEnd())
            throw DbError(QStringLiteral("参数 :%1 没有赋值").arg(name));
        bindVariant(m_db, m_stmt, i, it.value(), QStringLiteral("参数 :%1").arg(name));
    }
}

void Statement::bindValue(int position, const QVariant& value, const QString& label)
{
    bindVariant(m_db, m_stmt, position, value, label.isEmpty() ? QStringLiteral("第 %1 个参数").arg(position) : label);
}

// The error is captured before the reset so that it describes the failed step. The reset lets the
// statement be stepped again.
bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    const DbError error = engineError(m_db, rc);
    sqlite3_reset(m_stmt);
    throw error;
}

void Statement::reset()
{
    sqlite3_reset(m_stmt);
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QString Statement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
}

// These metadata calls return null for expression columns such as COUNT(*), and fromUtf8 turns
// that into an empty string.
QString Statement::columnDeclType(int column) const
{
    return QString::fromUtf8(sqlite3_column_decltype(m_stmt, column));
}

QString Statement::columnTableName(int column) const
{
    return QString::fromUtf8(sqlite3_column_table_name(m_stmt, column));
}

QString Statement::columnOriginName(int column) const
{
    return QString::fromUtf8(sqlite3_column_origin_name(m_stmt, column));
}

// The type follows the storage class of the value in the current row, not the declared type, so a
// TEXT column holding 5 yields a qint64. NULL yields an invalid QVariant.
QVariant Statement::columnValue(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qint64>(sqlite3_column_int64(m_stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, column));
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, column)));
    }
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(m_stmt, column));
        return QVariant(QByteArray(data, sqlite3_column_bytes(m_stmt, column)));
    }
    default:
        return QVariant();
    }
}

} // namespace db
