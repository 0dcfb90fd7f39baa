// first_frames: starts a program on the X screen named by $DISPLAY and tells, from what
// the screen itself shows, when its window first appeared, when its content was there
// to see and when it was drawn completely, and how much memory the program then holds.
// It works the same for any X program, so the launcher and other programs can be
// compared on equal terms. The screen must be a private one (Xvfb) with nothing else
// drawing on it: all drawing after the first window is mapped counts as the program's.
//
//   first_frames [--watch MS] [--picture FILE] -- PROGRAM [ARGUMENT...]
//
// prints one line of "name value" pairs, times in milliseconds from just before the
// program was started:
//   exec_us          the wall-clock time of the start, in µs since 1970 (to line up with
//                    times a program writes itself)
//   map_ms           its first top-level window mapped
//   first_damage_ms  the first drawing after that (a Damage event), visible or not
//   first_paint_ms   the first drawing that changed the screen visibly (more than 0.1 %
//                    of its 16 × 16 blocks by more than 12/255): not the X server
//                    clearing a translucent window, nor a frame that shows the screen as
//                    it was (the first frame of a fade-in)
//   shown_ms         the drawing after which the content had appeared: 90 % of what the
//                    screen changes after the first paint at least halfway there (so a
//                    fade-in counts from its middle)
//   drawn_ms         the drawing after which 90 % of it matched the settled screen
//   frames           bursts of drawing after the first paint, changing_blocks how many
//                    blocks changed after it (0: the first paint was all of it)
//   rss_kb           the program's resident memory (VmRSS) at the end of the watch
// The screen is taken as settled MS milliseconds after the first damage (2000 unless
// given); the memory is read then, and the program is ended. With --picture, that settled
// screen is also written to FILE (binary PPM), to see what was judged. With
// $FIRST_FRAMES_LOG set, each window mapped and burst of drawing is written to standard
// error as it is seen.

#include "DrawingProgress.h"
#include "ScreenWatch.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = ScreenWatch::Clock;

int usage(const char* program)
{
    std::fprintf(stderr, "usage: %s [--watch MS] [--picture FILE] -- PROGRAM [ARGUMENT...]\n", program);
    return 2;
}

pid_t start(char** argv)
{
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    // Only this tool's line goes to standard output.
    const int nowhere = open("/dev/null", O_WRONLY);
    dup2(nowhere, STDOUT_FILENO);
    dup2(nowhere, STDERR_FILENO);
    execvp(argv[0], argv);
    _exit(127);
}

std::optional<long> residentKilobytes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return std::nullopt;
}

bool exited(pid_t pid)
{
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == pid;
}

void end(pid_t pid)
{
    kill(pid, SIGTERM);
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < deadline) {
        if (exited(pid))
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

double milliseconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

struct Frame {
    Clock::time_point when;
    BlockPicture picture;
};

} // namespace

int main(int argc, char** argv)
{
    int watchMilliseconds = 2000;
    std::string picturePath;
    bool log = std::getenv("FIRST_FRAMES_LOG") != nullptr;
    int next = 1;
    for (; next < argc && std::strcmp(argv[next], "--") != 0; ++next) {
        if (std::strcmp(argv[next], "--watch") == 0 && next + 1 < argc)
            watchMilliseconds = std::atoi(argv[++next]);
        else if (std::strcmp(argv[next], "--picture") == 0 && next + 1 < argc)
            picturePath = argv[++next];
        else
            return usage(argv[0]);
    }
    if (next + 1 >= argc || watchMilliseconds <= 0)
        return usage(argv[0]);

    auto watch = ScreenWatch::connect();
    if (!watch) {
        std::fprintf(stderr, "first_frames: %s\n", watch.error().description.c_str());
        return 1;
    }
    ScreenWatch& screen = **watch;

    const auto before = screen.picture();
    if (!before) {
        std::fprintf(stderr, "first_frames: %s\n", before.error().description.c_str());
        return 1;
    }
    const auto wallStart = std::chrono::system_clock::now();
    const auto started = Clock::now();
    const pid_t pid = start(argv + next + 1);
    // A program that shows nothing for this long has failed to start.
    auto deadline = started + std::chrono::seconds(30);
    std::optional<Clock::time_point> mapped;
    std::vector<Frame> frames;
    for (;;) {
        const auto event = screen.next(std::min(deadline, Clock::now() + std::chrono::milliseconds(100)));
        if (Clock::now() >= deadline)
            break;
        if (event.happening == ScreenWatch::Happening::nothing) {
            if (exited(pid)) {
                std::fprintf(stderr, "first_frames: %s ended before its window settled\n", argv[next + 1]);
                return 1;
            }
            continue;
        }
        if (log)
            std::fprintf(stderr, "%8.1f ms %s\n", milliseconds(started, event.when),
                         event.happening == ScreenWatch::Happening::windowMapped ? "mapped" : "drawn");
        if (event.happening == ScreenWatch::Happening::windowMapped) {
            mapped = mapped.value_or(event.when);
            continue;
        }
        // Drawing before a window is mapped is the X server's own (the root window's).
        if (!mapped)
            continue;
        if (frames.empty())
            deadline = event.when + std::chrono::milliseconds(watchMilliseconds);
        auto picture = screen.picture();
        if (!picture) {
            std::fprintf(stderr, "first_frames: %s\n", picture.error().description.c_str());
            end(pid);
            return 1;
        }
        frames.push_back({event.when, std::move(picture).value()});
    }
    if (frames.empty()) {
        std::fprintf(stderr, "first_frames: %s drew nothing on the screen\n", argv[next + 1]);
        end(pid);
        return 1;
    }

    const auto settled = screen.picture();
    const auto rss = residentKilobytes(pid);
    if (!picturePath.empty()) {
        if (const auto saved = screen.savePicture(picturePath); !saved)
            std::fprintf(stderr, "first_frames: %s\n", saved.error().description.c_str());
    }
    end(pid);
    if (!settled) {
        std::fprintf(stderr, "first_frames: %s\n", settled.error().description.c_str());
        return 1;
    }

    std::vector<BlockPicture> pictures;
    pictures.reserve(frames.size());
    for (const Frame& frame : frames)
        pictures.push_back(frame.picture);
    const auto firstPaint = firstVisibleChange(pictures, *before);
    if (!firstPaint) {
        std::fprintf(stderr, "first_frames: %s changed nothing visible on the screen\n", argv[next + 1]);
        return 1;
    }
    const std::span<const BlockPicture> painted = std::span(pictures).subspan(*firstPaint);
    const DrawingMoments moments = drawingMoments(painted, *settled);
    const auto at = [&](std::optional<std::size_t> index) {
        return index ? milliseconds(started, frames[*firstPaint + *index].when) : -1.0;
    };
    std::printf("exec_us %lld map_ms %.1f first_damage_ms %.1f first_paint_ms %.1f shown_ms %.1f drawn_ms %.1f "
                "frames %zu changing_blocks %zu rss_kb %ld\n",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::microseconds>(wallStart.time_since_epoch()).count()),
                milliseconds(started, *mapped), milliseconds(started, frames.front().when), at(0),
                at(moments.shown), at(moments.drawn), painted.size(), moments.changingBlocks, rss.value_or(-1));
    return 0;
}
