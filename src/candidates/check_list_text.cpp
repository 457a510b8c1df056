/*
 * Converts between the ticks of a check list and the comma-joined text stored in its column,
 * quoting items that would otherwise be ambiguous.
 */
#include "candidates/check_list_text.h"

namespace candidates {

namespace {

QString quoted(const QString& item)
{
    // Example: the item A B is stored as "A B", and the item a"b as "a""b".
    if (!item.contains(QLatin1Char(' ')) && !item.contains(QLatin1Char(',')) && !item.contains(QLatin1Char('"')))
        return item;
    QString inner = item;
    inner.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

} // namespace

QString CheckListText::join(const QStringList& items, const QVector<bool>& ticks)
{
    QStringList ticked;
    for (int i = 0; i < items.size(); ++i) {
        // value(i) gives false past the end of ticks, so a shorter ticks vector leaves the
        // remaining items unticked.
        if (ticks.value(i))
            ticked << quoted(items[i]);
    }
    return ticked.join(QLatin1Char(','));
}

QVector<bool> CheckListText::ticks(const QStringList& items, const QString& stored)
{
    QVector<bool> result(items.size(), false);
    if (stored.isEmpty())
        return result;
    for (int i = 0; i < items.size(); ++i)
        result[i] = !items[i].isEmpty() && stored.contains(items[i]);
    return result;
}

} // namespace candidates
