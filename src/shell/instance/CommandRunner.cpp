/*
 * Takes a parsed command to a layout model, either over the instance socket to the running
 * launcher or on a model created in this process. Both ways build the same Request and treat the
 * Reply alike, so import files are read and exports written by the process the user started,
 * whichever model does the work. Listing the backups uses neither way and reads the layout store
 * directly.
 */
#include "shell/instance/CommandRunner.h"

#include "catalog/AtomicFile.h"
#include "catalog/JsonPreferencesStore.h"
#include "catalog/LayoutStore.h"
#include "localization/L.h"
#include "model/LauncherModel.h"
#include "shell/instance/CommandLine.h"
#include "shell/instance/InstanceSocket.h"
#include "shell/instance/ModelCommands.h"
#include "shell/startup/ShellServices.h"

#include <QCoreApplication>

#include <ctime>
#include <iostream>

namespace command_runner {

namespace {

using instance_protocol::Reply;
using instance_protocol::Request;

// A launcher busy with a large import still answers well within this.
constexpr std::chrono::seconds answerTimeout {30};

// Failures all end in status 1, since the usage text keeps 2 for usage errors. The message goes to
// the error stream, apart from any printed result.
int fail(const std::string& message)
{
    std::cerr << message << '\n';
    return 1;
}

// These words are the protocol's, compared as text by the receiving side, so changing one here
// alone breaks that command. A plain launch travels as "reopen".
std::string commandName(Command::Kind kind)
{
    switch (kind) {
    case Command::Kind::launch:
        return "reopen";
    case Command::Kind::background:
        return "background";
    case Command::Kind::toggle:
        return "toggle";
    case Command::Kind::show:
        return "show";
    case Command::Kind::hide:
        return "hide";
    case Command::Kind::exportLayout:
        return "export";
    case Command::Kind::importLayout:
        return "import";
    case Command::Kind::rescan:
        return "rescan";
    case Command::Kind::restoreBackup:
        return "restore-backup";
    case Command::Kind::listBackups:
    case Command::Kind::help:
    case Command::Kind::version:
        // These kinds have no word in the protocol and yield an empty name, which
        // model_commands::run answers with nothing.
        break;
    }
    return {};
}

// The request for the command; the error is the exit message when the import file
// cannot be read.
Expected<Request> requestFor(const Command& command)
{
    Request request {commandName(command.kind), {}};
    // Started from the desktop on Wayland (a shortcut, a menu entry): the token the desktop
    // gave this start lets the running launcher come to the front in its place.
    if (startsLauncher(command) && command.kind != Command::Kind::background)
        request.activationToken = qEnvironmentVariable("XDG_ACTIVATION_TOKEN").toStdString();
    // The file's bytes are sent instead of its path, so a relative path is resolved in this
    // process's working directory and not in the launcher's.
    if (command.kind == Command::Kind::importLayout) {
        auto bytes = LauncherModel::readLayoutDocument(command.file);
        if (!bytes)
            return Error {L::importFailed() + ": " + command.file + ": " + bytes.error().description};
        request.data = std::move(bytes).value();
    }
    // Here the field holds a backup's name, so it is passed on as it stands and no file is opened.
    if (command.kind == Command::Kind::restoreBackup)
        request.data = command.file;
    return request;
}

// What the reply means for this process: the exported document is written here.
int finish(const Command& command, const Reply& reply)
{
    // The status is tested before anything is written, so a failed export leaves the target file
    // untouched.
    if (reply.status != 0)
        return fail(reply.message);
    if (command.kind == Command::Kind::exportLayout) {
        if (const auto written = atomic_file::write(command.file, reply.data); !written)
            return fail(L::exportFailed() + ": " + written.error().description);
    }
    return 0;
}

} // namespace

int listBackups()
{
    const JsonPreferencesStore preferences;
    L::initialiseLanguage(preferences);
    const auto backups = LayoutStore::standard().backups().list();
    // Having no backups is a normal result, so it prints a line and returns 0.
    if (backups.empty()) {
        std::cout << L::noBackups() << '\n';
        return 0;
    }
    for (const auto& backup : backups) {
        const std::time_t seconds = std::chrono::system_clock::to_time_t(backup.madeAt);
        std::tm local {};
        localtime_r(&seconds, &local);
        // The format gives 19 characters for a four-digit year, 20 with the terminator, so 32
        // bytes leave room.
        char when[32];
        std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &local);
        // For a damaged backup the mark takes the place of the app and folder counts.
        const std::string contents = backup.damaged ? L::backupDamagedMark()
                                                    : L::backupContents(backup.appCount, backup.folderCount);
        std::cout << backup.name << "  " << when << "  " << contents << '\n';
    }
    return 0;
}

// Show and toggle count as well, because with no launcher running there is no window to show until
// this start provides one. Hide does not: without a launcher it is already fulfilled.
bool startsLauncher(const Command& command)
{
    return command.kind == Command::Kind::launch || command.kind == Command::Kind::background
        || command.kind == Command::Kind::show || command.kind == Command::Kind::toggle;
}

std::optional<int> forwardToRunningLauncher(const Command& command)
{
    const auto socketPath = instance_socket::path();
    if (!socketPath)
        return std::nullopt;
    // The language of messages composed here, before anything reaches the launcher.
    const JsonPreferencesStore preferences;
    L::initialiseLanguage(preferences);
    // The request is built before the socket is tried, so an unreadable import file ends in status
    // 1 whether or not a launcher runs.
    const auto request = requestFor(command);
    if (!request)
        return fail(request.error().description);
    const auto answer = instance_socket::ask(*socketPath, *request, answerTimeout);
    // Two levels are told apart here: a failed exchange is an error and gives status 1, while an
    // empty answer means nobody listens and gives nothing. Merging them would report a launcher
    // that runs but fails to answer as absent.
    if (!answer)
        return fail("tilewarden: " + answer.error().description);
    if (!answer.value())
        return std::nullopt;
    return finish(command, *answer.value());
}

// Meant for when no launcher answered, since it works on the stored layout with a model of its
// own. The argument count is a reference because QCoreApplication keeps referring to it for as
// long as it lives.
int runWithoutWindow(const Command& command, int& argc, char** argv)
{
    // Nothing is shown, so there is nothing to hide.
    if (command.kind == Command::Kind::hide)
        return 0;
    const QCoreApplication application(argc, argv);
    // Declaration order matters: the services are built on the preferences and the model on the
    // services, and destruction runs in reverse, so the model goes first.
    JsonPreferencesStore preferences;
    L::initialiseLanguage(preferences);
    const auto request = requestFor(command);
    if (!request)
        return fail(request.error().description);
    // This function never starts an event loop, and the rescans are set to run on the calling
    // thread.
    ShellServices services(preferences, ShellServices::Rescans::onCallingThread);
    LauncherModel model(services.environment());
    const auto reply = model_commands::run(model, *request);
    // Nothing comes back for a command that model_commands does not know, such as "toggle", which
    // needs a launcher's window.
    if (!reply)
        return fail("tilewarden: the command needs a running launcher");
    return finish(command, *reply);
}

} // namespace command_runner
