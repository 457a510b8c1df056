/*
 * Lays out tab captions in rows that wrap with the widget's width, and paints them with the
 * style's tab-bar drawing. captionSize measures one caption and rowHeight is the tallest of them.
 * layoutFor turns a width into one rectangle per caption; relayout and resizeEvent store the
 * result in m_rects, which painting, clicks, tabRect and rowCount all read. A caption's row is
 * recomputed from its rectangle's top divided by rowHeight, so m_rects must be rebuilt whenever
 * texts, font or style change. heightForWidth runs the same layout for another width without
 * storing it, so a layout can ask before it resizes the strip.
 */
#include "widgets/tab_strip.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionTab>
#include <QStylePainter>

#include <algorithm>
#include <numeric>

namespace widgets {

namespace {

// Where a caption stands in its row, as the style wants to know when it draws the tab's corners.
QStyleOptionTab::TabPosition positionInRow(int column, int columns)
{
    // With 3 captions in a row, column 0 gives Beginning, 1 gives Middle and 2 gives End; a row of
    // one caption gets OnlyOneTab.
    if (columns == 1)
        return QStyleOptionTab::OnlyOneTab;
    if (column == 0)
        return QStyleOptionTab::Beginning;
    return column == columns - 1 ? QStyleOptionTab::End : QStyleOptionTab::Middle;
}

} // namespace

TabStrip::TabStrip(QWidget* parent)
    : QWidget(parent)
{
    // Only the Tab key gives the strip the focus, so a click changes the current tab without
    // taking the focus from another control; the arrow keys in keyPressEvent work once the strip
    // has been tabbed into.
    setFocusPolicy(Qt::TabFocus);
    // Not Fixed: a fixed height would hold the strip to one row whatever its height for its width.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this flag a layout would not call heightForWidth, and a strip that wraps would keep
    // the height of a single row.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int TabStrip::addTab(const QString& text)
{
    // The index is taken after appending, so the first tab gets 0.
    m_texts << text;
    const int index = count() - 1;
    // The rectangles are rebuilt before the tab can become current, so the repaint that
    // setCurrentIndex asks for finds a rectangle for it.
    relayout();
    // The first tab added becomes current and emits currentChanged(0); later tabs leave the
    // current one as it is.
    if (m_current < 0)
        setCurrentIndex(index);
    return index;
}

void TabStrip::setTabText(int index, const QString& text)
{
    // Out-of-range indexes and unchanged text are ignored, which spares a relayout.
    if (index < 0 || index >= count() || m_texts[index] == text)
        return;
    m_texts[index] = text;
    relayout();
}

void TabStrip::setCurrentIndex(int index)
{
    // This check also absorbs moves past either end from the arrow keys (m_current - 1 == -1), and
    // it keeps currentChanged for real changes only.
    if (index < 0 || index >= count() || index == m_current)
        return;
    m_current = index;
    update();
    Q_EMIT currentChanged(index);
}

QRect TabStrip::tabRect(int index) const
{
    // An index without a rectangle gives an empty QRect instead of failing.
    return m_rects.value(index);
}

int TabStrip::rowCount() const
{
    if (m_rects.isEmpty())
        return 0;
    // Captions are laid out in order, so the last one is on the last row. With rowHeight 30 and
    // the last rectangle at top 60, bottom() is 89 and 89 / 30 + 1 gives 3 rows.
    return m_rects.last().bottom() / rowHeight() + 1;
}

QSize TabStrip::captionSize(int index) const
{
    QStyleOptionTab option;
    // The option is built like the one paintEvent draws (same shape, same text), so the measured
    // size matches the painted caption.
    option.initFrom(this);
    option.text = m_texts.value(index);
    option.shape = QTabBar::RoundedNorth;
    const QFontMetrics metrics(font());
    // The text's advance and line height, plus the style's padding around a tab's text, are the
    // contents that sizeFromContents then grows by the tab's frame.
    const QSize text(metrics.horizontalAdvance(option.text)
                         + style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &option, this),
                     metrics.height() + style()->pixelMetric(QStyle::PM_TabBarTabVSpace, &option, this));
    return style()->sizeFromContents(QStyle::CT_TabBarTab, &option, text, this);
}

int TabStrip::rowHeight() const
{
    // Zero when there are no tabs; every row uses this one height, so rows line up even when
    // captions differ.
    int height = 0;
    for (int index = 0; index < count(); ++index)
        height = std::max(height, captionSize(index).height());
    return height;
}

// As few rows as the width allows, the captions shared evenly among them (a last row holding one
// caption stretched over the whole width would look like a different control); each row of a
// strip with several rows is stretched over the whole width, its extra width shared in
// proportion to the captions' widths.
QVector<QRect> TabStrip::layoutFor(int width) const
{
    QVector<int> widths;
    for (int index = 0; index < count(); ++index)
        widths << captionSize(index).width();
    // First pass: counts rows by greedy filling. A caption starts a new row only when the current
    // row already holds something, so a caption wider than `width` still takes a row by itself.
    // Width 100 with widths 60, 50, 30: 60 fits, 110 overflows, the new row holds 50 + 30 = 80, so
    // 2 rows.
    int rowsNeeded = count() > 0 ? 1 : 0;
    for (int index = 0, used = 0; index < count(); ++index) {
        if (used > 0 && used + widths[index] > width) {
            ++rowsNeeded;
            used = 0;
        }
        used += widths[index];
    }
    QVector<QVector<int>> rows;
    for (int index = 0; index < count();) {
        // The max keeps the divisor at 1 or more when this pass uses more rows than the first pass
        // counted.
        const int rowsLeft = std::max(1, rowsNeeded - static_cast<int>(rows.size()));
        // The captions left are divided by the rows left, rounding up: 5 captions over 2 rows want
        // 3 in the first row and 2 in the second.
        const int wanted = (count() - index + rowsLeft - 1) / rowsLeft;
        // Each row takes at least one caption, so the loop always moves on, even past a caption
        // wider than `width`.
        QVector<int> row{index++};
        int used = widths[row.front()];
        while (index < count() && row.size() < wanted && used + widths[index] <= width) {
            used += widths[index];
            row << index++;
        }
        rows << row;
    }
    const int height = rowHeight();
    QVector<QRect> rects(count());
    for (int row = 0; row < rows.size(); ++row) {
        const QVector<int>& captions = rows[row];
        const int natural = std::accumulate(captions.begin(), captions.end(), 0,
                                            [&](int sum, int index) { return sum + widths[index]; });
        // A single row keeps its natural widths, flush left; a row wider than `width` is not
        // shrunk, because extra goes no lower than 0.
        const int extra = rows.size() > 1 ? std::max(0, width - natural) : 0;
        int x = 0;
        int shared = 0;
        for (int column = 0; column < captions.size(); ++column) {
            const int index = captions[column];
            int tabWidth = widths[index];
            if (extra > 0) {
                // Each caption gets extra in proportion to its width, and the last takes what is
                // left after integer rounding, so the row ends exactly at `width`. With width 150
                // and captions of 60 and 40, extra is 50: the first gets 50 * 60 / 100 = 30 and
                // the last 20, giving 90 + 60 = 150.
                const int share = column == captions.size() - 1 ? extra - shared : extra * widths[index] / natural;
                tabWidth += share;
                shared += share;
            }
            rects[index] = QRect(x, row * height, tabWidth, height);
            x += tabWidth;
        }
    }
    return rects;
}

void TabStrip::relayout()
{
    // updateGeometry makes the layout ask sizeHint and heightForWidth again, since a new caption
    // or font can change the number of rows.
    m_rects = layoutFor(width());
    updateGeometry();
    update();
}

QSize TabStrip::sizeHint() const
{
    // The preferred size puts every caption in one row.
    int width = 0;
    for (int index = 0; index < count(); ++index)
        width += captionSize(index).width();
    return {width, rowHeight()};
}

QSize TabStrip::minimumSizeHint() const
{
    // The minimum is the widest caption, so that every caption fits in a row by itself.
    int width = 0;
    for (int index = 0; index < count(); ++index)
        width = std::max(width, captionSize(index).width());
    return {width, rowHeight()};
}

int TabStrip::heightForWidth(int width) const
{
    const QVector<QRect> rects = layoutFor(width);
    // bottom() + 1 is the row count times rowHeight; with no tabs this is rowHeight, which is then
    // 0.
    return rects.isEmpty() ? rowHeight() : rects.last().bottom() + 1;
}

void TabStrip::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Only the row count changes the strip's height, so geometry is announced again only when it
    // changes; otherwise each resize that the layout makes would make it ask again.
    const int rowsBefore = rowCount();
    m_rects = layoutFor(width());
    if (rowCount() != rowsBefore)
        updateGeometry();
}

void TabStrip::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Both change caption sizes through the font metrics or the style's spacing.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        relayout();
}

void TabStrip::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    // Captions come in order, so a running count per row gives each caption its column, and
    // rowLengths ends up holding each row's length for positionInRow.
    QVector<int> columns(count());
    QVector<int> rowLengths(rowCount() + 1);
    for (int index = 0; index < count(); ++index)
        columns[index] = rowLengths[m_rects[index].top() / rowHeight()]++;

    const auto option = [&](int index) {
        QStyleOptionTab tab;
        tab.initFrom(this);
        tab.shape = QTabBar::RoundedNorth;
        tab.rect = m_rects[index];
        tab.text = m_texts[index];
        tab.row = m_rects[index].top() / rowHeight();
        tab.position = positionInRow(columns[index], rowLengths[tab.row]);
        // initFrom copies the widget's focus and hover state to every tab; both are cleared so
        // that only the current tab shows the focus.
        tab.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
        if (index == m_current) {
            tab.state |= QStyle::State_Selected;
            if (hasFocus())
                tab.state |= QStyle::State_HasFocus;
        }
        // Only neighbours on the same row as the current tab are marked; the previous index at the
        // end of the row above is not beside it.
        const bool sameRowAsCurrent = m_current >= 0 && m_rects[m_current].top() == tab.rect.top();
        if (sameRowAsCurrent && index + 1 == m_current)
            tab.selectedPosition = QStyleOptionTab::NextIsSelected;
        else if (sameRowAsCurrent && index - 1 == m_current)
            tab.selectedPosition = QStyleOptionTab::PreviousIsSelected;
        return tab;
    };
    // Each tab within its own place (styles draw the current tab a little larger, over the row
    // below), the current tab last, so that it stands over its neighbours.
    const auto draw = [&](int index) {
        // save and restore keep each tab's clip from limiting the next one drawn.
        painter.save();
        painter.setClipRect(m_rects[index]);
        painter.drawControl(QStyle::CE_TabBarTab, option(index));
        painter.restore();
    };
    for (int index = 0; index < count(); ++index) {
        if (index != m_current)
            draw(index);
    }
    if (m_current >= 0)
        draw(m_current);
}

void TabStrip::mousePressEvent(QMouseEvent* event)
{
    // Other buttons are left for the parent to handle.
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    for (int index = 0; index < count(); ++index) {
        if (m_rects[index].contains(event->position().toPoint())) {
            setCurrentIndex(index);
            // tabClicked is emitted even for the tab that is already current, while currentChanged
            // is not.
            Q_EMIT tabClicked(index);
            return;
        }
    }
}

void TabStrip::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        // At the first or last tab the index falls out of range and setCurrentIndex ignores it;
        // keyboard moves never emit tabClicked.
        setCurrentIndex(m_current - 1);
        break;
    case Qt::Key_Right:
        setCurrentIndex(m_current + 1);
        break;
    case Qt::Key_Home:
        setCurrentIndex(0);
        break;
    case Qt::Key_End:
        setCurrentIndex(count() - 1);
        break;
    default:
        // Other keys go on to the parent.
        event->ignore();
    }
}

} // namespace widgets
