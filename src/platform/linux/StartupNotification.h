#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The texts of freedesktop.org startup notification on X11: a launcher announces a program
// it starts under an id that the program finds in DESKTOP_STARTUP_ID and hands back with
// its first window. Window managers take the user's action time from the id's `_TIME`
// suffix, so the new window may come to the front under focus-stealing prevention.
namespace startup_notification {

// One launch, as its "new:" message describes it. Empty texts are left out.
struct Sequence {
    std::string id;
    std::string name; // what the user chose, as a taskbar shows it while the program starts
    int screen = 0;
    std::string bin; // the program's file name
    std::string icon; // an icon theme name or an absolute file
    std::optional<std::uint32_t> desktop; // the workspace to open on
    std::uint32_t timestamp = 0; // X server time of the user's action
    std::string wmClass; // the entry's StartupWMClass
    std::string applicationId; // the desktop entry's file

    bool operator==(const Sequence&) const = default;
};

// A sequence id unique on this display: the launcher's name, its process id, a counter of
// its launches and the host, ending in `_TIME<timestamp>`. Everything before the suffix is
// made of letters, digits, '-' and '.', so that the suffix is the only `_TIME` in it.
std::string makeId(std::string_view launcher, long processID, unsigned counter, std::string_view host,
                   std::uint32_t timestamp);

std::string newMessage(const Sequence& sequence);
std::string removeMessage(std::string_view id);

} // namespace startup_notification
