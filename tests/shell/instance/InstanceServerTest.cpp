/*
 * Runs the server and the client's ask() against each other over a real Unix socket in a temporary
 * folder. The server lives on the test's thread and answers only while that thread processes Qt
 * events, so whatever talks to it has to run on a second thread. An Answer has three outcomes: an
 * error when the exchange failed, an empty optional when no launcher listens, or the reply. One
 * test swaps the server for a hand-written socket loop that knows no activation token.
 */
#include "shell/instance/InstanceServer.h"

#include "platform/linux/PeerCredentials.h"
#include "shell/instance/InstanceSocket.h"
#include "support/TempDir.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace instance_protocol;
using Answer = Expected<std::optional<Reply>>;

// Asks from another thread, as another process would, while this thread runs the
// server's event loop.
Answer askWhileServing(const std::string& path, const Request& request)
{
    // `answer` is written before `done` is set and read only after the join, so the flag is all
    // the two threads share while both run.
    std::atomic<bool> done = false;
    std::optional<Answer> answer;
    std::thread client([&] {
        answer.emplace(instance_socket::ask(path, request, std::chrono::seconds(5)));
        done = true;
    });
    // Longer than the client's own five seconds, so a silent server shows up as the client's error
    // before this loop gives up.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    client.join();
    return std::move(*answer);
}

class InstanceServerTest : public ::testing::Test {
protected:
    // Starts a server on `path`, or fails the test and returns null. `user` is the user id whose
    // requests the server takes; passing another one makes this process the stranger.
    std::unique_ptr<InstanceServer> listen(InstanceServer::Handler handler, uid_t user = ::getuid())
    {
        auto server = InstanceServer::listen(path, std::move(handler), user);
        // error() may be read only when there is no server, hence the condition inside the
        // message.
        EXPECT_TRUE(server) << (server ? "" : server.error().description);
        return server ? std::move(server).value() : nullptr;
    }

    TempDir runtime;
    // Built from `runtime`, which therefore has to be declared first.
    std::string path = (runtime / "tilewarden.socket").string();
};

TEST_F(InstanceServerTest, HandsTheRequestToTheLauncherAndItsReplyBack)
{
    std::vector<Request> received;
    const auto server = listen([&](const Request& request) {
        received.push_back(request);
        return Reply {0, {}, "exported " + request.data};
    });
    // 200000 bytes go out and 200009 come back, with the nine of "exported " in front, so both
    // directions must cope with messages far larger than a short command.
    const auto answer = askWhileServing(path, {"export", std::string(200000, 'd')});
    ASSERT_TRUE(answer) << answer.error().description;
    ASSERT_TRUE(answer.value());
    EXPECT_EQ(answer.value()->data.size(), std::string("exported ").size() + 200000);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].command, "export");
}

TEST_F(InstanceServerTest, SocketFileIsTheOwnersOnlyAndGoesWithTheServer)
{
    {
        const auto server = listen([](const Request&) { return Reply {}; });
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_TRUE(S_ISSOCK(info.st_mode));
        // Masks out all but the group and other bits: mode 0600 leaves 0, while 0660 would leave
        // 060 and fail.
        EXPECT_EQ(info.st_mode & 077, 0u) << std::oct << info.st_mode;
        EXPECT_EQ(info.st_uid, ::getuid());
    }
    // The server went out of scope at the brace above, and its destructor must have removed the
    // file.
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(InstanceServerTest, RefusesAnotherUserUnread)
{
    int calls = 0;
    // The server's user is someone else: this process is then the foreign peer.
    const auto server = listen(
        [&](const Request&) {
            ++calls;
            return Reply {};
        },
        ::getuid() + 1);
    const auto answer = askWhileServing(path, {"hide", {}});
    // An error, not the empty optional: a launcher is there but refuses. The untouched counter
    // shows that the handler never saw the request.
    EXPECT_FALSE(answer);
    EXPECT_EQ(calls, 0);
}

TEST_F(InstanceServerTest, ReplacesALeftoverFileButNotALiveLauncher)
{
    // A socket file nobody listens on, as a crash leaves it.
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        // bind() creates the socket file, and closing the descriptor does not remove it. As
        // listen() was never called, connecting to it is refused.
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    }
    // value() needs a successful exchange, so a dead socket has to count as "no launcher" and not
    // as an error.
    EXPECT_FALSE(askWhileServing(path, {"show", {}}).value()) << "a leftover is no launcher";
    const auto first = listen([](const Request&) { return Reply {0, "first", {}}; });
    ASSERT_TRUE(first);

    std::atomic<bool> done = false;
    std::optional<Expected<std::unique_ptr<InstanceServer>>> second;
    // The second listen asks the first whether it lives, so the first must keep serving.
    std::thread rival([&] {
        // No handler is needed, because this listen is expected to fail.
        second.emplace(InstanceServer::listen(path, nullptr, ::getuid()));
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    rival.join();
    EXPECT_FALSE(*second);
    // The rival must not have removed or taken over the socket file on its way to failing, so the
    // first server still answers under the same path.
    const auto answer = askWhileServing(path, {"show", {}});
    ASSERT_TRUE(answer && answer.value());
    EXPECT_EQ(answer.value()->message, "first");
}

TEST_F(InstanceServerTest, TheActivationTokenReachesTheLauncher)
{
    std::vector<Request> received;
    const auto server = listen([&](const Request& request) {
        received.push_back(request);
        return Reply {};
    });
    const auto answer = askWhileServing(path, {"toggle", {}, "token-from-the-desktop"});
    ASSERT_TRUE(answer && answer.value());
    EXPECT_EQ(answer.value()->status, 0);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], (Request {"toggle", {}, "token-from-the-desktop"}));
}

// A launcher from before the token field: it reads exactly two fields and answers anything
// else as malformed. It serves `connections` requests and keeps the bodies it was sent.
std::vector<std::string> serveAsAnOldLauncher(int listening, int connections)
{
    std::vector<std::string> bodies;
    for (int i = 0; i < connections; ++i) {
        // Waits five seconds at most, so that a client which never connects a second time ends the
        // loop instead of blocking accept() and the join in the test.
        pollfd waiting {listening, POLLIN, 0};
        if (::poll(&waiting, 1, 5000) <= 0)
            break;
        const int peer = ::accept(listening, nullptr, nullptr);
        if (peer < 0)
            break;
        MessageReader reader;
        char buffer[4096];
        std::optional<std::string> body;
        while (!body) {
            // A message may arrive in several parts. Zero means the client closed its end, a
            // negative result is an error, and both stop the reading.
            const ssize_t got = ::recv(peer, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            reader.append(std::string_view(buffer, static_cast<std::size_t>(got)));
            body = reader.next();
        }
        // A connection that ends early is recorded as an empty body, which keeps one entry for
        // each accepted connection.
        bodies.push_back(body.value_or(""));
        const auto request = decodeRequest(bodies.back());
        // Today's decodeRequest() accepts the third field, so a request with a token has to be
        // turned down by hand here.
        const bool understood = request && request->activationToken.empty();
        const std::string reply = encode(understood ? Reply {} : Reply {1, "malformed request", {}});
        ::send(peer, reply.data(), reply.size(), MSG_NOSIGNAL);
        ::close(peer);
    }
    return bodies;
}

TEST_F(InstanceServerTest, ALauncherFromBeforeTheTokenStillShows)
{
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Listening before the thread starts lets ask() connect right away, even if the thread has not
    // reached accept() yet.
    ASSERT_EQ(::listen(listening, 2), 0);
    std::vector<std::string> bodies;
    std::thread oldLauncher([&] { bodies = serveAsAnOldLauncher(listening, 2); });

    const auto answer = instance_socket::ask(path, {"show", {}, "token"}, std::chrono::seconds(5));
    // Comes before the assertions: `bodies` is complete only now, and an ASSERT that returned
    // early would destroy a thread still joinable, which ends the program.
    oldLauncher.join();
    ::close(listening);
    ASSERT_TRUE(answer && answer.value());
    EXPECT_EQ(answer.value()->status, 0) << answer.value()->message;
    // The first request carried the token and was answered with status 1; the second is the retry
    // whose reply ask() returns.
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(decodeRequest(bodies[1]), (Request {"show", {}, {}})) << "asked again, without the token";
}

TEST(PeerCredentials, NameTheUserAtTheOtherEnd)
{
    int ends[2];
    // This process made both ends, so the peer of either one is its own user.
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    EXPECT_EQ(peerUid(ends[0]), ::getuid());
    ::close(ends[0]);
    ::close(ends[1]);
    EXPECT_FALSE(peerUid(-1));
}

} // namespace
