/*
 * Builds a collapsible navigation bar. TNavBar is a vertical scroll area that stacks
 * TNavBarGroups, and each group is a checkable header button above a body of TNavBarItem tool
 * buttons. A click on an item is re-emitted by its group as ItemClicked, and the bar passes it on
 * as LinkClicked only while the item is enabled. A group's expanded state is simply its header's
 * checked state. Groups and items are kept in the order they were added, so Items lists them group
 * by group.
 */
#include "app/nav_bar.h"

#include "app/fonts.h"

#include <QVBoxLayout>

namespace app {

TNavBarItem::TNavBarItem(const QString& caption, int tag, const QIcon& icon, QWidget* parent)
    : QToolButton(parent)
    , m_tag(tag)
{
    setText(caption);
    setAccessibleName(caption);
    setIcon(icon);
    setIconSize(QSize(48, 48));
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setAutoRaise(true);
    setFont(NavigationFont());
    // Expanding horizontally makes each item span the bar's width.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    // A click opens the page without leaving a focus frame here; keyboard users still reach it.
    setFocusPolicy(Qt::TabFocus);
}

TNavBarGroup::TNavBarGroup(const QString& caption, int tag, QWidget* parent)
    : QWidget(parent)
    , m_tag(tag)
    , m_header(new QToolButton(this))
    , m_body(new QWidget(this))
    , m_bodyLayout(new QVBoxLayout(m_body))
{
    m_header->setObjectName(QStringLiteral("GroupHeader"));
    m_header->setText(caption);
    m_header->setAccessibleName(caption);
    m_header->setFont(NavigationFont());
    // Checkable and initially checked: a new group starts expanded with its body visible.
    m_header->setCheckable(true);
    m_header->setChecked(true);
    m_header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_header->setArrowType(Qt::DownArrow);
    m_header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_header->setFocusPolicy(Qt::TabFocus);
    // SetExpanded calls setChecked with the value that was just toggled, which emits nothing
    // because the state is unchanged, so the loop ends there.
    connect(m_header, &QToolButton::toggled, this, &TNavBarGroup::SetExpanded);

    m_bodyLayout->setContentsMargins(4, 2, 4, 6);
    m_bodyLayout->setSpacing(2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addWidget(m_body);
}

QString TNavBarGroup::Caption() const
{
    return m_header->text();
}

TNavBarItem* TNavBarGroup::AddItem(const QString& caption, int tag, const QIcon& icon)
{
    auto* item = new TNavBarItem(caption, tag, icon, m_body);
    m_bodyLayout->addWidget(item);
    m_items.push_back(item);
    // The lambda captures the item so the group reports exactly which button was clicked.
    connect(item, &QToolButton::clicked, this, [this, item] { Q_EMIT ItemClicked(item); });
    return item;
}

bool TNavBarGroup::IsExpanded() const
{
    return m_header->isChecked();
}

void TNavBarGroup::SetExpanded(bool expanded)
{
    m_header->setChecked(expanded);
    m_header->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    // Hiding the body collapses the group to its header inside the bar's vertical layout.
    m_body->setVisible(expanded);
}

TNavBar::TNavBar(QWidget* parent)
    : QScrollArea(parent)
    , m_content(new QWidget)
    , m_layout(new QVBoxLayout(m_content))
{
    m_layout->setContentsMargins(2, 2, 2, 2);
    m_layout->setSpacing(4);
    // The trailing stretch keeps the groups packed at the top, and AddGroup inserts each new group
    // just before it.
    m_layout->addStretch();
    setWidget(m_content);
    // The content follows the viewport width, so with the horizontal scroll bar off only vertical
    // scrolling is possible.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

TNavBarGroup* TNavBar::AddGroup(const QString& caption, int tag)
{
    auto* group = new TNavBarGroup(caption, tag, m_content);
    // count() - 1 is the position of the trailing stretch, so groups stay in the order they were
    // added.
    m_layout->insertWidget(m_layout->count() - 1, group);
    m_groups.push_back(group);
    connect(group, &TNavBarGroup::ItemClicked, this, [this](TNavBarItem* item) {
        // Items that are disabled for the current kind of user are filtered out here and never
        // open a page.
        if (item->isEnabled())
            Q_EMIT LinkClicked(item);
    });
    return group;
}

QList<TNavBarItem*> TNavBar::Items() const
{
    QList<TNavBarItem*> items;
    for (TNavBarGroup* group : m_groups)
        items += group->Items();
    return items;
}

} // namespace app
