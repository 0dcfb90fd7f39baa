#pragma once

#include "BlockPicture.h"

#include "base/Expected.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

struct xcb_connection_t;

// What happens on the X screen, as a program being started draws on it: windows mapped
// at the top level and bursts of drawing anywhere on the screen, seen through the
// Damage extension on the root window (which reports drawing into every window on the
// screen), and pictures of the whole screen through shared memory (MIT-SHM), so that
// taking one costs the X server a copy and no transfer.
class ScreenWatch {
public:
    using Clock = std::chrono::steady_clock;

    static Expected<std::unique_ptr<ScreenWatch>> connect();
    ~ScreenWatch();
    ScreenWatch(const ScreenWatch&) = delete;
    ScreenWatch& operator=(const ScreenWatch&) = delete;

    enum class Happening { nothing, windowMapped, drawn };
    struct Event {
        Happening happening = Happening::nothing;
        Clock::time_point when;
    };
    // The next thing that happened, or `nothing` once `deadline` has passed. Drawing that
    // comes in a burst of events already queued is reported once, at the last of them;
    // the watch is ready for the next burst when this returns.
    Event next(Clock::time_point deadline);

    // The whole screen as it looks now.
    Expected<BlockPicture> picture();
    // The whole screen as it looks now, written to `path` as a binary PPM (P6) image,
    // for a person to see what was judged.
    Expected<void> savePicture(const std::string& path);

private:
    ScreenWatch() = default;
    bool takePicture();

    xcb_connection_t* m_connection = nullptr;
    std::uint32_t m_root = 0;
    std::uint32_t m_damage = 0;
    std::uint8_t m_damageEvent = 0;
    std::uint32_t m_segment = 0;
    int m_sharedId = -1;
    std::uint8_t* m_pixels = nullptr;
    int m_width = 0;
    int m_height = 0;
    // Drawing seen but not yet reported (a window was mapped in the middle of a burst).
    bool m_drawingPending = false;
    Clock::time_point m_lastDrawing;
};
