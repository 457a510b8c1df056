/*
 * Builds the fixed choice lists of the record editors: ordinal words spelled with Chinese
 * numerals, a descending run of years, and prize ranks ending with the hand-filled entry.
 */
#include "candidates/record_choices.h"

#include "core/app_error.h"

namespace candidates {

QString chineseNumber(int number)
{
    // Only 1 to 9999 can be written with the four units; anything else throws AppError.
    if (number < 1 || number > 9999)
        throw core::AppError(QStringLiteral("无法用汉字写出数字 %1").arg(number));
    static const QString digits = QStringLiteral("零一二三四五六七八九");
    static const QString units[] = {QString(), QStringLiteral("十"), QStringLiteral("百"), QStringLiteral("千")};
    QString words;
    bool pendingZero = false;
    // Example: 1010 becomes 一千, then the zero sets pendingZero, then 零一十; a trailing zero never
    // emits 零, so 1000 is 一千.
    for (int unit = 3, divisor = 1000; unit >= 0; --unit, divisor /= 10) {
        const int digit = number / divisor % 10;
        if (digit == 0) {
            pendingZero = !words.isEmpty(); // one "零" for a run of zeros between digits
            continue;
        }
        if (pendingZero)
            words += digits[0];
        pendingZero = false;
        words += digits[digit] + units[unit];
    }
    if (number >= 10 && number <= 19)
        words.remove(0, 1); // "十一", not "一十一"
    return words;
}

QStringList ordinalWords(int count)
{
    QStringList words;
    for (int number = 1; number <= count; ++number)
        words << QStringLiteral("第") + chineseNumber(number);
    return words;
}

QStringList recentYears(int currentYear, int count)
{
    QStringList years;
    // From a current year Y with count 3 this gives Y, Y-1, Y-2; a count of 0 or less gives an
    // empty list.
    for (int year = currentYear; year > currentYear - count; --year)
        years << QString::number(year);
    return years;
}

QStringList prizeRankChoices()
{
    // That makes 52 entries: 第一 to 第五十, then 50名后 and （手工填写）.
    return ordinalWords(50) << QStringLiteral("50名后") << kHandFilled;
}

} // namespace candidates
