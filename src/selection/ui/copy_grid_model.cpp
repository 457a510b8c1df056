/*
 * Adapts a table copy to a grid edited in place. data() shows item names for list columns and the
 * base display otherwise. setData() converts the typed value by editor kind, runs the before-edit
 * hook and writes into the copy's current row. A core::Error goes to onError, and other failures
 * go to the shared handler. The base model's reset on rowsChanged is replaced by onRowsChanged,
 * which repaints instead while the row count stays.
 */
#include "selection/ui/copy_grid_model.h"

#include "core/error.h"
#include "db/db_error.h"
#include "db/table_copy.h"
#include "db/value.h"
#include "widgets/error_handler.h"

namespace selection {

namespace {

bool isNull(const QVariant& value)
{
    return value.isNull() || !value.isValid();
}

// Null equals only Null, and other values compare as text, so 5 and "5" count as the same and the
// write is skipped.
bool sameValue(const QVariant& a, const QVariant& b)
{
    if (isNull(a) || isNull(b))
        return isNull(a) == isNull(b);
    return db::variantToText(a) == db::variantToText(b);
}

} // namespace

CopyGridModel::CopyGridModel(db::TableCopy* copy, QVector<widgets::GridColumn> columns, QVector<CellEditing> editing,
                             QObject* parent)
    : widgets::RowSourceModel(copy, std::move(columns), parent)
    , m_copy(copy)
    , m_editing(std::move(editing))
{
    // Pads the editing list to the column count so that missing entries mean not editable; extra
    // entries are cut off.
    m_editing.resize(this->columns().size());
    m_shownRows = rowCount();
    // Removes the base model's handler first, so that one signal does not both reset and repaint.
    disconnect(copy, &db::RowSource::rowsChanged, this, nullptr);
    connect(copy, &db::RowSource::rowsChanged, this, &CopyGridModel::onRowsChanged);
}

void CopyGridModel::onRowsChanged()
{
    const int rows = rowCount();
    // An empty copy always resets, because index(rows - 1, …) would be invalid. With 5 rows before
    // and after, cells (0,0) to (4,last) are repainted; going from 5 to 6 rows resets the model.
    if (rows > 0 && rows == m_shownRows) {
        Q_EMIT dataChanged(index(0, 0), index(rows - 1, columnCount() - 1));
        return;
    }
    beginResetModel();
    m_shownRows = rows;
    endResetModel();
}

db::TableCopy* CopyGridModel::copy() const
{
    return m_copy;
}

const CellEditing& CopyGridModel::editing(int column) const
{
    static const CellEditing none;
    // An out-of-range column gets a static None entry, so flags() and setData() treat it as
    // read-only.
    return column >= 0 && column < m_editing.size() ? m_editing[column] : none;
}

void CopyGridModel::setItems(int column, QVector<ListItem> items)
{
    if (column < 0 || column >= m_editing.size())
        return;
    beginResetModel();
    // A reset rather than dataChanged, because every name shown in the column may change.
    m_editing[column].items = std::move(items);
    endResetModel();
}

QString CopyGridModel::itemName(const QVector<ListItem>& items, const QVariant& key)
{
    if (isNull(key))
        return {};
    const QString text = db::variantToText(key);
    for (const ListItem& item : items) {
        // Keys match as text with case ignored, so key 3 finds item "3"; the first match wins.
        if (db::variantToText(item.key).compare(text, Qt::CaseInsensitive) == 0)
            return item.name;
    }
    return {};
}

Qt::ItemFlags CopyGridModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = widgets::RowSourceModel::flags(index);
    if (index.isValid() && editing(index.column()).editor != CellEditing::Editor::None)
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant CopyGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !m_copy || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const CellEditing& cell = editing(index.column());
    if (cell.items.isEmpty() && role == Qt::DisplayRole)
        return widgets::RowSourceModel::data(index, role);
    const QVariant value = m_copy->rowValue(index.row(), columns()[index.column()].field);
    if (role == Qt::EditRole)
        return cell.editor == CellEditing::Editor::List ? value : QVariant(db::variantToText(value));
    return itemName(cell.items, value);
}

bool CopyGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || !m_copy || role != Qt::EditRole
        || editing(index.column()).editor == CellEditing::Editor::None)
        return false;
    try {
        write(index, value);
        return true;
    } catch (const core::Error& error) {
        if (m_onError)
            m_onError(error.message());
        else
            widgets::handleCurrentException();
    } catch (...) {
        widgets::handleCurrentException();
    }
    return false;
}

void CopyGridModel::write(const QModelIndex& index, const QVariant& value)
{
    const QString& field = columns()[index.column()].field;
    const QVariant stored = storedValue(index.column(), value);
    // value() and setValue() work on the copy's current row, so the copy is moved there first.
    if (index.row() != m_copy->currentRow())
        m_copy->setCurrentRow(index.row());
    // Comparing first keeps an unchanged commit from starting an edit or running the hook.
    if (sameValue(m_copy->value(field), stored))
        return; // looking at a cell changes nothing
    // The hook runs only before the first change of a row not yet being edited. If it throws,
    // setValue is skipped and setData's handlers get the error.
    if (!m_copy->isEditing() && m_beforeEdit)
        m_beforeEdit();
    m_copy->setValue(field, stored);
}

QVariant CopyGridModel::storedValue(int column, const QVariant& edited) const
{
    if (isNull(edited))
        return {};
    switch (editing(column).editor) {
    case CellEditing::Editor::Count: {
        // Counts are trimmed: empty or blank text stores Null, " 12 " stores 12, and "1a" throws
        // with the column title.
        const QString text = edited.toString().trimmed();
        if (text.isEmpty())
            return {};
        bool ok = false;
        const qint64 number = text.toLongLong(&ok);
        if (!ok)
            throw db::DbError(QStringLiteral("“%1”应是整数：%2").arg(columns()[column].title, text));
        return number;
    }
    case CellEditing::Editor::Text: {
        const QString text = edited.toString();
        // Empty text becomes Null, but spaces are kept as typed.
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    default:
        // List keys pass through unconverted.
        return edited;
    }
}

} // namespace selection
