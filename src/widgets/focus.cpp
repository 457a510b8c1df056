#include "widgets/focus.h"

#include <QWidget>

namespace widgets {

QWidget* firstField(const QWidget* container)
{
    // A container that names the widget taking its focus (a tab whose first field depends on its
    // rows) knows its first field best.
    QWidget* proxy = container->focusProxy();
    while (proxy && proxy->focusProxy())
        proxy = proxy->focusProxy();
    if (proxy && proxy->isEnabled() && proxy->isVisibleTo(container) && (proxy->focusPolicy() & Qt::TabFocus))
        return proxy;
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
