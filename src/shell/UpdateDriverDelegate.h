#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>

// What the updater tells the rest of the program while it works: before it shows a
// dialog of its own the launcher gets out of the way and stays away, through the flow
// name "updates", until the session or the update cycle ends.
class UpdateDriverDelegate {
public:
    UpdateDriverDelegate(std::set<std::string>& flows, std::function<void()> hideLauncher,
                         std::function<void()> activate);

    // Updates found by scheduled checks may be announced gently, without taking the focus
    // from the user's work until the launcher is out of the way.
    bool supportsGentleScheduledUpdateReminders() const { return true; }
    // The updater's own dialog is about to appear (when `handleShowingUpdate` says so).
    void standardUserDriverWillHandleShowingUpdate(bool handleShowingUpdate);
    void standardUserDriverWillFinishUpdateSession();
    void didFinishUpdateCycle(const std::optional<std::string>& error);

    static constexpr const char* flowName = "updates";

private:
    std::set<std::string>& m_flows;
    std::function<void()> m_hideLauncher;
    std::function<void()> m_activate;
};
