/*
 * Listens on a Unix socket and answers one request on each connection. Setting up binds the path,
 * first clearing away a socket file that nobody answers at, then hands the listening descriptor to
 * Qt, whose signals drive the rest. A new connection is checked for its user before a byte is
 * read; then its bytes are collected until a request is complete, the handler is called on the
 * spot and the reply is sent before closing. Each connection keeps its own reader and timer, while
 * the handler is shared.
 */
#include "shell/instance/InstanceServer.h"

#include "platform/linux/PeerCredentials.h"
#include "shell/instance/InstanceSocket.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A peer that has not sent its whole request by then is dropped.
constexpr int requestTimeoutMs = 10000;

} // namespace

Expected<std::unique_ptr<InstanceServer>> InstanceServer::listen(const std::string& path, Handler handler,
                                                                 uid_t allowedUser)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // Equality is refused too, since the copy below needs room for the terminating zero.
    if (path.size() >= sizeof address.sun_path)
        return Error {"the socket path is too long: " + path};
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);

    // Close-on-exec keeps the descriptor out of programs started from this process.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return Error {std::string("cannot create a socket: ") + std::strerror(errno)};
    // bind() never replaces a file, and the mask makes the socket owner-only from the
    // moment it exists.
    const auto bindOwnerOnly = [&] {
        // The mask applies to the whole process, so it is put back right after the bind.
        const mode_t oldMask = ::umask(077);
        const int result = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        ::umask(oldMask);
        return result == 0;
    };
    bool bound = bindOwnerOnly();
    if (!bound && errno == EADDRINUSE) {
        // Only an empty answer, meaning that nobody listens, lets the file be removed. An error,
        // such as no reply within two seconds, counts as a live launcher, so that a busy one does
        // not lose its socket.
        const auto live = instance_socket::ask(path, {"ping", {}}, std::chrono::milliseconds(2000));
        if (!live || live.value()) {
            ::close(fd);
            return Error {"another launcher listens at " + path};
        }
        ::unlink(path.c_str()); // a crash's leftover
        bound = bindOwnerOnly();
    }
    if (!bound || ::listen(fd, 16) != 0) {
        // Read before close(), which may change errno.
        const std::string reason = std::strerror(errno);
        ::close(fd);
        return Error {"cannot listen at " + path + ": " + reason};
    }
    // The inode is remembered so that the destructor can tell this socket file from a later one at
    // the same path.
    struct stat info {};
    ::stat(path.c_str(), &info);

    auto* server = new QLocalServer;
    if (!server->listen(fd)) {
        delete server;
        ::close(fd);
        ::unlink(path.c_str());
        return Error {"cannot listen at " + path};
    }
    return std::unique_ptr<InstanceServer>(
        new InstanceServer(server, std::move(handler), allowedUser, path, info.st_ino));
}

// The server is already listening when it comes in. Making it a child ties its lifetime to this
// object.
InstanceServer::InstanceServer(QLocalServer* server, Handler handler, uid_t allowedUser, std::string path,
                               ino_t inode)
    : m_server(server)
    , m_handler(std::move(handler))
    , m_allowedUser(allowedUser)
    , m_path(std::move(path))
    , m_inode(inode)
{
    m_server->setParent(this);
    connect(m_server, &QLocalServer::newConnection, this, &InstanceServer::accept);
}

InstanceServer::~InstanceServer()
{
    m_server->close();
    // Remove the file only while it is still ours: a later launcher may have replaced it.
    struct stat info {};
    if (::stat(m_path.c_str(), &info) == 0 && info.st_ino == m_inode)
        ::unlink(m_path.c_str());
}

void InstanceServer::accept()
{
    // Takes all waiting connections, so a later signal may find none left.
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        if (peerUid(static_cast<int>(socket->socketDescriptor())) != m_allowedUser) {
            socket->abort();
            // Needed here because serve(), which arranges deletion on disconnect, is not reached.
            socket->deleteLater();
            continue;
        }
        serve(socket);
    }
}

void InstanceServer::serve(QLocalSocket* socket)
{
    // Shared with the readyRead slot, which holds the collected bytes from one call to the next.
    auto reader = std::make_shared<instance_protocol::MessageReader>();
    // As a child of the socket, the timer goes away with it.
    auto* timeout = new QTimer(socket);
    timeout->setSingleShot(true);
    connect(timeout, &QTimer::timeout, socket, [socket] { socket->abort(); });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, socket, [this, socket, reader, timeout] {
        // A request may arrive in several pieces; the slot runs for each and goes on once a body
        // is complete.
        const QByteArray bytes = socket->readAll();
        reader->append(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        if (reader->failed()) {
            socket->abort();
            return;
        }
        const auto body = reader->next();
        if (!body)
            return;
        // The limit covers receiving only, not the handler or the sending of a long reply.
        timeout->stop();
        // One request per connection: whatever follows it is ignored.
        disconnect(socket, &QLocalSocket::readyRead, socket, nullptr);
        // Ping is answered ahead of the handler check, so a launcher that has no handler yet still
        // proves that it is alive.
        instance_protocol::Reply reply;
        if (const auto request = instance_protocol::decodeRequest(*body); !request)
            reply = {1, std::string(instance_protocol::malformedRequest), {}};
        else if (request->command == "ping")
            reply = {};
        else if (m_handler)
            reply = m_handler(*request);
        else
            reply = {1, "the launcher is still starting", {}};
        const std::string out = instance_protocol::encode(reply);
        socket->write(out.data(), static_cast<qint64>(out.size()));
        // Unlike abort(), this lets the pending reply go out before the socket closes, and the
        // disconnected signal then deletes it.
        socket->disconnectFromServer();
    });
    timeout->start(requestTimeoutMs);
}
