#include "selection/ui/grid_enter_key.h"

#include "widgets/error_handler.h"

#include <QAbstractItemView>
#include <QKeyEvent>

namespace selection {

GridEnterKey::GridEnterKey(QAbstractItemView* grid, std::function<void()> action)
    : QObject(grid)
    , m_grid(grid)
    , m_action(std::move(action))
{
    grid->installEventFilter(this);
}

bool GridEnterKey::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        // A cell's editor passes on the Enter that ends its editing: that one is not for the grid.
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && m_grid->hasFocus()) {
            widgets::runGuarded(m_action);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace selection
