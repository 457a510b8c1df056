#pragma once

#include "widgets/row_source_model.h"

#include <QPointer>

#include <functional>

namespace db {
class TableCopy;
}

namespace selection {

// An entry of a cell's drop-down list: the key stored in the column and the name shown.
struct ListItem
{
    QVariant key;
    QString name;
};

// How a grid column is edited in place. A column with items shows the item's name for the key the
// column holds (and nothing for a key that is not among them).
struct CellEditing
{
    enum class Editor { None, Text, Count, List };
    CellEditing(Editor editor = Editor::None, QVector<ListItem> items = {})
        : editor(editor)
        , items(std::move(items))
    {
    }
    Editor editor;
    QVector<ListItem> items;
};

// A grid over a table copy whose cells are edited in place: a typed value is written into the
// copy's current row (moving there first), empty text as Null, counts as whole numbers, list
// choices as their keys. What the copy refuses goes to `onError`, and the cell keeps its value.
// While the number of rows stays, changed rows (a row posted when the grid moves on) are repainted
// rather than reset, so that the grid keeps the cell the user clicked or double-clicked.
class CopyGridModel : public widgets::RowSourceModel
{
    Q_OBJECT
public:
    CopyGridModel(db::TableCopy* copy, QVector<widgets::GridColumn> columns, QVector<CellEditing> editing,
                  QObject* parent = nullptr);

    db::TableCopy* copy() const;
    const CellEditing& editing(int column) const;
    // Runs before a row that is not being edited gets its first change; throw to refuse it.
    void setBeforeEdit(std::function<void()> hook) { m_beforeEdit = std::move(hook); }
    void setOnError(std::function<void(const QString&)> onError) { m_onError = std::move(onError); }
    void setItems(int column, QVector<ListItem> items);

    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // The name of the item with this key; empty when none has it.
    static QString itemName(const QVector<ListItem>& items, const QVariant& key);

private:
    void onRowsChanged();
    QVariant storedValue(int column, const QVariant& edited) const;
    void write(const QModelIndex& index, const QVariant& value);

    QPointer<db::TableCopy> m_copy;
    QVector<CellEditing> m_editing;
    std::function<void()> m_beforeEdit;
    std::function<void(const QString&)> m_onError;
    int m_shownRows = 0;
};

} // namespace selection
