// Crash safety of the layout file, measured: a process that keeps saving one of two
// large layouts in turn is killed with SIGKILL at random moments, and after every kill
// the layout file must hold one of the two layouts whole, with at most the one
// temporary file that the interrupted write left behind.
//
// With "queued", the process saves as the launcher does: it hands each layout, and the
// memory of vanished applications after it, to the background writer without waiting,
// faster than the disk takes them, so that every kill finds a queue. Both files must
// then hold one of their two versions whole.
//
//   layout_save_child trials N [ITEMS]   run N kills in a temporary folder on layouts of
//                                        ITEMS items (5,000); exit 0 when all held
//   layout_save_child queued N [ITEMS]   the same, saving through the background writer
//   layout_save_child save DIR           save the two layouts in turn until killed
//
// The saving processes are forked from the trial runner, so that they start saving at
// once instead of spending each trial building the layouts.

#include "catalog/AtomicFile.h"
#include "catalog/BackgroundWriter.h"
#include "catalog/LayoutStore.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <thread>
#include <vector>
#include <unistd.h>

namespace {

// About 400 kB, twenty times the largest layout anyone keeps: writes long enough for
// many kills to cut one short, and 300 trials within a minute on a busy two-core machine.
constexpr int defaultItemCount = 5000;

// Two layouts of the same size that differ everywhere, so that any mix of the two, or
// any cut, is neither.
Layout makeLayout(bool second, int itemCount)
{
    Layout items;
    items.reserve(itemCount);
    for (int i = 0; i < itemCount; ++i) {
        const int n = second ? itemCount - 1 - i : i;
        const std::string path = "/usr/share/applications/org.example.application-" + std::to_string(n) + ".desktop";
        if (i % 50 == 0) {
            Uuid id;
            id.bytes[0] = second ? 0xB0 : 0xA0;
            id.bytes[12] = static_cast<std::uint8_t>(n >> 8);
            id.bytes[13] = static_cast<std::uint8_t>(n);
            items.push_back(LaunchItem::folder({id, second ? "Second" : "First", {path, path + ".member"}}));
        } else {
            items.push_back(LaunchItem::app(path));
        }
    }
    return items;
}

// Two memories of vanished applications that differ everywhere.
LayoutReconciler::MissingApps makeMemory(bool second)
{
    LayoutReconciler::MissingApps memory;
    for (int i = 0; i < 200; ++i) {
        const std::string path = "/opt/gone/" + std::string(second ? "second-" : "first-") + std::to_string(i) + ".desktop";
        memory[path] = {std::nullopt, second ? 200 - i : i, Timestamp {}};
    }
    return memory;
}

LayoutStore storeIn(const std::string& folder, FileWriter* writer = nullptr)
{
    return LayoutStore({
        .supportDirectory = folder,
        .log = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); },
        .writer = writer,
    });
}

[[noreturn]] void saveForever(const std::string& folder, const Layout (&layouts)[2], int first)
{
    LayoutStore store = storeIn(folder);
    for (int i = first;; i ^= 1) {
        if (!store.saveAndWait(layouts[i]))
            _exit(1);
    }
}

// Hands the saves over as the launcher does, a little faster than they are written.
[[noreturn]] void handOverForever(const std::string& folder, const Layout (&layouts)[2],
                                  const LayoutReconciler::MissingApps (&memories)[2], int first)
{
    BackgroundWriter writer({});
    LayoutStore store = storeIn(folder, &writer);
    for (int i = first;; i ^= 1) {
        store.save(layouts[i], {});
        store.saveMissingApps(memories[i], {});
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// From fork to exit of a process that saves one layout, in microseconds: the median
// of three.
std::optional<long long> timeOneSave(const std::string& folder, const Layout& layout)
{
    std::vector<long long> times;
    for (int run = 0; run < 3; ++run) {
        const auto start = std::chrono::steady_clock::now();
        const pid_t child = fork();
        if (child < 0)
            return std::nullopt;
        if (child == 0)
            _exit(storeIn(folder).saveAndWait(layout) ? 0 : 1);
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return std::nullopt;
        const auto elapsed = std::chrono::steady_clock::now() - start;
        times.push_back(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count());
    }
    std::sort(times.begin(), times.end());
    return times[1];
}

struct Tally {
    int unchanged = 0;   // killed before the new layout replaced the old one
    int replaced = 0;    // killed after
    int interrupted = 0; // kills after which a temporary was found: a write was cut short
};

// The whole versions each file may hold after a kill.
struct Expected {
    std::string layouts[2];
    std::optional<std::array<std::string, 2>> memories; // when the memory is saved too
};

// Which of its two versions the file named `name` holds, or nothing when neither whole.
std::optional<int> versionOf(const std::string& folder, const std::string& name, const std::string (&versions)[2])
{
    const auto bytes = atomic_file::read(folder + "/" + name);
    for (int i = 0; i < 2; ++i) {
        if (bytes == versions[i])
            return i;
    }
    std::printf("%s holds neither version (%zu bytes)\n", name.c_str(), bytes ? bytes->size() : 0);
    return std::nullopt;
}

// Which layout one kill left in the folder, or nothing when a file is not whole.
std::optional<int> inspect(const std::string& folder, const Expected& expected, int& temporaries)
{
    temporaries = 0;
    int memoryTemporaries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (atomic_file::isTemporaryOf(name, "layout.json")) {
            ++temporaries;
        } else if (expected.memories && atomic_file::isTemporaryOf(name, "missing-apps.json")) {
            ++memoryTemporaries;
        } else if (name != "layout.json" && !(expected.memories && name == "missing-apps.json")) {
            std::printf("unexpected file %s\n", name.c_str());
            return std::nullopt;
        }
    }
    if (temporaries > 1 || memoryTemporaries > 1) {
        std::printf("%d temporary files piled up\n", temporaries + memoryTemporaries);
        return std::nullopt;
    }
    if (expected.memories) {
        const std::string memories[2] = {(*expected.memories)[0], (*expected.memories)[1]};
        if (!versionOf(folder, "missing-apps.json", memories))
            return std::nullopt;
    }
    return versionOf(folder, "layout.json", expected.layouts);
}

int runTrials(int trials, int itemCount, const std::string& folder, bool queued)
{
    const Layout layouts[2] = {makeLayout(false, itemCount), makeLayout(true, itemCount)};
    const LayoutReconciler::MissingApps memories[2] = {makeMemory(false), makeMemory(true)};

    // The bytes a whole save of each layout leaves, checked once to read back through
    // the program's own loading; after that, comparing bytes is exact and fast.
    Expected expected;
    if (queued)
        expected.memories.emplace();
    for (int i = 0; i < 2; ++i) {
        LayoutStore store = storeIn(folder);
        if (!store.saveAndWait(layouts[i]) || store.loadLayout() != layouts[i]) {
            std::printf("a plain save of layout %d does not load back\n", i + 1);
            return 1;
        }
        expected.layouts[i] = atomic_file::read(folder + "/layout.json").value_or("");
        if (queued) {
            if (!store.saveMissingAppsAndWait(memories[i]) || store.loadMissingApps() != memories[i]) {
                std::printf("a plain save of memory %d does not load back\n", i + 1);
                return 1;
            }
            (*expected.memories)[i] = atomic_file::read(folder + "/missing-apps.json").value_or("");
        }
    }

    // Every saving process starts with the layout that the file does not hold, so that
    // each finished save changes the file. Kills land anywhere from the fork to a little
    // after the first save ends.
    const auto saveTime = timeOneSave(folder, layouts[0]);
    if (!saveTime) {
        std::printf("a saving process failed\n");
        return 1;
    }
    // On a busy machine one measurement can be far off, and the load changes: the span
    // follows, so that about a quarter of the kills come after the first save finished
    // (each such kill shrinks it by 3 %, each earlier one widens it by 1 %).
    double span = static_cast<double>(*saveTime) * 4 / 3;
    std::mt19937 random(std::random_device {}());
    Tally tally;
    int held = 0; // the last calibration save wrote the first layout
    for (int trial = 1; trial <= trials; ++trial) {
        const pid_t child = fork();
        if (child < 0) {
            std::perror("fork");
            return 1;
        }
        if (child == 0) {
            if (queued)
                handOverForever(folder, layouts, memories, 1 - held);
            saveForever(folder, layouts, 1 - held);
        }
        std::uniform_int_distribution<long long> delay(0, static_cast<long long>(span));
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFSIGNALED(status)) {
            std::printf("trial %d: the saving process stopped by itself\n", trial);
            return 1;
        }
        int temporaries = 0;
        const auto found = inspect(folder, expected, temporaries);
        if (!found) {
            std::printf("trial %d failed\n", trial);
            return 1;
        }
        tally.interrupted += temporaries;
        if (*found == held) {
            ++tally.unchanged;
            span *= 1.01;
        } else {
            ++tally.replaced;
            span *= 0.97;
        }
        held = *found;
    }

    // The file the last kill left, read the way the program reads it.
    const Layout last = storeIn(folder).loadLayout();
    if (last != layouts[0] && last != layouts[1]) {
        std::printf("the last layout does not load\n");
        return 1;
    }
    std::printf("%s%d items, %d kills (lately up to %lld ms after the fork; one save took %lld ms): "
                "%d left the old layout, %d the new one, %d found an interrupted write's temporary file; "
                "never a partial layout\n",
                queued ? "through the background writer, with the memory: " : "", itemCount, trials,
                static_cast<long long>(span) / 1000, *saveTime / 1000, tally.unchanged,
                tally.replaced, tally.interrupted);
    // Kills that never hit a write, or saves that never finished, would prove nothing.
    return tally.interrupted > 0 && tally.unchanged > 0 && tally.replaced > 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string_view command = argc > 1 ? argv[1] : "";
    if ((command == "trials" || command == "queued") && (argc == 3 || argc == 4)) {
        std::string folder = (std::filesystem::temp_directory_path() / "tilewarden-crash-XXXXXX").string();
        if (mkdtemp(folder.data()) == nullptr) {
            std::perror("mkdtemp");
            return 1;
        }
        const int items = argc == 4 ? std::stoi(argv[3]) : defaultItemCount;
        const int result = runTrials(std::stoi(argv[2]), items, folder, command == "queued");
        std::filesystem::remove_all(folder);
        return result;
    }
    if (command == "save" && argc == 3) {
        const Layout layouts[2] = {makeLayout(false, defaultItemCount), makeLayout(true, defaultItemCount)};
        saveForever(argv[2], layouts, 0);
    }
    std::fprintf(stderr, "usage: %s trials N [ITEMS] | save DIR\n", argv[0]);
    return 2;
}
