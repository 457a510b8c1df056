/*
 * Holds a nullable QDate in m_date and mirrors it as text in a QLineEdit, with a popup frame that
 * holds a calendar and two buttons. Typed text becomes the date only in commitTyped, which runs on
 * editingFinished or before the popup opens. Calendar clicks and the popup buttons go through
 * choose instead. Both paths set the date through setDate, which rewrites the text in the display
 * format, and emit dateEdited only when the date actually changed.
 */
#include "widgets/nullable_date_edit.h"

#include "widgets/error_handler.h"
#include "widgets/input_error.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionFrame>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace widgets {

namespace {

// This is the form setDate writes back, whatever form the user typed.
const QString kDisplayFormat = QStringLiteral("yyyy-MM-dd");

} // namespace

NullableDateEdit::NullableDateEdit(QWidget* parent)
    : QWidget(parent)
    , m_edit(new QLineEdit(this))
    , m_button(new QToolButton(this))
    , m_popup(new QFrame(this, Qt::Popup))
    , m_calendar(new QCalendarWidget(m_popup))
    , m_today(new QPushButton(QStringLiteral("今天"), m_popup))
    , m_clear(new QPushButton(QStringLiteral("清空"), m_popup))
{
    m_edit->setPlaceholderText(QStringLiteral("yyyy-mm-dd"));
    m_button->setArrowType(Qt::DownArrow);
    m_button->setAccessibleName(QStringLiteral("选择日期"));
    m_button->setFocusPolicy(Qt::NoFocus); // one Tab stop: the keyboard opens the calendar from the text
    m_edit->installEventFilter(this);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_edit);
    layout->addWidget(m_button);
    setFocusProxy(m_edit);

    m_popup->setFrameShape(QFrame::StyledPanel);
    auto* popupLayout = new QVBoxLayout(m_popup);
    popupLayout->addWidget(m_calendar);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_today);
    buttons->addWidget(m_clear);
    popupLayout->addLayout(buttons);

    connect(m_button, &QToolButton::clicked, this, &NullableDateEdit::showPopup);
    connect(m_edit, &QLineEdit::editingFinished, this, &NullableDateEdit::commitTyped);
    connect(m_calendar, &QCalendarWidget::clicked, this, &NullableDateEdit::choose);
    connect(m_calendar, &QCalendarWidget::activated, this, &NullableDateEdit::choose);
    connect(m_today, &QPushButton::clicked, this, [this] { choose(QDate::currentDate()); });
    connect(m_clear, &QPushButton::clicked, this, [this] { choose({}); });
}

QDate NullableDateEdit::parse(const QString& text)
{
    const QString trimmed = text.trimmed();
    // The formats are tried in order and the first valid date wins. Example: "2016/3/5" fails the
    // first two formats and is read by yyyy/M/d; surrounding spaces were trimmed first.
    for (const char* format : {"yyyy-MM-dd", "yyyy-M-d", "yyyy/M/d", "yyyy.M.d", "yyyyMMdd"}) {
        const QDate date = QDate::fromString(trimmed, QString::fromLatin1(format));
        if (date.isValid())
            return date;
    }
    return {};
}

// As wide as a date and the button: a date box never stretches with its row.
QSize NullableDateEdit::sizeHint() const
{
    QStyleOptionFrame option;
    option.initFrom(m_edit);
    option.lineWidth = m_edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, m_edit);
    const QFontMetrics metrics(m_edit->font());
    // The placeholder is measured too, so an empty box is never narrower than a filled one.
    const int widest = std::max(metrics.horizontalAdvance(QStringLiteral("0000-00-00")),
                                metrics.horizontalAdvance(m_edit->placeholderText()));
    // QLineEdit keeps 2 pixels between its frame and its text on each side, and room for the cursor.
    const QSize text(widest + 2 * 2 + 2, m_edit->sizeHint().height());
    const QSize edit = m_edit->style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, m_edit);
    return {edit.width() + m_button->sizeHint().width(), std::max(edit.height(), m_edit->sizeHint().height())};
}

QSize NullableDateEdit::minimumSizeHint() const
{
    // Equal to sizeHint, so a layout cannot squeeze the box below the width of a date.
    return sizeHint();
}

bool NullableDateEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Alt+Down is taken even with other modifiers held, while F4 counts only alone. Both keys
        // are consumed, so the line edit never sees them.
        const bool altDown = key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier);
        if (altDown || (key->key() == Qt::Key_F4 && key->modifiers() == Qt::NoModifier)) {
            runGuarded([this] { showPopup(); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void NullableDateEdit::setDate(const QDate& date)
{
    m_date = date.isValid() ? date : QDate();
    const QString text = m_date.isValid() ? m_date.toString(kDisplayFormat) : QString();
    // setText is called only when the text differs, so a text already in display form is left
    // untouched.
    if (m_edit->text() != text)
        m_edit->setText(text);
}

void NullableDateEdit::setPopupButtonsVisible(bool visible)
{
    m_today->setVisible(visible);
    m_clear->setVisible(visible);
}

void NullableDateEdit::showPopup()
{
    // Text typed but not yet committed is taken first, so the calendar opens at that date.
    commitTyped();
    // Opening the calendar only moves the calendar; the box keeps what it holds.
    const QDate shown
        = m_date.isValid() ? m_date : (m_emptyPopupDate.isValid() ? m_emptyPopupDate : QDate::currentDate());
    // The calendar pages to the box's date, else to the empty-box month, else to today; it selects
    // a date only when the box has one.
    m_calendar->setCurrentPage(shown.year(), shown.month());
    if (m_date.isValid())
        m_calendar->setSelectedDate(m_date);
    m_popup->adjustSize();
    // The popup is a top-level window, so it is placed just below the box in global coordinates.
    m_popup->move(mapToGlobal(QPoint(0, height())));
    m_popup->show();
    m_calendar->setFocus();
}

void NullableDateEdit::hidePopup()
{
    m_popup->hide();
}

void NullableDateEdit::commitTyped()
{
    const QString text = m_edit->text().trimmed();
    const QDate typed = text.isEmpty() ? QDate() : parse(text);
    const QDate previous = m_date;
    setDate(typed); // also normalises the text
    if (m_date != previous)
        Q_EMIT dateEdited(m_date);
    // By this point an unreadable text has already emptied the box. A box that held a date
    // therefore emits dateEdited with an invalid date before it emits invalidInput.
    if (!text.isEmpty() && !typed.isValid()) {
        Q_EMIT invalidInput(text);
        if (m_warnInvalid)
            reportInputError(QStringLiteral("您输入日期不正确"));
    }
}

void NullableDateEdit::choose(const QDate& date)
{
    hidePopup();
    const bool changed = date != m_date;
    setDate(date);
    if (changed)
        Q_EMIT dateEdited(m_date);
    // The focus goes back to the text, which the calendar held while the popup was open.
    m_edit->setFocus();
}

} // namespace widgets
