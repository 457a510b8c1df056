/*
 * Reads and writes the rows of 下发系统设置 through one editable query, which the first call of either
 * kind opens and which then stays open. GetSetting calls first before locating the key. SetSetting
 * locates the key, then edits, sets and posts the value column, and cancels the edit if setting or
 * posting throws, so the query is not left in edit state. text, integer and integerOr all read
 * through GetSetting.
 */
#include "data/settings.h"

#include "db/query.h"
#include "db/value.h"

namespace data {

namespace {

const QString kSettingKey = QStringLiteral("字段");
const QString kSettingValue = QStringLiteral("值");

} // namespace

Settings::Settings(db::Connection& connection)
    : m_query(std::make_unique<db::Query>(&connection))
{
    m_query->setObjectName(QStringLiteral("QuerySetup"));
    m_query->setSqlLines({QStringLiteral("SELECT * FROM 下发系统设置")});
    m_query->setCursorKind(db::Query::CursorKind::Editable);
}

Settings::~Settings() = default;

void Settings::GetSetting(const QString& key, QString& value) const
{
    if (!m_query->isOpen())
        m_query->open();
    m_query->first();
    if (m_query->locate(kSettingKey, key, db::Query::Match::Exact))
        value = m_query->field(kSettingValue).asString();
}

void Settings::SetSetting(const QString& key, const QString& value)
{
    if (!m_query->isOpen())
        m_query->open();
    if (!m_query->locate(kSettingKey, key, db::Query::Match::CaseInsensitive))
        return;
    m_query->edit();
    try {
        m_query->setValue(kSettingValue, value);
        m_query->post();
    } catch (...) {
        m_query->cancel();
        throw;
    }
}

QString Settings::text(const QString& key) const
{
    QString value;
    GetSetting(key, value);
    return value;
}

qint64 Settings::integer(const QString& key) const
{
    return db::variantToInt(text(key), key);
}

qint64 Settings::integerOr(const QString& key, qint64 fallback) const
{
    bool ok = false;
    // Surrounding blanks are ignored. An absent key gives empty text, which fails to parse, so the
    // result is fallback.
    const qint64 number = text(key).trimmed().toLongLong(&ok);
    return ok ? number : fallback;
}

} // namespace data
