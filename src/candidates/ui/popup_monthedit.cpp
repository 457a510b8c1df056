/*
 * A month field, TMonthEdit, is a line edit whose trailing arrow action opens the single shared
 * picker under it. The picker, a Qt::Popup frame, offers a year box, twelve month buttons and, for
 * end months, the "至今" button. A choice hides the picker and goes back to the field that opened
 * it: through the field's binding as the user's own change when it has one, or as plain text when
 * it does not.
 */
#include "candidates/ui/popup_monthedit.h"

#include "candidates/list_actions.h"
#include "widgets/error_handler.h"
#include "widgets/field_binding.h"

#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

namespace candidates {

TMonthEdit::TMonthEdit(QWidget* parent, int tag)
    : QLineEdit(parent)
    , m_tag(tag)
{
    setMaxLength(10);
    QAction* drop = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    drop->setText(QStringLiteral("选择年月"));
    connect(drop, &QAction::triggered, this, &TMonthEdit::dropDown);
}

void TMonthEdit::dropDown()
{
    // Every field opens the same picker instance, which remembers only the field that opened it
    // most recently.
    PopUpMonthEdit()->MonthPopupEditPropertiesPopup(this);
}

TPopUpMonthEdit::TPopUpMonthEdit(QWidget* parent)
    : QFrame(parent, Qt::Popup)
{
    setObjectName(QStringLiteral("PopUpMonthEdit"));
    setFrameShape(QFrame::StyledPanel);
    BtnUntilNow = new QPushButton(kUntilNow, this);
    BtnUntilNow->setObjectName(QStringLiteral("BtnUntilNow"));
    connect(BtnUntilNow, &QPushButton::clicked, this, widgets::guarded(this, &TPopUpMonthEdit::BtnUntilNowClick));

    SEYear = new QSpinBox(this);
    SEYear->setObjectName(QStringLiteral("SEYear"));
    // The top of the range is the year at construction; MonthPopupEditPropertiesPopup raises it
    // again on each opening, for a program still running at the turn of a year.
    SEYear->setRange(1900, QDate::currentDate().year());
    SEYear->setValue(2000);
    auto* yearLabel = new QLabel(QStringLiteral("年"), this);
    yearLabel->setBuddy(SEYear);
    SEYear->setAccessibleName(QStringLiteral("年"));
    auto* yearRow = new QHBoxLayout;
    yearRow->addWidget(SEYear, 1);
    yearRow->addWidget(yearLabel);

    auto* months = new QGridLayout;
    for (int month = 1; month <= 12; ++month) {
        auto* button = new QPushButton(QStringLiteral("%1月").arg(month), this);
        button->setObjectName(QStringLiteral("cxButton%1").arg(month));
        // month is captured by value, so each button reports its own number.
        connect(button, &QPushButton::clicked, this, widgets::guarded([this, month] { BtnMonthClick(month); }));
        // Three columns: month 5 lands in row 1, column 1, and month 12 in row 3, column 2.
        months->addWidget(button, (month - 1) / 3, (month - 1) % 3);
        m_months << button;
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(BtnUntilNow);
    layout->addLayout(yearRow);
    layout->addLayout(months);
}

void TPopUpMonthEdit::MonthPopupEditPropertiesPopup(TMonthEdit* edit)
{
    m_edit = edit;
    BtnUntilNow->setVisible(edit->tag() == 1);
    SEYear->setMaximum(QDate::currentDate().year());
    SEYear->setValue(monthPickerYear(edit->text()));
    adjustSize();
    // Placed at the field's bottom-left corner, in screen coordinates.
    move(edit->mapToGlobal(QPoint(0, edit->height())));
    show();
    SEYear->setFocus();
}

void TPopUpMonthEdit::BtnMonthClick(int month)
{
    SetEditValue(formatMonth(SEYear->value(), month));
}

void TPopUpMonthEdit::BtnUntilNowClick()
{
    SetEditValue(kUntilNow);
}

// A bound field takes the value as the user's own change; an unbound one just shows it.
void TPopUpMonthEdit::SetEditValue(const QString& value)
{
    // The picker hides even when the field is gone; m_edit becomes null if the field was destroyed
    // while the picker was open.
    hide();
    if (!m_edit)
        return;
    if (auto* binding = m_edit->findChild<widgets::FieldBinding*>(QString(), Qt::FindDirectChildrenOnly))
        binding->applyUserValue(value);
    else
        m_edit->setText(value);
    m_edit->setFocus();
}

TPopUpMonthEdit* PopUpMonthEdit()
{
    // The picker has no parent; the QPointer lets a new one be built after the old one has been
    // deleted.
    static QPointer<TPopUpMonthEdit> picker;
    if (!picker)
        picker = new TPopUpMonthEdit;
    return picker;
}

} // namespace candidates
