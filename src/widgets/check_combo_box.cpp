/*
 * A combo box whose items carry check states in a QStandardItemModel. The closed box paints the
 * ticked texts joined by commas instead of a current item. A user's tick goes through toggle,
 * which asks the guard about the resulting ticks, stores the tick and emits ticksEdited. setItems
 * and setTicks store directly and emit nothing. Event filters on the popup list and its viewport
 * turn clicks and Space into toggles and Enter into closing. m_pressedInList, reset by showPopup,
 * separates a press made inside the list from the click that opened it.
 */
#include "widgets/check_combo_box.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QStylePainter>

namespace widgets {

CheckComboBox::CheckComboBox(QWidget* parent)
    : QComboBox(parent)
{
    // setItems casts model() to QStandardItemModel, so this model must not be replaced.
    setModel(new QStandardItemModel(this));
    // Installed after the list's own filters, so these run first and keep the list open.
    view()->installEventFilter(this);
    view()->viewport()->installEventFilter(this);
}

void CheckComboBox::setItems(const QStringList& items)
{
    auto* itemModel = static_cast<QStandardItemModel*>(model());
    itemModel->clear();
    for (const QString& text : items) {
        auto* item = new QStandardItem(text);
        // The user-checkable flag lets the view draw a check box. Each item starts unticked.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setData(Qt::Unchecked, Qt::CheckStateRole);
        itemModel->appendRow(item);
    }
    ticksChanged();
}

QStringList CheckComboBox::items() const
{
    QStringList texts;
    for (int i = 0; i < count(); ++i)
        texts << itemText(i);
    return texts;
}

QVector<bool> CheckComboBox::ticks() const
{
    QVector<bool> result;
    for (int i = 0; i < count(); ++i)
        result << isTicked(i);
    return result;
}

void CheckComboBox::setTicks(const QVector<bool>& ticks)
{
    for (int i = 0; i < count(); ++i)
        setItemData(i, ticks.value(i) ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    ticksChanged();
}

bool CheckComboBox::isTicked(int index) const
{
    // An item with no check state, or an index out of range, reads as unticked.
    return itemData(index, Qt::CheckStateRole).toInt() == Qt::Checked;
}

bool CheckComboBox::toggle(int index)
{
    // Also covers Space with no current item, where row() is -1.
    if (index < 0 || index >= count())
        return false;
    // The guard sees every tick with only this one flipped: with ticks {true, false}, toggle(1)
    // proposes {true, true}.
    QVector<bool> proposed = ticks();
    proposed[index] = !proposed[index];
    if (m_guard && !m_guard(proposed))
        return false;
    setItemData(index, proposed[index] ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    ticksChanged();
    Q_EMIT ticksEdited();
    return true;
}

QString CheckComboBox::displayText() const
{
    QStringList ticked;
    for (int i = 0; i < count(); ++i) {
        if (isTicked(i))
            ticked << itemText(i);
    }
    return ticked.join(QLatin1Char(','));
}

void CheckComboBox::ticksChanged()
{
    // The tooltip holds the full text, since painting may elide it.
    setToolTip(displayText());
    update();
}

void CheckComboBox::showPopup()
{
    m_pressedInList = false;
    QComboBox::showPopup();
}

void CheckComboBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // The joined text is elided to the edit field's width. The icon is cleared so only the text is
    // drawn.
    option.currentText = fontMetrics().elidedText(displayText(), Qt::ElideRight, field.width());
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

bool CheckComboBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view()->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            m_pressedInList = true;
        } else if (event->type() == QEvent::MouseButtonRelease) {
            // The release of the click that opened the list is not a tick.
            if (m_pressedInList) {
                const QModelIndex index = view()->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
                if (index.isValid())
                    toggle(index.row());
            }
            m_pressedInList = false;
            // Every release in the list is consumed, so it never reaches the list's own handling,
            // which would pick the item and close the popup.
            return true;
        }
    } else if (watched == view() && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Space:
            toggle(view()->currentIndex().row());
            return true;
        case Qt::Key_Enter:
        case Qt::Key_Return:
            hidePopup();
            return true;
        default:
            break;
        }
    }
    // Other keys, Escape among them, keep the combo box's usual handling.
    return QComboBox::eventFilter(watched, event);
}

} // namespace widgets
