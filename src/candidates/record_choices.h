#pragma once

#include <QString>
#include <QStringList>

namespace candidates {

// The number in Chinese words: 1 "一", 10 "十", 11 "十一", 20 "二十", 100 "一百", 101 "一百零一",
// 110 "一百一十" (1 to 9999).
QString chineseNumber(int number);

// "第一", "第二", ... "第<count>".
QStringList ordinalWords(int count);

// `count` years as text, from `currentYear` down.
QStringList recentYears(int currentYear, int count);

// What the rank box of an award offers: "第一" to "第五十", then "50名后" and "（手工填写）".
QStringList prizeRankChoices();

inline const QString kHandFilled = QStringLiteral("（手工填写）");

} // namespace candidates
