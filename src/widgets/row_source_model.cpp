/*
 * RowSourceModel shows a db::RowSource as a read-only table whose columns are picked by field
 * name. The names are resolved to source column indexes at construction and again on every
 * rowsChanged reset. GridBinding ties a QTableView to such a model: the source's current row sets
 * the view's row, the view's current row moves the source's, and m_syncing stops each direction
 * from echoing back into the other. GridBinding also fits column widths to the viewport, sizes the
 * row-number header and turns Enter into doubleClicked.
 */
#include "widgets/row_source_model.h"

#include "db/value.h"
#include "widgets/error_handler.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QTableView>

namespace widgets {

RowSourceModel::RowSourceModel(db::RowSource* source, QVector<GridColumn> columns, QObject* parent)
    : QAbstractTableModel(parent)
    , m_source(source)
    , m_columns(std::move(columns))
{
    for (GridColumn& column : m_columns) {
        // A column with no title shows its field name in the header.
        if (column.title.isEmpty())
            column.title = column.field;
    }
    resolveColumns();
    connect(source, &db::RowSource::rowsChanged, this, [this] {
        // A new set of rows may read cleanly, so a read error is reported again if it comes back.
        m_readFailed = false;
        beginResetModel();
        resolveColumns();
        endResetModel();
    });
    connect(source, &db::RowSource::currentRowChanged, this, [this] {
        // The current row may be showing values being edited.
        const int row = m_source ? m_source->currentRow() : -1;
        // Both the previous and the new current row are repainted; either one is skipped when it
        // is -1 or out of range after a reset.
        for (int changed : {m_shownCurrentRow, row}) {
            if (changed >= 0 && changed < rowCount())
                Q_EMIT dataChanged(index(changed, 0), index(changed, columnCount() - 1));
        }
        m_shownCurrentRow = row;
    });
}

void RowSourceModel::resolveColumns()
{
    m_sourceColumns.clear();
    // A field the source lacks resolves to -1, and data() leaves the cells of that column empty.
    for (const GridColumn& column : m_columns)
        m_sourceColumns << (m_source ? m_source->columnIndex(column.field) : -1);
}

int RowSourceModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_source ? 0 : m_source->rowCount();
}

int RowSourceModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columns.size();
}

QString RowSourceModel::displayText(const QVariant& value)
{
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime dateTime = value.toDateTime();
        // A date-time at exactly midnight shows as a bare date.
        return dateTime.time() == QTime(0, 0) ? dateTime.toString(QStringLiteral("yyyy-MM-dd"))
                                              : dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    return db::variantToText(value);
}

QVariant RowSourceModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !m_source || role != Qt::DisplayRole)
        return {};
    const int column = m_sourceColumns.value(index.column(), -1);
    if (column < 0)
        return {};
    try {
        return displayText(m_source->valueAt(index.row(), column));
    } catch (...) {
        // Views ask while painting: the cell stays empty and the error is shown once, afterwards.
        if (!m_readFailed) {
            m_readFailed = true;
            // The const_cast is needed because data() is const. m_readFailed is set first, so the
            // remaining cells of the same paint skip the report.
            handleCurrentExceptionLater(const_cast<RowSourceModel*>(this));
        }
        return {};
    }
}

QVariant RowSourceModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Row headers number the rows from 1.
    if (orientation == Qt::Vertical)
        return section + 1;
    return m_columns.value(section).title;
}

namespace {

// Room beside a column's text for the cell margins and the header's sort mark.
constexpr int kColumnPadding = 12;

} // namespace

GridBinding::GridBinding(QTableView* view, RowSourceModel* model, std::function<void(const QString&)> onError)
    : QObject(view)
    , m_view(view)
    , m_model(model)
    , m_onError(std::move(onError))
{
    m_view->setModel(model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setTabKeyNavigation(false);
    m_view->installEventFilter(this);
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            guarded(this, &GridBinding::onViewRowChanged));
    connect(model, &QAbstractItemModel::modelReset, this, guarded(this, &GridBinding::selectSourceRow));
    // This is connected after selectSourceRow, so after a reset the row is reselected before the
    // indicator is resized.
    connect(model, &QAbstractItemModel::modelReset, this, guarded(this, &GridBinding::fitRowIndicator));
    connect(model->source(), &db::RowSource::currentRowChanged, this, guarded(this, &GridBinding::selectSourceRow));
    selectSourceRow();
    fitRowIndicator();
}

void GridBinding::allowSeveralRows()
{
    m_severalRows = true;
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    const QModelIndex current = m_view->currentIndex();
    m_view->clearSelection();
    // The current cell survives the clear without being selected again, because NoUpdate moves
    // only the current index.
    if (current.isValid())
        m_view->selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
}

void GridBinding::applyColumnWidths()
{
    if (!m_model)
        return;
    // The first call starts watching the viewport, so every later resize redistributes the widths,
    // and from then on font changes reapply them too.
    if (!m_sizesColumns) {
        m_sizesColumns = true;
        m_viewport = m_view->viewport();
        m_viewport->installEventFilter(this);
    }
    QHeaderView* header = m_view->horizontalHeader();
    header->setStretchLastSection(false);
    const QFontMetrics metrics(m_view->font());
    const QFontMetrics headerMetrics(header->font());
    QVector<int> widths;
    int total = 0;
    for (const GridColumn& column : m_model->columns()) {
        const int title = headerMetrics.horizontalAdvance(column.title) + kColumnPadding;
        const int content = column.widthChars > 0
            ? metrics.horizontalAdvance(QString(column.widthChars, QLatin1Char('0'))) + kColumnPadding
            : 0;
        // A column is at least as wide as its title, as its widthChars zeros when that is given,
        // and as the header's minimum section size.
        widths << std::max({title, content, header->minimumSectionSize()});
        total += widths.back();
    }
    const int extra = m_view->viewport()->width() - total;
    int shared = 0;
    for (int i = 0; i < widths.size(); ++i) {
        int width = widths[i];
        if (extra > 0) {
            // Spare viewport width is shared in proportion to each column's width, and the last
            // column takes the rounding remainder. Example: widths 100, 50 and 50 in a 300-pixel
            // viewport split the extra 100 as 50, 25 and 25. With no spare width the columns keep
            // their own widths.
            const int share = i == widths.size() - 1 ? extra - shared : extra * widths[i] / total;
            width += share;
            shared += share;
        }
        m_view->setColumnWidth(i, width);
    }
}

void GridBinding::focusCurrentRow(QTableView* view)
{
    // The binding is a direct child of its view, so it is found here; a view without one simply
    // takes the focus.
    if (auto* binding = view->findChild<GridBinding*>(QString(), Qt::FindDirectChildrenOnly))
        binding->focusCurrentRow();
    else
        view->setFocus(Qt::OtherFocusReason);
}

void GridBinding::focusCurrentRow()
{
    m_view->setFocus(Qt::OtherFocusReason);
    if (!m_view->currentIndex().isValid() && m_model && m_model->rowCount() > 0) {
        const int row = m_model->source() ? m_model->source()->currentRow() : -1;
        // With no current cell, the source's current row is shown, or row 0 when the source has
        // none.
        showAsCurrent(m_model->index(std::max(0, row), 0));
    }
}

// The row numbers of the indicator column always fit, however many rows there are.
void GridBinding::fitRowIndicator()
{
    if (!m_model)
        return;
    QHeaderView* indicator = m_view->verticalHeader();
    // Example: 1234 rows give "0000", so the header gets four digit widths plus half the padding;
    // an empty grid still keeps room for one digit.
    const QString widest(QString::number(std::max(1, m_model->rowCount())).size(), QLatin1Char('0'));
    indicator->setMinimumWidth(QFontMetrics(indicator->font()).horizontalAdvance(widest) + kColumnPadding / 2);
}

bool GridBinding::enterPressed()
{
    const QModelIndex current = m_view->currentIndex();
    if (!current.isValid())
        return false;
    // Enter on a current cell acts as a double-click on it. With no current cell, false is
    // returned and the key goes on to the view.
    Q_EMIT m_view->doubleClicked(current);
    return true;
}

bool GridBinding::eventFilter(QObject* watched, QEvent* event)
{
    // While the view is being destroyed it is no longer a QTableView: compare it as the parent.
    if (watched == parent()) {
        if (event->type() == QEvent::FontChange && m_sizesColumns)
            runGuarded([this] { applyColumnWidths(); });
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            // Keypad Enter counts as plain Enter, while any other modifier lets the key through.
            if (enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
                bool handled = false;
                runGuarded([&] { handled = enterPressed(); });
                return handled;
            }
        }
    } else if (watched == m_viewport && event->type() == QEvent::Resize) {
        runGuarded([this] { applyColumnWidths(); });
    }
    return QObject::eventFilter(watched, event);
}

void GridBinding::showAsCurrent(const QModelIndex& index)
{
    // With several rows allowed, the current row moves without replacing the selection; otherwise
    // the view's own setCurrentIndex selects it.
    if (m_severalRows)
        m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    else
        m_view->setCurrentIndex(index);
}

void GridBinding::selectSourceRow()
{
    if (m_syncing || !m_model)
        return;
    // The flag is set for the whole call, so the view's currentRowChanged that this call causes is
    // not pushed back into the source.
    m_syncing = true;
    const auto done = qScopeGuard([this] { m_syncing = false; });
    const int row = m_model->source() ? m_model->source()->currentRow() : -1;
    if (row < 0 || row >= m_model->rowCount()) {
        m_view->clearSelection();
        return;
    }
    // A grid already on that row keeps its selection (several rows may be selected).
    if (m_view->currentIndex().row() != row)
        showAsCurrent(m_model->index(row, std::max(0, m_view->currentIndex().column())));
}

void GridBinding::onViewRowChanged(const QModelIndex& current)
{
    if (m_syncing || !current.isValid() || !m_model || !m_model->source())
        return;
    // A row that is already current in the source needs no call.
    if (current.row() == m_model->source()->currentRow())
        return;
    try {
        m_model->source()->setCurrentRow(current.row());
    } catch (...) {
        if (m_onError)
            m_onError(currentExceptionText());
        else
            handleCurrentException();
        // After a failed move, the view is put back on the source's current row.
        selectSourceRow();
    }
}

} // namespace widgets
