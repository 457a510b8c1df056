#include "widgets/focus.h"

#include <QWidget>

namespace widgets {

QWidget* firstField(const QWidget* container)
{
    for (QWidget* widget = container->nextInFocusChain(); widget && widget != container;
         widget = widget->nextInFocusChain()) {
        if (container->isAncestorOf(widget) && (widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled()
            && widget->isVisibleTo(container))
            return widget;
    }
    return nullptr;
}

bool focusFirstField(const QWidget* container)
{
    QWidget* field = firstField(container);
    if (field)
        field->setFocus(Qt::TabFocusReason);
    return field != nullptr;
}

} // namespace widgets
