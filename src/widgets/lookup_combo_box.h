#pragma once

#include <QComboBox>
#include <QStringList>

class QStandardItemModel;

namespace db {
class RowSource;
}

namespace widgets {

// A drop-down list whose list shows several columns of each row (a code and a name, say), without
// titles, while the box shows one of them. Every item carries its row's key as its item data, so
// a LookupBinding binds it like any lookup box.
class LookupComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit LookupComboBox(QWidget* parent = nullptr);

    // Replaces the items by the rows of `rows`: the list shows `listColumns`, the box
    // `shownColumn` (one of them), and each item is keyed by `keyColumn`.
    void fill(const db::RowSource& rows, const QString& keyColumn, const QStringList& listColumns,
              const QString& shownColumn);

    void showPopup() override;

private:
    QStandardItemModel* m_items;
};

} // namespace widgets
