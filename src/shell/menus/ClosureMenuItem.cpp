/*
 * Turns the action's triggered signal into a call of the stored closure; an empty closure does
 * nothing.
 */
#include "shell/menus/ClosureMenuItem.h"

ClosureMenuItem::ClosureMenuItem(const QString& title, std::function<void()> handler, QObject* parent)
    : QAction(title, parent)
    , m_handler(std::move(handler))
{
    connect(this, &QAction::triggered, this, &ClosureMenuItem::fire);
}

void ClosureMenuItem::fire()
{
    if (m_handler)
        m_handler();
}
