#pragma once

#include <QStringList>

namespace selection {

// The societies that recommended live candidates: one row per pair of 推荐单位名称 and
// 推荐单位负责人 (candidates without a society form a row of their own), with the number of
// candidates of each.
QStringList societyListSql();

// The live candidates of one society row, with the parameters :推荐单位名称 and :推荐单位负责人.
// The pair is matched null-safely, so that the row of candidates without a society lists them too.
QStringList societyCandidatesSql();

} // namespace selection
