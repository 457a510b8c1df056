#include "exchange/column_fit.h"

#include "db/db_error.h"
#include "db/value.h"

#include <cmath>

namespace exchange {

namespace {

db::DbError unfit(const QString& table, const data::ColumnDef& column, const QString& why)
{
    return db::DbError(QStringLiteral("数据表“%1”的字段“%2”%3").arg(table, column.name, why),
                       db::DbError::Kind::InvalidValue);
}

bool isNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

// Characters as the engine counts them (a character outside the basic plane is one).
qsizetype characterCount(const QString& text)
{
    qsizetype count = text.size();
    for (const QChar c : text) {
        if (c.isLowSurrogate())
            --count;
    }
    return count;
}

QVariant fitWholeNumber(const QString& table, const data::ColumnDef& column, const QVariant& value)
{
    if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
        return value.toLongLong();
    if (value.typeId() == QMetaType::Double) {
        const double number = value.toDouble();
        if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 9.0e15)
            return static_cast<qint64>(number);
    }
    if (value.typeId() == QMetaType::QString) {
        bool ok = false;
        const qint64 number = value.toString().trimmed().toLongLong(&ok);
        if (ok)
            return number;
    }
    throw unfit(table, column, QStringLiteral("应当是整数"));
}

QVariant fitText(const QString& table, const data::ColumnDef& column, const QVariant& value)
{
    if (value.typeId() != QMetaType::QString && !isNumber(value))
        throw unfit(table, column, QStringLiteral("应当是文字"));
    const QString text = value.toString();
    db::requireStorableText(text, QStringLiteral("数据表“%1”的字段“%2”").arg(table, column.name));
    const bool limited = column.type == data::ColumnType::Text || column.type == data::ColumnType::FixedText;
    if (limited && characterCount(text) > column.length)
        throw unfit(table, column, QStringLiteral("的内容超过了允许的长度（%1 个字）").arg(column.length));
    return text;
}

QVariant fitDate(const QString& table, const data::ColumnDef& column, const QVariant& value)
{
    if (value.typeId() == QMetaType::QString && db::dateTimeFromText(value.toString()).isValid())
        return value;
    throw unfit(table, column, QStringLiteral("应当是日期"));
}

} // namespace

QVariant fitToColumn(const QString& table, const data::ColumnDef& column, const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return QVariant();
    switch (column.type) {
    case data::ColumnType::AutoNumber:
    case data::ColumnType::Long:
        return fitWholeNumber(table, column, value);
    case data::ColumnType::Double:
        if (isNumber(value))
            return value.toDouble();
        throw unfit(table, column, QStringLiteral("应当是数字"));
    case data::ColumnType::Text:
    case data::ColumnType::FixedText:
    case data::ColumnType::Memo:
        return fitText(table, column, value);
    case data::ColumnType::DateTime:
        return fitDate(table, column, value);
    case data::ColumnType::Binary:
        if (value.typeId() == QMetaType::QByteArray)
            return value;
        throw unfit(table, column, QStringLiteral("应当是二进制数据"));
    }
    return value;
}

} // namespace exchange
