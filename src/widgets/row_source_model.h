#pragma once

#include "db/row_source.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QVector>
#include <QWidget>

#include <functional>
#include <utility>

class QTableView;

namespace widgets {

// A grid column: the field it shows, its title and its width in characters (0: as wide as needed).
struct GridColumn
{
    GridColumn() = default;
    GridColumn(QString field, QString title = {}, int widthChars = 0)
        : field(std::move(field))
        , title(std::move(title))
        , widthChars(widthChars)
    {
    }
    QString field;
    QString title;
    int widthChars = 0;
};

// A read-only table model over a row source (query or table copy). Titles default to the field
// names; dates show as yyyy-MM-dd (with the time when it is not midnight). A value that cannot be
// read shows as an empty cell; the error goes to the error handler once the view has finished,
// once until the rows change.
class RowSourceModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    RowSourceModel(db::RowSource* source, QVector<GridColumn> columns, QObject* parent = nullptr);

    db::RowSource* source() const { return m_source; }
    const QVector<GridColumn>& columns() const { return m_columns; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The text a cell shows.
    static QString displayText(const QVariant& value);

private:
    void resolveColumns();

    QPointer<db::RowSource> m_source;
    QVector<GridColumn> m_columns;
    QVector<int> m_sourceColumns; // field index in the source, -1 when absent
    int m_shownCurrentRow = -1;
    mutable bool m_readFailed = false;
};

// Keeps a grid's current row and its source's current row together. Choosing a row in the grid
// moves the source (posting a pending edit first); when that is refused, `onError` gets the message
// (without one, the error handler gets the error) and the grid returns to the source's row.
//
// The grid behaves as every grid of the program does: whole rows are selected, nothing is edited in
// place, Tab and Shift+Tab leave the grid for the next and previous control, and Enter on a row is
// a double-click on it (the view emits doubleClicked), so a page handles both in one place.
class GridBinding : public QObject
{
    Q_OBJECT
public:
    GridBinding(QTableView* view, RowSourceModel* model, std::function<void(const QString&)> onError = {});

    // Lets the user select several rows (Ctrl- and Shift-click). The selection is the user's: the
    // source's current row is shown as the grid's current row without selecting it.
    void allowSeveralRows();

    // Sizes the columns by their widths in characters, measured in the grid's font (a column
    // without one fits its title): now, whenever the font changes and whenever the grid's width
    // changes. Width beyond what the columns need is shared among them in proportion to their
    // widths; a grid too narrow for them scrolls.
    void applyColumnWidths();

    // Gives the grid the focus, with the source's current row (or the first row) as its current row.
    void focusCurrentRow();
    // The same for a grid known only by its view; a grid without a binding just takes the focus.
    static void focusCurrentRow(QTableView* view);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void selectSourceRow();
    void onViewRowChanged(const QModelIndex& current);
    void showAsCurrent(const QModelIndex& index);
    void fitRowIndicator();
    bool enterPressed();

    QTableView* m_view; // the binding's parent
    QPointer<QWidget> m_viewport;
    QPointer<RowSourceModel> m_model;
    std::function<void(const QString&)> m_onError;
    bool m_syncing = false;
    bool m_sizesColumns = false;
    bool m_severalRows = false;
};

} // namespace widgets
