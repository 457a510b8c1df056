/*
 * Shows the rows of a db::RowSource as a multi-column table in a combo box popup. fill builds one
 * model row per source row and stores the row's key on every cell, and the box displays the one
 * model column named as shown. showPopup widens the table to fit its columns before opening it.
 */
#include "widgets/lookup_combo_box.h"

#include "db/row_source.h"
#include "db/value.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>

namespace widgets {

LookupComboBox::LookupComboBox(QWidget* parent)
    : QComboBox(parent)
    , m_items(new QStandardItemModel(this))
{
    auto* list = new QTableView(this);
    list->horizontalHeader()->hide();
    list->verticalHeader()->hide();
    list->setShowGrid(false);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setWordWrap(false);
    list->horizontalHeader()->setStretchLastSection(true);
    setModel(m_items);
    setView(list);
}

void LookupComboBox::fill(const db::RowSource& rows, const QString& keyColumn, const QStringList& listColumns,
                          const QString& shownColumn)
{
    clear();
    m_items->clear();
    m_items->setColumnCount(static_cast<int>(listColumns.size()));
    const int key = rows.columnIndex(keyColumn);
    QVector<int> sources;
    for (const QString& column : listColumns)
        sources << rows.columnIndex(column);
    for (int row = 0; row < rows.rowCount(); ++row) {
        QList<QStandardItem*> cells;
        // A list column absent from the rows gets empty cells rather than failing.
        for (const int source : sources)
            cells << new QStandardItem(source >= 0 ? db::variantToText(rows.valueAt(row, source)) : QString());
        // The key goes with every cell: the box reads it from whichever column it shows.
        for (QStandardItem* cell : cells)
            cell->setData(rows.valueAt(row, key).toLongLong(), Qt::UserRole);
        m_items->appendRow(cells);
    }
    // A shownColumn that is not in listColumns makes indexOf return -1, which is clamped to column
    // 0. The current index -1 leaves nothing chosen after a refill.
    setModelColumn(std::max(0, static_cast<int>(listColumns.indexOf(shownColumn))));
    setCurrentIndex(-1);
}

// The list is as wide as its columns need, and never narrower than the box.
void LookupComboBox::showPopup()
{
    auto* list = static_cast<QTableView*>(view());
    list->resizeColumnsToContents();
    int width = list->frameWidth() * 2;
    // Each column gets a fixed 8 pixels beside its contents. Example: frame 1 and columns 40 and
    // 120 wide give 2 + 48 + 128 = 178, raised to the box's own width if that is larger.
    for (int column = 0; column < m_items->columnCount(); ++column)
        width += list->columnWidth(column) + 8;
    // The scroll bar's width is also counted when the rows exceed maxVisibleItems, because the
    // list will then scroll.
    if (list->verticalScrollBar()->isVisible() || m_items->rowCount() > maxVisibleItems())
        width += list->verticalScrollBar()->sizeHint().width();
    list->setMinimumWidth(std::max(width, this->width()));
    QComboBox::showPopup();
}

} // namespace widgets
