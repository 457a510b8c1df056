/*
 * Creates per-column editors for a CopyGridModel and tracks the one open editor and whether the
 * user changed it. setModelData writes only after user input. So opening and closing an editor, or
 * the model refilling it, never writes a value the user did not type or choose. commitOpenEditor
 * and discardOpenEditor let other code finish that editor.
 */
#include "selection/ui/grid_edit_delegate.h"

#include "db/table_copy.h"
#include "selection/ui/copy_grid_model.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace selection {

GridEditDelegate::GridEditDelegate(CopyGridModel* model, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_model(model)
{
}

QWidget* GridEditDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const CellEditing& cell = m_model->editing(index.column());
    // Each new editor starts without user input and replaces the one tracked before.
    m_userInput = false;
    if (cell.editor == CellEditing::Editor::List) {
        auto* combo = new QComboBox(parent);
        for (const ListItem& item : cell.items)
            combo->addItem(item.name, item.key);
        // activated fires only on a choice by the user, not on setCurrentIndex, so filling the
        // editor never writes. A real choice is committed at once.
        connect(combo, &QComboBox::activated, this, [this, combo] {
            markUserInput();
            Q_EMIT const_cast<GridEditDelegate*>(this)->commitData(combo);
        });
        m_editor = combo;
        return combo;
    }
    auto* edit = new QLineEdit(parent);
    edit->setFrame(false);
    if (cell.editor == CellEditing::Editor::Count) {
        // At most nine digits, so no sign is possible and every value stays below 10^9. Empty text
        // is allowed and stores Null.
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), edit));
    } else if (m_model->copy()) {
        // Other text boxes take the column's maximum length from the copy; 0 or less sets no
        // limit.
        const int length = m_model->copy()->maxLength(m_model->columns()[index.column()].field);
        if (length > 0)
            edit->setMaxLength(length);
    }
    // textEdited ignores setText, unlike textChanged, so filling the box does not count as input.
    connect(edit, &QLineEdit::textEdited, this, [this] { markUserInput(); });
    m_editor = edit;
    return edit;
}

void GridEditDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QVariant value = index.data(Qt::EditRole);
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        int found = -1;
        for (int i = 0; i < combo->count(); ++i) {
            // The last case-insensitive match wins; with no match the combo is left without a
            // selection (-1).
            if (combo->itemData(i).toString().compare(value.toString(), Qt::CaseInsensitive) == 0)
                found = i;
        }
        combo->setCurrentIndex(found);
        return;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        // The values of the row being edited come back here: keep what the user is typing.
        if (!m_userInput)
            edit->setText(value.toString());
    }
}

void GridEditDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    // Without input nothing is written, so closing an untouched box cannot turn a Null into empty
    // text.
    if (!m_userInput)
        return;
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        if (combo->currentIndex() >= 0)
            model->setData(index, combo->currentData(), Qt::EditRole);
    } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        model->setData(index, edit->text(), Qt::EditRole);
    }
    // Cleared after writing so that a later refresh fills the editor again.
    m_userInput = false;
}

void GridEditDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const
{
    // Only the tracked editor clears the state, so destroying an older editor leaves the current
    // one's flag alone.
    if (editor == m_editor) {
        m_editor = nullptr;
        m_userInput = false;
    }
    QStyledItemDelegate::destroyEditor(editor, index);
}

void GridEditDelegate::commitOpenEditor()
{
    if (m_editor && m_userInput)
        Q_EMIT commitData(m_editor);
}

void GridEditDelegate::discardOpenEditor()
{
    if (!m_editor)
        return;
    m_userInput = false;
    // Closing emits no commitData, so the typed text is dropped; the hint also asks the model to
    // revert its cache.
    Q_EMIT closeEditor(m_editor, QAbstractItemDelegate::RevertModelCache);
}

} // namespace selection
