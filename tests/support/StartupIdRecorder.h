#pragma once

#include "support/TempDir.h"

#include <optional>
#include <string>

// Desktop entries in a temporary folder whose program writes down the DESKTOP_STARTUP_ID and
// the XDG_ACTIVATION_TOKEN it was started with, each "none" when it had none.
class StartupIdRecorder {
public:
    StartupIdRecorder();

    // Writes the entry `name`.desktop with the program and the `keys` lines
    // ("Name=Tool\nStartupNotify=true\n"), and returns its path.
    std::string entry(const std::string& name, const std::string& keys);
    // What the program of entry `name` wrote down in its last run, once it has; nothing
    // when it did not run within ten seconds. Forgets it, so that the next run writes anew.
    std::optional<std::string> recorded(const std::string& name);
    // The activation token of that same run, once recorded() has seen it.
    std::string recordedActivationToken(const std::string& name) const;

    // The program's file, as the entries' Exec names it.
    std::string program() const { return (m_folder / "record-startup-id").string(); }

private:
    TempDir m_folder;
};
