#pragma once

#include <optional>

struct Command;

// How a start of the program with a command reaches the launcher.
namespace command_runner {

// Prints the backups of the layout, newest first, one a line: the name to restore it by,
// when it was made in local time, and what it holds. Returns the exit status.
int listBackups();

// Whether the command needs the launcher itself: when no launcher runs yet, this start
// becomes it.
bool startsLauncher(const Command& command);

// Hands the command to the launcher already running, and returns the exit status; nothing
// when none runs. Files are read and written here, by the process that was given them.
std::optional<int> forwardToRunningLauncher(const Command& command);

// Carries out a command that needs no launcher (export, import, rescan, hide) on a model
// of its own, without any window: it scans, reconciles and saves as at every start, then
// runs the command. Returns the exit status.
int runWithoutWindow(const Command& command, int& argc, char** argv);

} // namespace command_runner
