#pragma once

#include <QHash>
#include <QList>
#include <QString>

class QTableView;

namespace db {
class Query;
}

namespace exchange {

// Names of divisions by key, read from a statement returning ID and 名称.
QHash<qint64, QString> divisionNames(db::Query& divisions);
// Adds the display column 拟提名学部 (the division's name by 拟提名学部ID) to a candidate list.
void addDivisionLookup(db::Query& candidates, const QHash<qint64, QString>& names);

// The selected rows of a grid in row order.
QList<int> selectedRows(const QTableView* grid);
int selectedCount(const QTableView* grid);
// Selects every row and leaves the current row where it was.
void selectAllRows(QTableView* grid);

} // namespace exchange
