#pragma once

#include "support/TempDir.h"

#include <string>
#include <sys/types.h>

// A D-Bus daemon of the test's own, so that a test can put services on a bus without
// touching the user's. It activates nothing: a name nobody owns stays unowned, as on a
// desktop without that service. Stopped when the object goes.
class PrivateSessionBus {
public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    // Empty when the daemon could not be started.
    const std::string& address() const { return m_address; }

private:
    TempDir m_dir;
    pid_t m_pid = -1;
    std::string m_address;
};
