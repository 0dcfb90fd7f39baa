/*
 * Keeps a flow name in the caller's set while the updater shows its own dialog. The set is held by
 * reference and must outlive this object.
 */
#include "shell/UpdateDriverDelegate.h"

UpdateDriverDelegate::UpdateDriverDelegate(std::set<std::string>& flows, std::function<void()> hideLauncher,
                                           std::function<void()> activate)
    : m_flows(flows)
    , m_hideLauncher(std::move(hideLauncher))
    , m_activate(std::move(activate))
{
}

void UpdateDriverDelegate::standardUserDriverWillHandleShowingUpdate(bool handleShowingUpdate)
{
    if (!handleShowingUpdate)
        return;
    // Inserted before the callbacks run, so they already see the flow as active.
    m_flows.insert(flowName);
    if (m_hideLauncher)
        m_hideLauncher();
    if (m_activate)
        m_activate();
}

void UpdateDriverDelegate::standardUserDriverWillFinishUpdateSession()
{
    m_flows.erase(flowName);
}

void UpdateDriverDelegate::didFinishUpdateCycle(const std::optional<std::string>&)
{
    // Erasing a name already removed does nothing, so both endings may arrive.
    m_flows.erase(flowName);
}
