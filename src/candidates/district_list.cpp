/*
 * Reads a province's districts from 字典省市地区 in 编码 order and appends the hand-filled entry.
 */
#include "candidates/district_list.h"

#include "db/query.h"

namespace candidates {

QVector<DistrictList::Item> DistrictList::of(db::Connection& connection, qint64 provinceId)
{
    db::Query query(&connection);
    query.setSql(QStringLiteral("SELECT ID, 名称 AS Name FROM 字典省市地区 WHERE 属地ID=:province ORDER BY 编码"));
    query.setParam(QStringLiteral("province"), provinceId);
    query.open();
    QVector<Item> items;
    // The extra slot is for the hand-filled entry appended after the loop.
    items.reserve(query.recordCount() + 1);
    for (query.first(); !query.eof(); query.next())
        items.push_back(
            {query.field(QStringLiteral("ID")).asInteger(), query.field(QStringLiteral("Name")).asString()});
    // Appended unconditionally, so a province with no rows, such as 0, yields just this one entry.
    items.push_back({kHandFilledTag, kHandFilled});
    return items;
}

} // namespace candidates
