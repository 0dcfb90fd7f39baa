/*
 * Starts a dbus-daemon child on a configuration written to a temporary folder and reads back,
 * through a pipe, the address it prints. The address stays empty when the pipe or the spawn fails.
 * The destructor ends the child and reaps it.
 */
#include "support/PrivateSessionBus.h"

#include <csignal>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// A session bus without service folders, so no real service is ever started on it.
constexpr const char* configuration = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

} // namespace

PrivateSessionBus::PrivateSessionBus()
{
    const std::string config = (m_dir / "bus.conf").string();
    std::ofstream(config) << configuration;

    int pipe[2];
    if (::pipe(pipe) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe[0]);
    const std::string configArgument = "--config-file=" + config;
    // With --nofork the daemon stays the process that was spawned, so m_pid is the one to signal
    // and wait for.
    const char* argv[] = {"dbus-daemon", configArgument.c_str(), "--nofork", "--print-address", nullptr};
    const int spawned = posix_spawnp(&m_pid, "dbus-daemon", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe[1]);
    if (spawned != 0) {
        // Tells the destructor that there is no child.
        m_pid = -1;
        ::close(pipe[0]);
        return;
    }
    // The daemon prints its address once it listens.
    char c = 0;
    // Ends at the newline, or at end of file if the daemon exits first; the parent must have
    // closed its own write end for that.
    while (::read(pipe[0], &c, 1) == 1 && c != '\n')
        m_address += c;
    ::close(pipe[0]);
}

PrivateSessionBus::~PrivateSessionBus()
{
    // kill() with -1 would signal every process the user may signal.
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGTERM);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
}
