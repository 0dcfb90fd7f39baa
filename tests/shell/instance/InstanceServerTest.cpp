#include "shell/instance/InstanceServer.h"

#include "platform/linux/PeerCredentials.h"
#include "shell/instance/InstanceSocket.h"
#include "support/TempDir.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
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
    std::atomic<bool> done = false;
    std::optional<Answer> answer;
    std::thread client([&] {
        answer.emplace(instance_socket::ask(path, request, std::chrono::seconds(5)));
        done = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    client.join();
    return std::move(*answer);
}

class InstanceServerTest : public ::testing::Test {
protected:
    std::unique_ptr<InstanceServer> listen(InstanceServer::Handler handler, uid_t user = ::getuid())
    {
        auto server = InstanceServer::listen(path, std::move(handler), user);
        EXPECT_TRUE(server) << (server ? "" : server.error().description);
        return server ? std::move(server).value() : nullptr;
    }

    TempDir runtime;
    std::string path = (runtime / "tilewarden.socket").string();
};

TEST_F(InstanceServerTest, HandsTheRequestToTheLauncherAndItsReplyBack)
{
    std::vector<Request> received;
    const auto server = listen([&](const Request& request) {
        received.push_back(request);
        return Reply {0, {}, "exported " + request.data};
    });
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
        EXPECT_EQ(info.st_mode & 077, 0u) << std::oct << info.st_mode;
        EXPECT_EQ(info.st_uid, ::getuid());
    }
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
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    }
    EXPECT_FALSE(askWhileServing(path, {"show", {}}).value()) << "a leftover is no launcher";
    const auto first = listen([](const Request&) { return Reply {0, "first", {}}; });
    ASSERT_TRUE(first);

    std::atomic<bool> done = false;
    std::optional<Expected<std::unique_ptr<InstanceServer>>> second;
    // The second listen asks the first whether it lives, so the first must keep serving.
    std::thread rival([&] {
        second.emplace(InstanceServer::listen(path, nullptr, ::getuid()));
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    rival.join();
    EXPECT_FALSE(*second);
    const auto answer = askWhileServing(path, {"show", {}});
    ASSERT_TRUE(answer && answer.value());
    EXPECT_EQ(answer.value()->message, "first");
}

TEST(PeerCredentials, NameTheUserAtTheOtherEnd)
{
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    EXPECT_EQ(peerUid(ends[0]), ::getuid());
    ::close(ends[0]);
    ::close(ends[1]);
    EXPECT_FALSE(peerUid(-1));
}

} // namespace
