/*
 * Builds a table view over one table copy, with a CopyGridModel and a GridEditDelegate parented to
 * the view and a GridBinding attached to it. Two helpers size the columns and open an editor on
 * the copy's current row.
 */
#include "selection/ui/editable_grid.h"

#include "selection/ui/grid_edit_delegate.h"
#include "selection/ui/grid_enter_key.h"
#include "widgets/row_source_model.h"

#include <QHeaderView>
#include <QTableView>

#include <algorithm>

namespace selection {

EditableGrid EditableGrid::create(const QString& objectName, const QString& caption, db::TableCopy* copy,
                                  QVector<widgets::GridColumn> columns, QVector<CellEditing> editing, QWidget* parent,
                                  const std::function<void(const QString&)>& onError)
{
    EditableGrid grid;
    grid.view = new QTableView(parent);
    grid.view->setObjectName(objectName);
    grid.view->setAccessibleName(caption);
    // Tab leaves the grid instead of moving between cells.
    grid.view->setTabKeyNavigation(false);
    grid.model = new CopyGridModel(copy, std::move(columns), std::move(editing), grid.view);
    grid.model->setOnError(onError);
    grid.delegate = new GridEditDelegate(grid.model, grid.view);
    // The same onError receives the model's refusals of values and the binding's refusals of
    // moves.
    grid.binding = new widgets::GridBinding(grid.view, grid.model, onError);
    grid.view->setItemDelegate(grid.delegate);
    grid.view->setSelectionBehavior(QAbstractItemView::SelectItems);
    // Any key typed on a cell also starts editing, besides a double-click and the platform edit
    // key.
    grid.view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                               | QAbstractItemView::AnyKeyPressed);
    grid.view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid.view->horizontalHeader()->setStretchLastSection(true);
    QTableView* view = grid.view;
    // Enter opens an editor only on an editable cell; read-only cells ignore it.
    new GridEnterKey(view, [view] {
        if (view->currentIndex().isValid() && (view->model()->flags(view->currentIndex()) & Qt::ItemIsEditable))
            view->edit(view->currentIndex());
    });
    return grid;
}

void EditableGrid::setColumnPixelWidths(const QVector<int>& widths) const
{
    const QFontMetrics metrics(view->horizontalHeader()->font());
    for (int column = 0; column < widths.size() && column < model->columnCount(); ++column) {
        // The title width plus 24 pixels is the floor: a requested 40 for a title 60 wide gives
        // 84. Widths past the last column are ignored.
        const int title = metrics.horizontalAdvance(model->columns()[column].title) + 24;
        view->setColumnWidth(column, std::max(widths[column], title));
    }
}

void EditableGrid::editCurrentRow(int column) const
{
    // Does nothing when there is no source or the copy has no current row (-1).
    const int row = model->source() ? model->source()->currentRow() : -1;
    if (row < 0)
        return;
    const QModelIndex index = model->index(row, column);
    // Focus and the current index are set before edit() so that the editor opens on the cell shown
    // as current.
    view->setFocus(Qt::OtherFocusReason);
    view->setCurrentIndex(index);
    view->edit(index);
}

} // namespace selection
