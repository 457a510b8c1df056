/*
 * A filter object, parented to the widget and installed on it, catches Enter and Return pressed
 * without modifiers and runs the action guarded.
 */
#include "widgets/enter_key.h"

#include "widgets/error_handler.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace widgets {

namespace {

class EnterKeyFilter : public QObject
{
public:
    EnterKeyFilter(QWidget* widget, std::function<void()> action)
        : QObject(widget)
        , m_action(std::move(action))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only key presses on the widget itself are considered.
        if (event->type() != QEvent::KeyPress || watched != parent())
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // The keypad modifier is ignored, so keypad Enter counts. With Shift or Ctrl the key goes
        // on to the widget untouched.
        if (!enter || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        runGuarded(m_action);
        return true;
    }

private:
    std::function<void()> m_action;
};

} // namespace

void onEnterKey(QWidget* widget, std::function<void()> action)
{
    new EnterKeyFilter(widget, std::move(action));
}

} // namespace widgets
