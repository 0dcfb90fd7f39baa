#include "shell/window/UserActionTime.h"

#include <QInputEvent>

void UserActionTime::note(const QEvent& event)
{
    switch (event.type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        // X server times are 32-bit milliseconds; Qt widens them.
        m_last = static_cast<std::uint32_t>(static_cast<const QInputEvent&>(event).timestamp());
        return;
    default:
        return;
    }
}
