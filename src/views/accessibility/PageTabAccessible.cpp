/*
 * Answers for one page by asking the row and its dots at each call. The tab stores only its row
 * and page number, so a change of page or page count shows without any update here. A tab outlives
 * its page; it then reports itself invalid, with no name, an empty rectangle and an invisible
 * state, until the page exists again.
 */
#include "views/accessibility/PageTabAccessible.h"

#include "localization/L.h"
#include "views/PageDots.h"
#include "views/accessibility/PageDotsAccessible.h"

PageTabAccessible::PageTabAccessible(PageDotsAccessible& row, long long page)
    : m_row(row), m_page(page)
{
}

bool PageTabAccessible::isValid() const
{
    // With three pages, pages 0 to 2 are valid; with one page the row has no children, so even
    // page 0 is not.
    return m_page < m_row.childCount();
}

QWindow* PageTabAccessible::window() const
{
    return m_row.window();
}

QAccessibleInterface* PageTabAccessible::parent() const
{
    return &m_row;
}

QString PageTabAccessible::text(QAccessible::Text t) const
{
    if (t != QAccessible::Name || !isValid())
        return {};
    return QString::fromStdString(L::pageOf(m_page + 1, m_row.dots().count()));
}

QRect PageTabAccessible::rect() const
{
    if (!isValid())
        return {};
    // Dots stand one square plus one gap apart: with a square of 8 and a spacing of 10, page 2
    // starts at x = 36.
    const int x = static_cast<int>(m_page) * (PageDots::square + PageDots::spacing);
    return {m_row.dots().mapToGlobal(QPoint(x, 0)), QSize(PageDots::square, PageDots::square)};
}

QAccessible::State PageTabAccessible::state() const
{
    QAccessible::State state;
    if (!isValid()) {
        state.invisible = true;
        return state;
    }
    state.selectable = true;
    state.selected = m_row.dots().current() == m_page;
    return state;
}

void* PageTabAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The cast matters because the caller gets a void pointer: the action base lies at another
    // address than the first base.
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
}

QStringList PageTabAccessible::actionNames() const
{
    return {pressAction()};
}

void PageTabAccessible::doAction(const QString& actionName)
{
    if (actionName == pressAction() && isValid())
        m_row.dots().select(m_page);
}
