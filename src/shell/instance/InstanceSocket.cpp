/*
 * Finds the socket of the running launcher and carries one request and its reply over it. A caller
 * takes the socket path from path() and hands it to ask(), which runs askOnce() once or twice.
 * Each askOnce() opens its own connection, checks the user at the other end, sends the encoded
 * request and then reads until a whole reply can be decoded. Sending and receiving draw on one
 * common deadline. No listener is an empty result and not an error, so a caller can tell "nobody
 * is running" from a failed exchange.
 */
#include "shell/instance/InstanceSocket.h"

#include "platform/XdgFolders.h"
#include "platform/linux/PeerCredentials.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace instance_socket {

namespace {

constexpr const char* socketName = "tilewarden.socket";

// Owns the socket of one exchange, so that each early return in askOnce() closes it. It can't be
// copied: two owners would close the same number twice, perhaps after it was given to another
// file.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) { }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// A folder that only this user can enter; false when it is someone else's or open to others.
bool isPrivateFolder(const std::string& folder)
{
    // lstat, not stat: a symbolic link is judged as itself and so fails the directory test,
    // wherever it points.
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    // No permission bit for group or others may be set: 0700 & 077 is 0 and passes, 0750 & 077 is
    // 050 and fails.
    return info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

std::chrono::steady_clock::time_point deadlineAfter(std::chrono::milliseconds timeout)
{
    return std::chrono::steady_clock::now() + timeout;
}

// Waits for `events` until the deadline; false on timeout or error.
bool waitFor(int fd, short events, std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        // Worked out anew in each round, so a wait that a signal interrupts goes on with the time
        // left and not with the full timeout. Less than a millisecond rounds down to 0 and counts
        // as expired.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd entry {fd, events, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(left.count()));
        // A hang-up or a socket error also ends the wait with true; the send or recv that follows
        // then reports it.
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

bool sendAll(int fd, std::string_view bytes, std::chrono::steady_clock::time_point deadline)
{
    while (!bytes.empty()) {
        if (!waitFor(fd, POLLOUT, deadline))
            return false;
        // MSG_NOSIGNAL turns a closed peer into an EPIPE error; without it SIGPIPE would by
        // default end the program.
        const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return false;
        }
        // send may take just a part: if 4096 of 10000 bytes went out, the next round offers the
        // remaining 5904.
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

Expected<std::optional<instance_protocol::Reply>> askOnce(const std::string& socketPath,
                                                          const instance_protocol::Request& request,
                                                          std::chrono::milliseconds timeout)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // The path needs room for its closing zero, hence >=: with the 108 bytes that Linux gives
    // sun_path, 107 characters fit and 108 are refused.
    if (socketPath.size() >= sizeof address.sun_path)
        return Error {"the socket path is too long: " + socketPath};
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);

    const Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (socket.get() < 0)
        return Error {std::string("cannot create a socket: ") + std::strerror(errno)};
    if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // No file, or a file that nobody listens on (left behind by a crash).
        if (errno == ENOENT || errno == ECONNREFUSED)
            return std::optional<instance_protocol::Reply> {};
        return Error {"cannot reach the running launcher: " + std::string(std::strerror(errno))};
    }
    // Never hand a layout to, or take orders from, a process of another user.
    if (peerUid(socket.get()) != ::getuid())
        return Error {"the launcher socket " + socketPath + " belongs to another user"};

    const auto deadline = deadlineAfter(timeout);
    if (!sendAll(socket.get(), instance_protocol::encode(request), deadline))
        return Error {"the running launcher did not take the command"};

    instance_protocol::MessageReader reader;
    char buffer[65536];
    for (;;) {
        // The reader is asked before the socket, since a reply may arrive in pieces or be complete
        // already. A complete message that doesn't decode ends the exchange; more bytes wouldn't
        // mend it.
        if (auto body = reader.next()) {
            if (auto reply = instance_protocol::decodeReply(*body))
                return std::optional<instance_protocol::Reply> {std::move(*reply)};
            break;
        }
        if (reader.failed() || !waitFor(socket.get(), POLLIN, deadline))
            break;
        const ssize_t received = ::recv(socket.get(), buffer, sizeof buffer, 0);
        if (received < 0 && errno == EINTR)
            continue;
        // 0 means that the peer closed the connection before a whole reply came.
        if (received <= 0)
            break;
        reader.append(std::string_view(buffer, static_cast<std::size_t>(received)));
    }
    return Error {"the running launcher did not answer"};
}

} // namespace

std::optional<std::string> path()
{
    std::string folder = xdg::runtimeDir();
    if (folder.empty()) {
        // For user id 1000 this is /tmp/tilewarden-1000. The result of mkdir is not looked at: the
        // folder may exist from an earlier start, and the check below judges whatever is there
        // now.
        folder = "/tmp/tilewarden-" + std::to_string(::getuid());
        ::mkdir(folder.c_str(), 0700);
        if (!isPrivateFolder(folder))
            return std::nullopt;
    }
    return folder + "/" + socketName;
}

Expected<std::optional<instance_protocol::Reply>> ask(const std::string& socketPath,
                                                      const instance_protocol::Request& request,
                                                      std::chrono::milliseconds timeout)
{
    auto answer = askOnce(socketPath, request, timeout);
    // A launcher from before the activation token refuses the field: it is only a nicety,
    // so the request goes again without it.
    const bool refused = answer && answer.value() && answer.value()->status == 1
        && answer.value()->message == instance_protocol::malformedRequest;
    // The second attempt opens a new connection and has a full timeout of its own. A request that
    // had no token is not repeated, as it would be the same request again.
    if (!refused || request.activationToken.empty())
        return answer;
    instance_protocol::Request withoutToken = request;
    withoutToken.activationToken.clear();
    return askOnce(socketPath, withoutToken, timeout);
}

} // namespace instance_socket
