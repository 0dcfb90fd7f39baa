/*
 * Turns the arguments into one Command in a single pass from left to right, and holds the usage
 * text. Each argument is looked up in a table of exact option names, and the first mistake ends
 * the pass with an error. A row's argument text both marks the option as taking a value and words
 * the error when that value is missing. The screenshot option is kept out of the table because it
 * accompanies a plain start instead of choosing a command.
 */
#include "shell/instance/CommandLine.h"

#include <array>
#include <optional>

namespace {

struct Option {
    std::string_view name;
    Command::Kind kind;
    // What the option's argument is, as a usage error names it; empty when it takes none.
    std::string_view argument;
};

constexpr std::string_view fileName = "a file name";

// The count has to match the rows: a row removed without lowering it leaves a blank entry, whose
// empty name would match an empty argument.
constexpr std::array<Option, 12> options {{
    {"--background", Command::Kind::background, {}},
    {"--toggle", Command::Kind::toggle, {}},
    {"--show", Command::Kind::show, {}},
    {"--hide", Command::Kind::hide, {}},
    {"--export", Command::Kind::exportLayout, fileName},
    {"--import", Command::Kind::importLayout, fileName},
    {"--rescan", Command::Kind::rescan, {}},
    {"--list-backups", Command::Kind::listBackups, {}},
    {"--restore-backup", Command::Kind::restoreBackup, "a backup name"},
    {"--help", Command::Kind::help, {}},
    {"-h", Command::Kind::help, {}},
    {"--version", Command::Kind::version, {}},
}};

// The result points into the constant table, so it stays valid after the call. Only whole names
// match: "--export=x" is not found.
const Option* findOption(std::string_view name)
{
    for (const auto& option : options) {
        if (option.name == name)
            return &option;
    }
    return nullptr;
}

} // namespace

Expected<Command> parseCommandLine(const std::vector<std::string>& arguments)
{
    Command command;
    std::optional<std::string_view> chosen;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--screenshot") {
            if (i + 1 >= arguments.size() || arguments[i + 1].empty())
                return Error {"--screenshot needs a file name"};
            // Stepping past the value keeps it from being read as an option on the next round.
            // When the option is repeated, the last file name wins.
            command.screenshot = arguments[++i];
            continue;
        }
        const Option* option = findOption(argument);
        if (option == nullptr)
            return Error {"unknown argument " + argument};
        // Repeating the same command is refused too: "--show --show" fails at the second one.
        if (chosen)
            return Error {"only one command at a time: " + std::string(*chosen) + " and " + argument};
        chosen = option->name;
        command.kind = option->kind;
        if (option->argument.empty())
            continue;
        // Any non-empty text counts as the value, even one that looks like an option: "--export
        // --hide" exports to a file named "--hide".
        if (i + 1 >= arguments.size() || arguments[i + 1].empty())
            return Error {argument + " needs " + std::string(option->argument)};
        command.file = arguments[++i];
    }
    // Checked after the loop so that the two are refused in either order. No table row has the
    // kind launch, so any other kind means that a command was given.
    if (!command.screenshot.empty() && command.kind != Command::Kind::launch)
        return Error {"--screenshot starts the launcher and takes no other command"};
    return command;
}

// These lines are written by hand, not built from the option table, so a new option has to be
// added in both places.
std::string usageText(std::string_view programName)
{
    const std::string name(programName);
    return "Usage: " + name + " [COMMAND]\n"
        "Without a command, starts the launcher, or shows it when it runs already.\n"
        "\n"
        "Commands (carried out by the running launcher, or on the saved layout when none runs):\n"
        "  --background      start the launcher hidden, to be shown by the hot key, the tray\n"
        "                    or another start (what Open at Login runs); nothing when it runs\n"
        "  --toggle          show the launcher, or hide it when it is shown and has the focus\n"
        "  --show            show the launcher\n"
        "  --hide            hide the launcher\n"
        "  --export FILE     write the layout to FILE as an exchange document\n"
        "  --import FILE     replace the layout with the one in FILE\n"
        "  --rescan          look for installed applications again\n"
        "  --list-backups    list the automatic backups of the layout, newest first, with\n"
        "                    when they were made and their numbers of apps and folders\n"
        "  --restore-backup NAME\n"
        "                    restore the backup NAME, after backing up the current layout\n"
        "  --screenshot FILE start a launcher of its own, save a picture of it to FILE and quit\n"
        "  --help            show this text\n"
        "  --version         show the version\n"
        "\n"
        "Exit status: 0 on success, 1 when the command failed, 2 for a usage error.\n";
}
