/*
 * Writes a shell script and desktop entries that run it with an output path as its argument. The
 * script for entry `name` leaves the startup id in name.id and the activation token in
 * name.id.token. The test launches the entry itself, between entry() and recorded().
 */
#include "support/StartupIdRecorder.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

StartupIdRecorder::StartupIdRecorder()
{
    // Written aside and moved into place, so that a reader never sees half of it.
    // The activation token first: once the startup id is there, so is the token.
    std::ofstream(program()) << "#!/bin/sh\nprintf '%s' \"${XDG_ACTIVATION_TOKEN-none}\" >\"$1.token\"\n"
                             << "printf '%s' \"${DESKTOP_STARTUP_ID-none}\" >\"$1.part\" && mv \"$1.part\" \"$1\"\n";
    // A file made by ofstream has no execute permission, which Exec needs.
    std::filesystem::permissions(program(), std::filesystem::perms::owner_all);
}

std::string StartupIdRecorder::entry(const std::string& name, const std::string& keys)
{
    const auto path = m_folder / (name + ".desktop");
    std::ofstream(path) << "[Desktop Entry]\nType=Application\nExec=" << program() << ' '
                        << (m_folder / (name + ".id")).string() << '\n'
                        << keys;
    return path.string();
}

std::optional<std::string> StartupIdRecorder::recorded(const std::string& name)
{
    const auto file = m_folder / (name + ".id");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(file)) {
        if (std::chrono::steady_clock::now() > deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream in(file);
    // An id that was set but empty comes back empty, not as "none": the script's default replaces
    // unset variables only.
    std::string id {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Left in place, it would satisfy the next call at once with this run's id. The token file
    // stays until another run overwrites it.
    std::filesystem::remove(file);
    return id;
}

std::string StartupIdRecorder::recordedActivationToken(const std::string& name) const
{
    std::ifstream in(m_folder / (name + ".id.token"));
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
