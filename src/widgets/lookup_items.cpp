/*
 * Loads lookup boxes with key and text pairs, each pair becoming one item that holds its key in
 * Qt::UserRole. The row-source overload turns the accepted rows into such pairs and passes them to
 * the list overload. lookupListWidth measures the items once the box is filled.
 */
#include "widgets/lookup_items.h"

#include "db/row_source.h"
#include "db/value.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QStandardItemModel>

namespace widgets {

// The items go in as one model, not one by one: a country list has some 250.
void fillLookupItems(QComboBox* combo, const QList<LookupItem>& items)
{
    QList<QStandardItem*> rows;
    rows.reserve(items.size());
    for (const LookupItem& item : items) {
        auto* row = new QStandardItem(item.text);
        row->setData(item.key, Qt::UserRole);
        rows << row;
    }
    auto* model = new QStandardItemModel(combo);
    // An empty list leaves the new model without any column, so the box shows no items.
    if (!rows.isEmpty())
        model->appendColumn(rows);
    combo->setModel(model); // the combo's former item model, its own, goes
    combo->setCurrentIndex(-1);
}

void fillLookupItems(QComboBox* combo, const db::RowSource& rows, const QString& keyColumn, const QString& textColumn,
                     const std::function<bool(int row)>& accept)
{
    const int key = rows.columnIndex(keyColumn);
    const int text = rows.columnIndex(textColumn);
    QList<LookupItem> items;
    // If either column name is missing from the rows, the box is still replaced, but by an empty
    // list.
    if (key >= 0 && text >= 0) {
        items.reserve(rows.rowCount());
        for (int row = 0; row < rows.rowCount(); ++row) {
            if (!accept || accept(row))
                items.push_back({rows.valueAt(row, key).toLongLong(), db::variantToText(rows.valueAt(row, text))});
        }
    }
    fillLookupItems(combo, items);
}

int lookupListWidth(const QComboBox* combo)
{
    const QFontMetrics metrics(combo->font());
    int widest = 0;
    for (int i = 0; i < combo->count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(combo->itemText(i)));
    // A fixed 48 pixels is added to the widest text, measured in the box's own font.
    return widest + 48;
}

} // namespace widgets
