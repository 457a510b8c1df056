/*
 * Wraps another row source and appends lookup columns numbered from kFirstLookup (1048576) on.
 * Indexes below that pass straight through to the source. A lookup column reads its key column
 * from the source row and maps it through its name table. Signals of the source are forwarded and
 * current-row changes are delegated, so the wrapper and the source share one current row. Once the
 * source is destroyed the QPointer reads null, and the wrapper then reports no rows, current row
 * -1 and Null values.
 */
#include "candidates/rows_with_lookups.h"

namespace candidates {

RowsWithLookups::RowsWithLookups(db::RowSource* rows, QObject* parent)
    : db::RowSource(parent)
    , m_rows(rows)
{
    connect(rows, &db::RowSource::currentRowChanged, this, &db::RowSource::currentRowChanged);
    connect(rows, &db::RowSource::rowsChanged, this, &db::RowSource::rowsChanged);
}

void RowsWithLookups::addLookup(const QString& name, const QString& keyColumn, QHash<qint64, QString> names)
{
    m_lookups.push_back({name, keyColumn, std::move(names)});
}

int RowsWithLookups::columnIndex(const QString& name) const
{
    // Lookup names are matched first and case-insensitively, so a lookup named like a source
    // column hides that column; the second lookup added gets index 1048577.
    for (int i = 0; i < m_lookups.size(); ++i) {
        if (m_lookups[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return kFirstLookup + i;
    }
    return m_rows ? m_rows->columnIndex(name) : -1;
}

QVariant RowsWithLookups::lookedUp(const Lookup& lookup, const QVariant& key) const
{
    if (key.isNull() || !key.isValid())
        return {};
    // The key is read as a 64-bit integer; a text that does not convert reads as 0 and is looked
    // up as 0.
    const auto found = lookup.names.constFind(key.toLongLong());
    return found == lookup.names.constEnd() ? QVariant() : QVariant(*found);
}

QVariant RowsWithLookups::currentValue(int column) const
{
    if (!m_rows)
        return {};
    if (column < kFirstLookup)
        return m_rows->currentValue(column);
    const Lookup& lookup = m_lookups.at(column - kFirstLookup);
    // The key column is resolved by name on every call; a key column the source does not have
    // yields Null.
    const int key = m_rows->columnIndex(lookup.keyColumn);
    return key < 0 ? QVariant() : lookedUp(lookup, m_rows->currentValue(key));
}

int RowsWithLookups::rowCount() const
{
    return m_rows ? m_rows->rowCount() : 0;
}

QVariant RowsWithLookups::valueAt(int row, int column) const
{
    if (!m_rows)
        return {};
    if (column < kFirstLookup)
        return m_rows->valueAt(row, column);
    const Lookup& lookup = m_lookups.at(column - kFirstLookup);
    const int key = m_rows->columnIndex(lookup.keyColumn);
    return key < 0 ? QVariant() : lookedUp(lookup, m_rows->valueAt(row, key));
}

int RowsWithLookups::currentRow() const
{
    return m_rows ? m_rows->currentRow() : -1;
}

void RowsWithLookups::setCurrentRow(int row)
{
    if (m_rows)
        m_rows->setCurrentRow(row);
}

} // namespace candidates
