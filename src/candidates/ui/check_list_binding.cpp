/*
 * Binds a check combo box to a text column. showValue turns the stored text into ticks through
 * CheckListText, and editorValue joins the ticked items back into text. Each tick the user edits
 * is marked and committed at once.
 */
#include "candidates/ui/check_list_binding.h"

#include "candidates/check_list_text.h"
#include "db/value.h"
#include "widgets/check_combo_box.h"

namespace candidates {

CheckListBinding::CheckListBinding(db::TableCopy* copy, const QString& column, widgets::CheckComboBox* checks)
    : FieldBinding(copy, column, checks)
    , m_checks(checks)
{
    connect(checks, &widgets::CheckComboBox::ticksEdited, this, [this] { react([this] { markAndCommit(); }); });
    // Shows the column's current value as soon as the binding exists.
    load();
}

void CheckListBinding::showValue(const QVariant& value)
{
    m_checks->setTicks(CheckListText::ticks(m_checks->items(), db::variantToText(value)));
}

QVariant CheckListBinding::editorValue() const
{
    const QString text = CheckListText::join(m_checks->items(), m_checks->ticks());
    // No ticks store Null, not an empty text.
    return text.isEmpty() ? QVariant() : QVariant(text);
}

} // namespace candidates
