/*
 * Sets the program's last request against the window states and unmappings that follow it.
 */
#include "platform/RestoreByWindowManager.h"

void RestoreByWindowManager::noteRequest(Request request)
{
    m_request = request;
    m_putAway = false;
}

bool RestoreByWindowManager::noteState(WindowManagerState state, Launcher launcher)
{
    if (m_request != Request::putAway)
        return false;
    if (state != WindowManagerState::normal) {
        m_putAway = true;
        return false;
    }
    const bool givenBack = m_putAway && launcher == Launcher::hidden;
    // Cleared even when the launcher is shown, so another Normal answers false until the window
    // has been away again.
    m_putAway = false;
    return givenBack;
}

void RestoreByWindowManager::noteUnmapped()
{
    if (m_request == Request::putAway)
        m_putAway = true;
}
