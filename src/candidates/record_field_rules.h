#pragma once

#include <QString>
#include <QVariant>

#include <functional>

class QObject;

namespace db {
class TableCopy;
}

namespace candidates {

// The country whose places have provinces (字典国家 ID 1).
bool hasProvinces(const QVariant& countryId);

// A post in a national body ("全国") belongs to no province.
bool isNationalPost(const QString& category);
inline const QString kNationalPost = QStringLiteral("全国");

// The rules that keep the record tables' columns consistent when the user changes one. Each rule
// lives as long as `context`.

// The employer: a country without provinces clears 省市ID (the district text 地区 stays); another
// ministry category clears the supervising body 所属部门ID, which belongs to the old category.
void installEmployerRules(db::TableCopy& company, QObject* context);

// A post in a national body clears its province.
void installSocietyJobRules(db::TableCopy& societyJob, QObject* context);

// A chosen party writes its name (`partyName` of its key) into 党派名称, which the list shows;
// nothing else writes it, so the row changes only when the party does.
void installPartyRules(db::TableCopy& party, std::function<QString(qint64)> partyName, QObject* context);

} // namespace candidates
