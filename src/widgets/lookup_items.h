#pragma once

#include <QList>
#include <QString>

#include <functional>

class QComboBox;

namespace db {
class RowSource;
}

namespace widgets {

// An item of a lookup box: the text shown and the key attached.
struct LookupItem
{
    qint64 key = 0;
    QString text;
};

// Fills a lookup box with the items in their order; nothing is chosen afterwards.
void fillLookupItems(QComboBox* combo, const QList<LookupItem>& items);

// Fills a lookup box from the rows of a lookup (a shared query or a tab's own): one item per row
// with the text of `textColumn` and the key of `keyColumn` attached, in the rows' order, for the rows
// `accept` takes (all without it). The lookup's current row is not moved.
void fillLookupItems(QComboBox* combo, const db::RowSource& rows, const QString& keyColumn, const QString& textColumn,
                     const std::function<bool(int row)>& accept = {});

// The widest item text of a lookup box plus room for the check mark and scroll bar: the width its
// open list needs to show every text whole.
int lookupListWidth(const QComboBox* combo);

} // namespace widgets
