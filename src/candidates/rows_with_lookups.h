#pragma once

#include "db/row_source.h"

#include <QHash>
#include <QPointer>
#include <QVector>

namespace candidates {

// The rows of another source with display columns added: each shows the name that a key column
// of the row stands for (a list shows 技术职称 for 职称ID). Moving the current row moves the source.
class RowsWithLookups : public db::RowSource
{
    Q_OBJECT
public:
    explicit RowsWithLookups(db::RowSource* rows, QObject* parent = nullptr);

    // A column `name` showing names[value of `keyColumn`] (Null for a key without a name).
    void addLookup(const QString& name, const QString& keyColumn, QHash<qint64, QString> names);

    int columnIndex(const QString& name) const override;
    QVariant currentValue(int column) const override;
    int rowCount() const override;
    QVariant valueAt(int row, int column) const override;
    int currentRow() const override;
    void setCurrentRow(int row) override;

private:
    struct Lookup
    {
        QString name;
        QString keyColumn;
        QHash<qint64, QString> names;
    };
    static constexpr int kFirstLookup = 1 << 20; // lookup columns are numbered after the source's
    QVariant lookedUp(const Lookup& lookup, const QVariant& key) const;

    QPointer<db::RowSource> m_rows;
    QVector<Lookup> m_lookups;
};

} // namespace candidates
