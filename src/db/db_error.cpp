/*
 * Turns a failed engine call into a DbError. engineError takes the code, message and system error
 * number from the connection when the connection recorded the failure, and otherwise uses only the
 * result code it was given. classifyEngineFailure then picks the kind. The user text is the kind's
 * wording followed by the engine text in brackets, or the rewritten check text for constraint
 * failures, with any context placed in front.
 */
#include "db/db_error.h"

#include <sqlcipher/sqlite3.h>

#include <cerrno>

namespace db {

namespace {

// User wording for each kind. Kinds without their own entry, such as Other, Constraint,
// InvalidValue and WrongVersion, fall to the generic text.
QString wording(DbError::Kind kind)
{
    switch (kind) {
    case DbError::Kind::Locked:
        return QStringLiteral("数据库正被另一个程序使用，请稍后再试");
    case DbError::Kind::ReadOnly:
        return QStringLiteral("数据库文件或它所在的文件夹是只读的，不能写入");
    case DbError::Kind::DiskFull:
        return QStringLiteral("磁盘已满，不能写入数据库");
    case DbError::Kind::Corrupt:
        return QStringLiteral("数据库文件已损坏");
    case DbError::Kind::NotADatabase:
        return QStringLiteral("不是本系统的数据库文件，或者数据库密码不对");
    case DbError::Kind::IoError:
        return QStringLiteral("读写数据库文件时发生输入输出错误");
    default:
        return QStringLiteral("数据库操作失败");
    }
}

// Length checks are constraints named after their columns (the only checks the schema has); the
// other constraint texts are rewritten by the pages that show them.
QString constraintText(const QString& engineText)
{
    static const QString checkFailed = QStringLiteral("CHECK constraint failed: ");
    if (!engineText.startsWith(checkFailed))
        return engineText;
    // The column name is whatever follows the prefix: "CHECK constraint failed: name" gives name.
    // The full engine text still fills the second placeholder.
    const QString column = engineText.mid(checkFailed.size());
    return QStringLiteral("字段“%1”的内容超过了允许的长度（%2）").arg(column, engineText);
}

// For open and I/O failures the system error number decides. Permission and read-only file system
// errors become ReadOnly, and out-of-space, quota and file-size limits become DiskFull. Any other
// number, including 0 when none was recorded, keeps `otherwise`.
DbError::Kind classifyBySystemError(int systemErrno, DbError::Kind otherwise)
{
    switch (systemErrno) {
    case EACCES:
    case EPERM:
    case EROFS:
        return DbError::Kind::ReadOnly;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return DbError::Kind::DiskFull;
    default:
        return otherwise;
    }
}

} // namespace

DbError::Kind classifyEngineFailure(int extendedCode, int systemErrno)
{
    // The low byte of an extended code is its primary code, so an extended busy or locked code
    // still lands on Locked.
    switch (extendedCode & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return DbError::Kind::Locked;
    case SQLITE_READONLY:
        // The file was replaced or removed while it was open: writing it would lose the data.
        return extendedCode == SQLITE_READONLY_DBMOVED ? DbError::Kind::IoError : DbError::Kind::ReadOnly;
    case SQLITE_PERM:
        return DbError::Kind::ReadOnly;
    case SQLITE_FULL:
        return DbError::Kind::DiskFull;
    case SQLITE_CORRUPT:
        return DbError::Kind::Corrupt;
    case SQLITE_NOTADB:
        return DbError::Kind::NotADatabase;
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
        return classifyBySystemError(systemErrno, DbError::Kind::IoError);
    case SQLITE_CONSTRAINT:
        return DbError::Kind::Constraint;
    default:
        return DbError::Kind::Other;
    }
}

DbError engineError(sqlite3* db, int resultCode, const QString& context)
{
    // Not every interface records its failure in the connection.
    const bool recorded = db && sqlite3_extended_errcode(db) != SQLITE_OK;
    // When the handle is null or holds SQLITE_OK, the code and text come from resultCode alone,
    // and the system error number is taken as 0.
    const int code = recorded ? sqlite3_extended_errcode(db) : resultCode;
    const QString engineText = QString::fromUtf8(recorded ? sqlite3_errmsg(db) : sqlite3_errstr(resultCode));
    const DbError::Kind kind = classifyEngineFailure(code, recorded ? sqlite3_system_errno(db) : 0);
    QString text = kind == DbError::Kind::Constraint ? constraintText(engineText)
                                                     : QStringLiteral("%1（%2）").arg(wording(kind), engineText);
    if (!context.isEmpty())
        text = context + QStringLiteral("：") + text;
    return DbError(text, kind, code);
}

} // namespace db
