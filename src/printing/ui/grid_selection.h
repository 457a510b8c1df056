#pragma once

class QTableView;

namespace widgets {
class GridBinding;
}

namespace printing {

// Lets the grid select several rows (Ctrl- and Shift-click) while its current row still moves the
// source's: the binding's move of the view back to the source's row would replace the selection
// with the one row, so the grid follows its own current row only.
void AllowSeveralRows(QTableView* grid, widgets::GridBinding* binding);

// Gives the grid the focus and, when it has rows but no current one, the first row as current,
// without selecting it.
void FocusGridOnItsCurrentRow(QTableView* grid);

} // namespace printing
