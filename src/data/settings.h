#pragma once

#include <QString>

#include <memory>

namespace db {
class Connection;
class Query;
} // namespace db

namespace data {

// The issued settings of an installation (下发系统设置): one row per key, the value as text.
class Settings
{
public:
    explicit Settings(db::Connection& connection);
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // The editable query the settings are read and written through ("SELECT * FROM 下发系统设置").
    db::Query& query() const { return *m_query; }

    // Reads the setting `key` (exact match, letter case counts). An absent key leaves `value` as
    // passed.
    void GetSetting(const QString& key, QString& value) const;
    // Writes the setting `key` (letter case ignored) at once; an absent key writes nothing.
    void SetSetting(const QString& key, const QString& value);

    // The setting's text; empty when the key is absent.
    QString text(const QString& key) const;
    // The setting read as a whole number; an absent key or a text that is not a number throws.
    qint64 integer(const QString& key) const;
    // The setting read as a whole number, or `fallback` when it cannot be read.
    qint64 integerOr(const QString& key, qint64 fallback) const;

private:
    std::unique_ptr<db::Query> m_query;
};

} // namespace data
