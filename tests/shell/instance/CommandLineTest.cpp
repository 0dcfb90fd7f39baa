/*
 * Feeds argument lists to parseCommandLine and checks which become a Command and which are
 * refused. Both tables hold the arguments without the program name, so an empty list is a plain
 * start. The last test ties usageText to the same options, so a new command needs a row in the
 * table of accepted lines and an entry in the usage list.
 */
#include "shell/instance/CommandLine.h"

#include <gtest/gtest.h>

namespace {

using Kind = Command::Kind;

// The expected Command is written as kind, argument and screenshot file; empty braces stand for a
// part the command line did not give.
struct Accepted {
    std::vector<std::string> arguments;
    Command expected;
};

TEST(CommandLine, AcceptsEachCommandOfTheTable)
{
    const std::vector<Accepted> cases {
        {{}, {Kind::launch, {}, {}}},
        {{"--background"}, {Kind::background, {}, {}}},
        {{"--toggle"}, {Kind::toggle, {}, {}}},
        {{"--show"}, {Kind::show, {}, {}}},
        {{"--hide"}, {Kind::hide, {}, {}}},
        {{"--export", "out.json"}, {Kind::exportLayout, "out.json", {}}},
        {{"--import", "/tmp/in put.json"}, {Kind::importLayout, "/tmp/in put.json", {}}},
        {{"--rescan"}, {Kind::rescan, {}, {}}},
        {{"--list-backups"}, {Kind::listBackups, {}, {}}},
        {{"--restore-backup", "2026-12-17T06-30-00Z"}, {Kind::restoreBackup, "2026-12-17T06-30-00Z", {}}},
        {{"--help"}, {Kind::help, {}, {}}},
        {{"--version"}, {Kind::version, {}, {}}},
        {{"--screenshot", "shot.png"}, {Kind::launch, {}, "shot.png"}},
        // A file name that looks like an option is still the file.
        {{"--export", "--hide"}, {Kind::exportLayout, "--hide", {}}},
    };
    for (const auto& [arguments, expected] : cases) {
        const auto parsed = parseCommandLine(arguments);
        // The assertion ends the test before value() is read from a failed parse. The streamed
        // error() is evaluated just when the assertion fails.
        ASSERT_TRUE(parsed) << ::testing::PrintToString(arguments) << ": " << parsed.error().description;
        EXPECT_EQ(parsed.value(), expected) << ::testing::PrintToString(arguments);
    }
}

TEST(CommandLine, RefusesWhatItCannotMeanExactly)
{
    // Refused are a missing or empty operand, two commands at once, an unknown option and a bare
    // word. --screenshot belongs to a plain launch, so it is refused beside another command in
    // either order.
    const std::vector<std::vector<std::string>> cases {
        {"--export"},
        {"--import", ""},
        {"--restore-backup"},
        {"--list-backups", "--rescan"},
        {"--frobnicate"},
        {"layout.json"},
        {"--show", "--hide"},
        {"--version", "--toggle"},
        {"--export", "a.json", "--import", "b.json"},
        {"--screenshot"},
        {"--screenshot", "shot.png", "--hide"},
        {"--toggle", "--screenshot", "shot.png"},
        {"--background", "--show"},
        {"--background", "--screenshot", "shot.png"},
        {"--background", "extra"},
    };
    for (const auto& arguments : cases)
        EXPECT_FALSE(parseCommandLine(arguments)) << ::testing::PrintToString(arguments);
}

TEST(CommandLine, TheUsageTextListsEveryCommand)
{
    const std::string usage = usageText("tilewarden");
    // The newline and two spaces tie the match to the start of an indented line, so an option
    // mentioned within a sentence does not count.
    for (const char* option : {"--background", "--toggle", "--show", "--hide", "--export FILE", "--import FILE",
                               "--rescan", "--list-backups", "--restore-backup NAME", "--screenshot FILE", "--help",
                               "--version"})
        EXPECT_NE(usage.find(std::string("\n  ") + option), std::string::npos) << option;
}

} // namespace
