#pragma once

#include "base/Expected.h"
#include "shell/instance/InstanceProtocol.h"

#include <QObject>

#include <functional>
#include <memory>
#include <string>
#include <sys/types.h>

class QSocketNotifier;

// The running launcher's end of the instance socket. The socket file is owner-only, and
// every connection is checked against the kernel's record of the peer: requests from
// another user are refused unread. Requests are handled one per connection, on the main
// thread; the socket file is removed when the server goes.
class InstanceServer final : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<instance_protocol::Reply(const instance_protocol::Request&)>;

    // Starts listening at `path`, on a socket file that only its owner can open. A file
    // there that nobody listens on (a crash's leftover) is replaced; an error when a live
    // launcher listens there already.
    static Expected<std::unique_ptr<InstanceServer>> listen(const std::string& path, Handler handler,
                                                            uid_t allowedUser);

    ~InstanceServer() override;

    // Requests arriving before this are held by the kernel until the event loop runs.
    void setHandler(Handler handler) { m_handler = std::move(handler); }

private:
    class Connection;

    InstanceServer(int listening, Handler handler, uid_t allowedUser, std::string path, ino_t inode);
    void accept();
    // The reply to one whole request.
    instance_protocol::Reply answer(std::string_view body) const;

    int m_listening; // the socket's descriptor, owned
    QSocketNotifier* m_accepting;
    Handler m_handler;
    uid_t m_allowedUser;
    std::string m_path;
    ino_t m_inode;
};
