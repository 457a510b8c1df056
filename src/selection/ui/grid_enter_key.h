#pragma once

#include <QObject>

#include <functional>

class QAbstractItemView;

namespace selection {

// Enter or Return on a grid (not in a cell's editor) runs `action` (choosing the row, or starting
// to edit the current cell), so that keyboard users reach what a click or double-click does.
class GridEnterKey : public QObject
{
public:
    GridEnterKey(QAbstractItemView* grid, std::function<void()> action);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractItemView* m_grid;
    std::function<void()> m_action;
};

} // namespace selection
