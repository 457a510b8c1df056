#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

namespace selection {

class CopyGridModel;

// The in-place editors of a CopyGridModel's cells: a text box as long as the column allows, a box
// for a count (digits only), or a drop-down list whose choice is written at once. It knows whether
// the open editor holds input the user has not written yet, and can write it on request (a save
// pressed while a cell is still being edited).
class GridEditDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    GridEditDelegate(CopyGridModel* model, QObject* parent);

    bool holdsUserInput() const { return m_editor && m_userInput; }
    // Writes the open editor's input into the cell.
    void commitOpenEditor();
    // Closes the open editor, dropping its input.
    void discardOpenEditor();

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

private:
    void markUserInput() const { m_userInput = true; }

    CopyGridModel* m_model;
    mutable QPointer<QWidget> m_editor;
    mutable bool m_userInput = false;
};

} // namespace selection
