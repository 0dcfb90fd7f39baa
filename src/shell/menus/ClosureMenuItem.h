#pragma once

#include <QAction>

#include <functional>

// A menu item that runs a closure when chosen. It needs no receiver, so it works in any
// menu; closures that reach a long-lived object hold it weakly and do nothing once it
// is gone.
class ClosureMenuItem final : public QAction {
public:
    ClosureMenuItem(const QString& title, std::function<void()> handler, QObject* parent = nullptr);

private:
    void fire();

    const std::function<void()> m_handler;
};
