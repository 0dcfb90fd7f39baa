#pragma once

#include "base/Expected.h"
#include "shell/instance/InstanceProtocol.h"

#include <chrono>
#include <optional>
#include <string>

// The per-user socket through which a second start reaches the running launcher.
namespace instance_socket {

// "tilewarden.socket" in $XDG_RUNTIME_DIR. Without that folder, in a folder of our own
// in /tmp, created owner-only; nothing when that folder exists but is not private to
// this user (then there is no single instance).
std::optional<std::string> path();

// Sends one request to the launcher listening at `socketPath` and waits for its reply.
// Nothing when no launcher listens there; an error when one does but the exchange
// failed, or when the socket belongs to another user.
Expected<std::optional<instance_protocol::Reply>> ask(const std::string& socketPath,
                                                      const instance_protocol::Request& request,
                                                      std::chrono::milliseconds timeout);

} // namespace instance_socket
