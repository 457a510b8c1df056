/*
 * Returns SQL as lists of lines: one query counts live candidates per recommending society, the
 * other lists one society's live candidates. Both sort with the PINYIN collation.
 */
#include "selection/society_list.h"

namespace selection {

QStringList societyListSql()
{
    return {QStringLiteral("SELECT 推荐单位名称 AS 学术团体名称,"),
            QStringLiteral("推荐单位负责人 AS 学术团体负责人,"),
            QStringLiteral("count(*) AS 候选人人数"),
            QStringLiteral("FROM  候选人"),
            QStringLiteral("WHERE 是否删除= '否'"),
            QStringLiteral("GROUP BY 推荐单位名称,推荐单位负责人"),
            QStringLiteral("ORDER BY 推荐单位名称 COLLATE PINYIN,推荐单位负责人 COLLATE PINYIN")};
}

QStringList societyCandidatesSql()
{
    return {QStringLiteral("SELECT  ID,姓名,性别,出生日期 "),
            QStringLiteral("FROM 候选人"),
            QStringLiteral("WHERE 推荐单位名称 IS :推荐单位名称"),
            QStringLiteral("AND 推荐单位负责人 IS :推荐单位负责人"),
            QStringLiteral("AND 是否删除 = '否'"),
            QStringLiteral("ORDER BY 姓名 COLLATE PINYIN")};
}

} // namespace selection
