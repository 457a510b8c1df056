/*
 * Helpers for the exchange pages' candidate grids: map division IDs to names from a query, show
 * that name as a lookup column of a candidate list, and read or set a grid's row selection.
 */
#include "exchange/ui/candidate_grid.h"

#include "db/query.h"
#include "widgets/row_source_model.h"

#include <QItemSelectionModel>
#include <QTableView>

#include <algorithm>

namespace exchange {

QHash<qint64, QString> divisionNames(db::Query& divisions)
{
    // Opens the query if needed and reads every record; a later record with the same ID overwrites
    // an earlier one.
    if (!divisions.isOpen())
        divisions.open();
    QHash<qint64, QString> names;
    const int key = divisions.fieldIndex(QStringLiteral("ID"));
    const int name = divisions.fieldIndex(QStringLiteral("名称"));
    for (int row = 0; row < divisions.recordCount(); ++row)
        names.insert(divisions.valueAt(row, key).toLongLong(), divisions.valueAt(row, name).toString());
    return names;
}

void addDivisionLookup(db::Query& candidates, const QHash<qint64, QString>& names)
{
    // The names are captured by value; a null key gives Null and an unknown key an empty name.
    candidates.addLookupField(
        QStringLiteral("拟提名学部"), QStringLiteral("拟提名学部ID"),
        [names](const QVariant& key) { return key.isNull() ? QVariant() : QVariant(names.value(key.toLongLong())); });
}

QList<int> selectedRows(const QTableView* grid)
{
    QList<int> rows;
    if (!grid->selectionModel())
        return rows;
    // Sorted because the selection model lists rows in selection order.
    for (const QModelIndex& index : grid->selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

int selectedCount(const QTableView* grid)
{
    return grid->selectionModel() ? static_cast<int>(grid->selectionModel()->selectedRows().size()) : 0;
}

void selectAllRows(QTableView* grid)
{
    const QModelIndex current = grid->currentIndex();
    // Selecting all can move the current index; it is put back with NoUpdate so the selection
    // stays whole.
    grid->selectAll();
    if (current.isValid())
        grid->selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
}

} // namespace exchange
