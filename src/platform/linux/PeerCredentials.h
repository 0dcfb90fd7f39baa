#pragma once

#include <optional>
#include <sys/types.h>

// The user at the other end of a connected local socket, as the kernel recorded it when
// the connection was made; nothing when the descriptor is not such a socket.
std::optional<uid_t> peerUid(int socketDescriptor);
