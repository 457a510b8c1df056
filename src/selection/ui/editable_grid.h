#pragma once

#include "selection/ui/copy_grid_model.h"

#include <functional>

class QTableView;
class QWidget;

namespace widgets {
class GridBinding;
}

namespace selection {

class GridEditDelegate;

// A grid that edits a table copy in place: the view, its model, its editors and the binding that
// keeps the view's current row and the copy's together. Typing or a double-click edits the current
// cell, Enter starts editing it, Tab leaves the grid; refusals (of a value, or of a move that first
// stores the row) go to `onError`.
struct EditableGrid
{
    QTableView* view = nullptr;
    CopyGridModel* model = nullptr;
    GridEditDelegate* delegate = nullptr;
    widgets::GridBinding* binding = nullptr;

    static EditableGrid create(const QString& objectName, const QString& caption, db::TableCopy* copy,
                               QVector<widgets::GridColumn> columns, QVector<CellEditing> editing, QWidget* parent,
                               const std::function<void(const QString&)>& onError);
    // Pixel widths per column, never narrower than the title.
    void setColumnPixelWidths(const QVector<int>& widths) const;
    // Starts editing a cell of the current row.
    void editCurrentRow(int column) const;
};

} // namespace selection
