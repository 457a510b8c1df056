#pragma once

#include "widgets/field_binding.h"

namespace widgets {
class CheckComboBox;
}

namespace candidates {

// A check list bound to a text column: the column holds the ticked items' texts (CheckListText).
// Every tick the user makes is written at once.
class CheckListBinding : public widgets::FieldBinding
{
    Q_OBJECT
public:
    CheckListBinding(db::TableCopy* copy, const QString& column, widgets::CheckComboBox* checks);

protected:
    void showValue(const QVariant& value) override;
    QVariant editorValue() const override;

private:
    widgets::CheckComboBox* m_checks;
};

} // namespace candidates
