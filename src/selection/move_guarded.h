#pragma once

#include <functional>
#include <utility>

namespace selection {

// A row source (query or table copy) whose moves asked for by a grid first run a hook: the page's
// pending work is stored before another row becomes current, and a hook that throws keeps the row
// where it is (the grid returns to it and shows the error). Moves made by code do not run it.
template<class Source> class MoveGuarded : public Source
{
public:
    using Source::Source;

    void setBeforeMove(std::function<void()> hook) { m_beforeMove = std::move(hook); }

    void setCurrentRow(int row) override
    {
        if (row != this->currentRow() && m_beforeMove)
            m_beforeMove();
        Source::setCurrentRow(row);
    }

private:
    std::function<void()> m_beforeMove;
};

} // namespace selection
