/*
 * Exposes the dots as tabs that are created on demand and registered with Qt. The tab list only
 * grows, while childCount() follows the current number of pages, so tabs past the end stay
 * registered but are neither handed out nor given an index.
 */
#include "views/accessibility/PageDotsAccessible.h"

#include "localization/L.h"
#include "views/PageDots.h"
#include "views/accessibility/PageTabAccessible.h"

PageDotsAccessible::PageDotsAccessible(PageDots* dots)
    : QAccessibleWidget(dots, QAccessible::PageTabList)
{
}

// The tabs refer to this row, so they are deleted along with it.
PageDotsAccessible::~PageDotsAccessible()
{
    for (const QAccessible::Id id : m_tabs)
        QAccessible::deleteAccessibleInterface(id);
}

PageDots& PageDotsAccessible::dots() const
{
    return *static_cast<PageDots*>(widget());
}

QString PageDotsAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name)
        return QString::fromStdString(L::pageIndicator());
    return QAccessibleWidget::text(t);
}

int PageDotsAccessible::childCount() const
{
    const long long count = dots().count();
    return count >= 2 ? static_cast<int>(count) : 0;
}

QAccessibleInterface* PageDotsAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    auto* self = const_cast<PageDotsAccessible*>(this);
    // Fills the list up to the index asked for, which keeps a tab's page equal to its place: a
    // first request for child 2 makes tabs 0, 1 and 2.
    while (static_cast<int>(m_tabs.size()) <= index)
        m_tabs.push_back(QAccessible::registerAccessibleInterface(
            new PageTabAccessible(*self, static_cast<long long>(m_tabs.size()))));
    return QAccessible::accessibleInterface(m_tabs[static_cast<std::size_t>(index)]);
}

int PageDotsAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    const auto* tab = dynamic_cast<const PageTabAccessible*>(child);
    // A tab of another row, or one whose page has gone, has no index here.
    if (!tab || &tab->row() != this || tab->page() >= childCount())
        return -1;
    return static_cast<int>(tab->page());
}
