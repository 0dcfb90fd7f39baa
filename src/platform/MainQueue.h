#pragma once

#include "platform/WorkItem.h"

#include <functional>

// The main thread's queue of delayed work: the Qt event loop in the program, a
// virtual clock in tests.
class MainQueue {
public:
    virtual ~MainQueue() = default;

    // Runs the item once, `seconds` from now (0 means: soon, after the current event).
    virtual void submit(WorkItemHandle item, double seconds) = 0;

    WorkItemHandle submit(std::function<void()> work, double seconds)
    {
        auto item = std::make_shared<WorkItem>(std::move(work));
        submit(item, seconds);
        return item;
    }
};
