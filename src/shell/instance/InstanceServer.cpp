#include "shell/instance/InstanceServer.h"

#include "platform/linux/PeerCredentials.h"
#include "shell/instance/InstanceSocket.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A peer that has not sent its whole request by then is dropped, and one that does not
// take its reply within this long is not waited for.
constexpr int requestTimeoutMs = 10000;
constexpr int replyTimeoutMs = 2000;

// Writes all of `bytes`, waiting for a slow reader; false when the peer went away or
// took longer than replyTimeoutMs between two writes.
bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd entry {fd, POLLOUT, 0};
            if (::poll(&entry, 1, replyTimeoutMs) > 0)
                continue;
        }
        return false;
    }
    return true;
}

} // namespace

// One peer's connection: its request read as it arrives, the reply written, closed.
class InstanceServer::Connection final : public QObject {
public:
    Connection(int fd, InstanceServer& server) : QObject(&server), m_fd(fd), m_server(server)
    {
        m_readable = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(m_readable, &QSocketNotifier::activated, this, &Connection::read);
        auto* timeout = new QTimer(this);
        timeout->setSingleShot(true);
        connect(timeout, &QTimer::timeout, this, &Connection::close);
        timeout->start(requestTimeoutMs);
    }
    ~Connection() override { ::close(m_fd); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

private:
    void read()
    {
        char buffer[4096];
        bool ended = false; // the peer sent all it will, or the socket failed
        for (;;) {
            const ssize_t got = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (got > 0) {
                m_reader.append(std::string_view(buffer, static_cast<std::size_t>(got)));
                continue;
            }
            if (got < 0 && errno == EINTR)
                continue;
            ended = got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
            break;
        }
        const auto body = m_reader.failed() ? std::nullopt : m_reader.next();
        if (!body) {
            if (ended || m_reader.failed())
                close();
            return;
        }
        // One request per connection: whatever follows it is ignored.
        m_readable->setEnabled(false);
        writeAll(m_fd, instance_protocol::encode(m_server.answer(*body)));
        close();
    }

    void close()
    {
        m_readable->setEnabled(false);
        deleteLater();
    }

    int m_fd; // owned
    InstanceServer& m_server;
    QSocketNotifier* m_readable;
    instance_protocol::MessageReader m_reader;
};

Expected<std::unique_ptr<InstanceServer>> InstanceServer::listen(const std::string& path, Handler handler,
                                                                 uid_t allowedUser)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return Error {"the socket path is too long: " + path};
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return Error {std::string("cannot create a socket: ") + std::strerror(errno)};
    // bind() never replaces a file, and the mask makes the socket owner-only from the
    // moment it exists.
    const auto bindOwnerOnly = [&] {
        const mode_t oldMask = ::umask(077);
        const int result = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        ::umask(oldMask);
        return result == 0;
    };
    bool bound = bindOwnerOnly();
    if (!bound && errno == EADDRINUSE) {
        const auto live = instance_socket::ask(path, {"ping", {}}, std::chrono::milliseconds(2000));
        if (!live || live.value()) {
            ::close(fd);
            return Error {"another launcher listens at " + path};
        }
        ::unlink(path.c_str()); // a crash's leftover
        bound = bindOwnerOnly();
    }
    if (!bound || ::listen(fd, 16) != 0) {
        const std::string reason = std::strerror(errno);
        ::close(fd);
        return Error {"cannot listen at " + path + ": " + reason};
    }
    struct stat info {};
    ::stat(path.c_str(), &info);

    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    return std::unique_ptr<InstanceServer>(new InstanceServer(fd, std::move(handler), allowedUser, path, info.st_ino));
}

InstanceServer::InstanceServer(int listening, Handler handler, uid_t allowedUser, std::string path, ino_t inode)
    : m_listening(listening)
    , m_accepting(new QSocketNotifier(listening, QSocketNotifier::Read, this))
    , m_handler(std::move(handler))
    , m_allowedUser(allowedUser)
    , m_path(std::move(path))
    , m_inode(inode)
{
    connect(m_accepting, &QSocketNotifier::activated, this, &InstanceServer::accept);
}

InstanceServer::~InstanceServer()
{
    m_accepting->setEnabled(false);
    ::close(m_listening);
    // Remove the file only while it is still ours: a later launcher may have replaced it.
    struct stat info {};
    if (::stat(m_path.c_str(), &info) == 0 && info.st_ino == m_inode)
        ::unlink(m_path.c_str());
}

void InstanceServer::accept()
{
    for (;;) {
        const int fd = ::accept4(m_listening, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return; // none waiting (EAGAIN), or out of descriptors until one closes
        }
        if (peerUid(fd) != m_allowedUser) {
            ::close(fd);
            continue;
        }
        new Connection(fd, *this);
    }
}

instance_protocol::Reply InstanceServer::answer(std::string_view body) const
{
    const auto request = instance_protocol::decodeRequest(body);
    if (!request)
        return {1, std::string(instance_protocol::malformedRequest), {}};
    if (request->command == "ping")
        return {};
    if (m_handler)
        return m_handler(*request);
    return {1, "the launcher is still starting", {}};
}
