/*
 * Asks the kernel through SO_PEERCRED who the peer is, and treats an answer of unexpected length
 * as failure.
 */
#include "platform/linux/PeerCredentials.h"

#include <sys/socket.h>

std::optional<uid_t> peerUid(int socketDescriptor)
{
    ucred credentials {};
    socklen_t length = sizeof credentials;
    if (getsockopt(socketDescriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || length != sizeof credentials)
        return std::nullopt;
    return credentials.uid;
}
