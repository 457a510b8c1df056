/*
 * Grid helpers: one allows multi-row selection by cutting the source's current-row link to the
 * binding, the other focuses the grid.
 */
#include "printing/ui/grid_selection.h"

#include "widgets/row_source_model.h"

#include <QItemSelectionModel>
#include <QTableView>

namespace printing {

void AllowSeveralRows(QTableView* grid, widgets::GridBinding* binding)
{
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* model = qobject_cast<widgets::RowSourceModel*>(grid->model());
    if (model && model->source())
        QObject::disconnect(model->source(), &db::RowSource::currentRowChanged, binding, nullptr);
}

void FocusGridOnItsCurrentRow(QTableView* grid)
{
    grid->setFocus(Qt::OtherFocusReason);
    // NoUpdate makes row 0 current without selecting it; an empty model is left without a current
    // index.
    if (!grid->currentIndex().isValid() && grid->model()->rowCount() > 0)
        grid->selectionModel()->setCurrentIndex(grid->model()->index(0, 0), QItemSelectionModel::NoUpdate);
}

} // namespace printing
