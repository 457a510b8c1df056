/*
 * Keeps a TabStrip and a QStackedWidget in step by index. addTab appends to both, and the strip's
 * currentChanged drives showPage, which switches the stack and re-emits the signal. Clicks and the
 * page shortcuts go through switchTo, which also moves the focus into the new page. Page queries
 * read the stack and caption queries read the strip.
 */
#include "widgets/multi_row_tab_widget.h"

#include "widgets/error_handler.h"
#include "widgets/focus.h"
#include "widgets/tab_strip.h"

#include <QKeySequence>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace widgets {

MultiRowTabWidget::MultiRowTabWidget(QWidget* parent)
    : QWidget(parent)
    , m_strip(new TabStrip(this))
    , m_pages(new QStackedWidget(this))
{
    m_strip->setObjectName(QStringLiteral("TabStrip"));
    m_pages->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_strip);
    layout->addWidget(m_pages, 1);

    // Both programmatic setCurrentIndex and clicks reach the stack through this connection; only
    // clicks add the focus move of switchTo.
    connect(m_strip, &TabStrip::currentChanged, this, guarded(this, &MultiRowTabWidget::showPage));
    connect(m_strip, &TabStrip::tabClicked, this, guarded([this](int index) { switchTo(index); }));

    setShortcutScope(this);
}

void MultiRowTabWidget::setShortcutScope(QWidget* scope)
{
    // The QPointer is null for a shortcut already destroyed along with an earlier scope, and
    // deleting null does nothing.
    for (const QPointer<QShortcut>& shortcut : m_shortcuts)
        delete shortcut.data();
    m_shortcuts.clear();
    // Ctrl+Shift+Tab arrives as Backtab from the window system and as Tab from a test's key event.
    const std::pair<QKeyCombination, int> steps[] = {
        {Qt::CTRL | Qt::Key_Tab, 1},
        {Qt::CTRL | Qt::Key_PageDown, 1},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, -1},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_Tab, -1},
        {Qt::CTRL | Qt::Key_PageUp, -1},
    };
    for (const auto& [keys, delta] : steps) {
        auto* shortcut = new QShortcut(QKeySequence(keys), scope);
        // The shortcut is active whenever the focus is on the scope or on any widget inside it.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, guarded([this, delta = delta] { step(delta); }));
        m_shortcuts << shortcut;
    }
}

int MultiRowTabWidget::addTab(QWidget* page, const QString& caption)
{
    // The stack and the strip grow together, so the index the strip returns also addresses the
    // page in the stack.
    m_pages->addWidget(page);
    return m_strip->addTab(caption);
}

int MultiRowTabWidget::count() const
{
    return m_pages->count();
}

QWidget* MultiRowTabWidget::widget(int index) const
{
    return m_pages->widget(index);
}

int MultiRowTabWidget::indexOf(const QWidget* page) const
{
    return m_pages->indexOf(page);
}

QString MultiRowTabWidget::tabText(int index) const
{
    return m_strip->tabText(index);
}

void MultiRowTabWidget::setTabText(int index, const QString& caption)
{
    m_strip->setTabText(index, caption);
}

int MultiRowTabWidget::currentIndex() const
{
    return m_strip->currentIndex();
}

QWidget* MultiRowTabWidget::currentWidget() const
{
    return m_pages->currentWidget();
}

void MultiRowTabWidget::setCurrentIndex(int index)
{
    m_strip->setCurrentIndex(index);
}

void MultiRowTabWidget::showPage(int index)
{
    m_pages->setCurrentIndex(index);
    Q_EMIT currentChanged(index);
}

void MultiRowTabWidget::switchTo(int index)
{
    setCurrentIndex(index);
    if (!focusFirstField(m_pages->currentWidget()))
        m_strip->setFocus(Qt::TabFocusReason);
}

void MultiRowTabWidget::step(int delta)
{
    if (count() < 2)
        return;
    // Adding count keeps the sum non-negative before the modulo. Example: with three pages, page 0
    // and delta -1 give (0 - 1 + 3) % 3 = 2, the last page.
    switchTo((currentIndex() + delta + count()) % count());
}

} // namespace widgets
