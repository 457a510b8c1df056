#include "widgets/lookup_items.h"

#include "db/row_source.h"
#include "db/value.h"

#include <QComboBox>
#include <QFontMetrics>

namespace widgets {

void fillLookupItems(QComboBox* combo, const db::RowSource& rows, const QString& keyColumn, const QString& textColumn,
                     const std::function<bool(int row)>& accept)
{
    const int key = rows.columnIndex(keyColumn);
    const int text = rows.columnIndex(textColumn);
    combo->clear();
    if (key < 0 || text < 0)
        return;
    for (int row = 0; row < rows.rowCount(); ++row) {
        if (!accept || accept(row))
            combo->addItem(db::variantToText(rows.valueAt(row, text)), rows.valueAt(row, key).toLongLong());
    }
}

int lookupListWidth(const QComboBox* combo)
{
    const QFontMetrics metrics(combo->font());
    int widest = 0;
    for (int i = 0; i < combo->count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(combo->itemText(i)));
    return widest + 48;
}

} // namespace widgets
