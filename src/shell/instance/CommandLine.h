#pragma once

#include "base/Expected.h"

#include <string>
#include <string_view>
#include <vector>

// What one start of the program was asked to do. Configuration stays in the preferences
// store; the command line only reaches the launcher.
struct Command {
    enum class Kind {
        launch,       // start the launcher, or show the running one
        background,   // start the launcher resident and hidden; nothing when one runs
        toggle,       // the hot key's toggle
        show,
        hide,
        exportLayout, // write the exchange document to `file`
        importLayout, // import `file` without asking
        rescan,       // the "Refresh App List" command
        listBackups,  // print the backups of the layout
        restoreBackup, // restore the backup named `file`
        help,
        version,      // print the version and exit
    };

    Kind kind = Kind::launch;
    // The file of an export or an import; the backup's name for restoreBackup.
    std::string file;
    // Debugging aid for machines without a screen: with `launch`, save a picture of the
    // launcher window to this file once it has been drawn, then quit.
    std::string screenshot;

    friend bool operator==(const Command&, const Command&) = default;
};

// The arguments after the program name. The error is a usage error, worded for the user.
Expected<Command> parseCommandLine(const std::vector<std::string>& arguments);

// The usage text printed for --help and after a usage error.
std::string usageText(std::string_view programName);
