// The first scan of 2,000 desktop entries, ours against GIO's g_app_info_get_all() on
// the same tree; and a rescan of the same entries, unchanged, through the cache that
// an earlier scan filled, against the same GIO call.
//
// GIO keeps its desktop-file folders, XDG_DATA_DIRS and the current desktop for the
// rest of a process after its first call, and the launcher's scan that matters most is
// the first one at start-up. So each measured run is a fresh process: this binary
// started again with SCAN_BENCH_CHILD set, which does the one call before main() and
// reports how long the call alone took. Both sides pay the same first-use costs
// (GObject type set-up, cold heap, and GIO's own listing of every desktop-file folder,
// which its first GDesktopAppInfo triggers for us as well); neither pays for process
// start-up. The files are in the page cache for both (a warm-up run comes first).
// Next to the wall time, cpu_ms gives the processor time of the child's threads, the
// steadier figure on a busy machine.
//
// A rescan child first scans once, unmeasured, to fill its cache, as the launcher's
// start-up scan does; the measured call is the second scan. GIO's own second call in a
// process is measured the same way, for comparison.
#include "catalog/AppScanner.h"
#include "catalog/DesktopEntryReader.h"
#include "catalog/ScanCache.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>
#include <gio/gio.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int entryCount = 2000;
constexpr int noDisplayEvery = 20; // GIO's list keeps these, ours does not
constexpr const char* childVariable = "SCAN_BENCH_CHILD";

// Real entries carry many translations, which is most of what a parser reads.
std::string desktopEntry(int index)
{
    static const char* const locales[] = {"ar", "bg", "ca", "cs", "da", "de", "el", "es", "fi", "fr", "he",
                                          "hu", "it", "ja", "ko", "nl", "pl", "pt_BR", "ru", "sv", "tr",
                                          "uk", "zh_CN", "zh_TW"};
    const std::string n = std::to_string(index);
    std::string text = "[Desktop Entry]\nType=Application\nVersion=1.0\nName=Application " + n + "\n";
    for (const char* locale : locales)
        text += "Name[" + std::string(locale) + "]=Application " + n + " (" + locale + ")\n";
    text += "GenericName=Tool\nComment=Does useful thing number " + n + "\n";
    for (const char* locale : locales)
        text += "Comment[" + std::string(locale) + "]=Does useful thing number " + n + " in " + locale + "\n";
    text += "Keywords=tool;thing;number;\nExec=true --app" + n + " %U\nIcon=app" + n
        + "\nTerminal=false\nStartupNotify=true\nCategories=Utility;Development;\nMimeType=text/plain;text/x-c;\n";
    if (index % noDisplayEvery == 0)
        text += "NoDisplay=true\n";
    text += "Actions=new-window;\n\n[Desktop Action new-window]\nName=New Window\nExec=true --app" + n
        + " --new-window\n";
    return text;
}

// A user folder, two system folders and a vendor subfolder, 2,000 unique IDs in all,
// written a day ago: installed entries are long settled, and a cache does not keep what
// was modified moments ago.
struct Tree {
    TempDir folder;

    Tree()
    {
        const auto written = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
        const auto write = [written](const std::filesystem::path& path, const std::string& text) {
            std::filesystem::create_directories(path.parent_path());
            std::ofstream(path) << text;
            std::filesystem::last_write_time(path, written);
        };
        for (int i = 0; i < entryCount; ++i) {
            std::filesystem::path path;
            if (i < 200)
                path = folder / "data/applications" / ("user" + std::to_string(i) + ".desktop");
            else if (i < 300)
                path = folder / "sys2/applications" / ("local" + std::to_string(i) + ".desktop");
            else if (i < 400)
                path = folder / "sys/applications/vendor" / ("app" + std::to_string(i) + ".desktop");
            else
                path = folder / "sys/applications" / ("org.example.App" + std::to_string(i) + ".desktop");
            write(path, desktopEntry(i));
        }
        std::filesystem::create_directories(folder / "config");
    }

    std::vector<std::string> environment(const char* child) const
    {
        const std::string root = folder.str();
        const std::vector<std::string> set {
            std::string(childVariable) + "=" + child,
            "HOME=" + root,
            "XDG_DATA_HOME=" + root + "/data",
            "XDG_DATA_DIRS=" + root + "/sys:" + root + "/sys2",
            "XDG_CONFIG_HOME=" + root + "/config",
            "XDG_CONFIG_DIRS=" + root + "/config",
            "XDG_CURRENT_DESKTOP=GNOME",
        };
        std::vector<std::string> env;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string_view text(*entry);
            const bool replaced = std::any_of(set.begin(), set.end(), [&](const std::string& s) {
                return text.substr(0, text.find('=') + 1) == std::string_view(s).substr(0, s.find('=') + 1);
            });
            if (!replaced)
                env.emplace_back(text);
        }
        env.insert(env.end(), set.begin(), set.end());
        return env;
    }
};

const Tree& tree()
{
    static const Tree instance;
    return instance;
}

struct ChildResult {
    long count = -1;
    double seconds = 0;    // wall time of the call
    double cpuSeconds = 0; // processor time of the whole process during the call, all threads
};

// Starts this binary again as a child of the given kind and reads what it measured.
ChildResult runChild(const char* kind)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    const std::vector<std::string> env = tree().environment(kind);
    std::vector<char*> envp;
    for (const std::string& entry : env)
        envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    char self[] = "/proc/self/exe";
    char* argv[] = {self, nullptr};
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, self, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    ChildResult result;
    if (spawned == 0) {
        char buffer[128] = {};
        const ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer - 1);
        long long nanoseconds = 0;
        long long cpuNanoseconds = 0;
        if (got > 0 && std::sscanf(buffer, "%ld %lld %lld", &result.count, &nanoseconds, &cpuNanoseconds) == 3) {
            result.seconds = static_cast<double>(nanoseconds) / 1e9;
            result.cpuSeconds = static_cast<double>(cpuNanoseconds) / 1e9;
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            result.count = -1;
    }
    ::close(pipeEnds[0]);
    return result;
}

void runAsChild(benchmark::State& state, const char* kind, long expectedCount)
{
    runChild(kind); // warm-up: the tree is in the page cache afterwards
    double cpuSeconds = 0;
    for (auto _ : state) {
        const ChildResult result = runChild(kind);
        if (result.count != expectedCount) {
            const std::string message = std::string("the child process found ") + std::to_string(result.count)
                + " applications, not " + std::to_string(expectedCount);
            state.SkipWithError(message.c_str());
            break;
        }
        state.SetIterationTime(result.seconds);
        cpuSeconds += result.cpuSeconds;
    }
    state.counters["apps"] = static_cast<double>(expectedCount);
    state.counters["cpu_ms"] = benchmark::Counter(cpuSeconds * 1e3, benchmark::Counter::kAvgIterations);
}

void BM_FirstScanOurs(benchmark::State& state)
{
    runAsChild(state, "ours", entryCount - entryCount / noDisplayEvery);
}
BENCHMARK(BM_FirstScanOurs)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3);

void BM_FirstScanGio(benchmark::State& state)
{
    runAsChild(state, "gio", entryCount);
}
BENCHMARK(BM_FirstScanGio)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3);

// The launcher's own first scan, which fills the cache for later ones.
void BM_FirstScanOursFillingCache(benchmark::State& state)
{
    runAsChild(state, "fill", entryCount - entryCount / noDisplayEvery);
}
BENCHMARK(BM_FirstScanOursFillingCache)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3);

// Set against BM_FirstScanGio: the launcher rescans on every show.
void BM_RescanOursCached(benchmark::State& state)
{
    runAsChild(state, "rescan", entryCount - entryCount / noDisplayEvery);
}
BENCHMARK(BM_RescanOursCached)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3);

void BM_RescanGio(benchmark::State& state)
{
    runAsChild(state, "gio-rescan", entryCount);
}
BENCHMARK(BM_RescanGio)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3);

std::vector<std::string> treeRoots()
{
    const std::string root = tree().folder.str();
    return {root + "/data/applications", root + "/sys/applications", root + "/sys2/applications"};
}

// Later scans in one process, as on every show of the launcher.
void BM_RepeatedScanOurs(benchmark::State& state)
{
    const std::vector<std::string> roots = treeRoots();
    const DesktopEntryReader reader;
    for (auto _ : state)
        benchmark::DoNotOptimize(AppScanner::scan(roots, reader));
}
BENCHMARK(BM_RepeatedScanOurs)->Unit(benchmark::kMillisecond);

// The same through a warm cache; cache_kb is what the cache holds on the heap.
void BM_RepeatedScanOursCached(benchmark::State& state)
{
    const std::vector<std::string> roots = treeRoots();
    const DesktopEntryReader reader;
    AppScanner::scan(roots, reader); // GLib's and GIO's one-time allocations, outside the count
    const std::size_t heapBefore = ::mallinfo2().uordblks;
    ScanCache cache;
    AppScanner::scan(roots, reader, &cache);
    const std::size_t heapAfter = ::mallinfo2().uordblks;
    for (auto _ : state)
        benchmark::DoNotOptimize(AppScanner::scan(roots, reader, &cache));
    state.counters["cache_kb"] = static_cast<double>(heapAfter - heapBefore) / 1024.0;
    state.counters["kept"] = static_cast<double>(cache.size());
}
BENCHMARK(BM_RepeatedScanOursCached)->Unit(benchmark::kMillisecond);

long gioCall()
{
    GList* all = g_app_info_get_all();
    const long count = static_cast<long>(g_list_length(all));
    g_list_free_full(all, g_object_unref);
    return count;
}

// In a child: the one measured call, before main() and before anything else touched GIO
// except the unmeasured first call of a rescan.
long measuredCall(std::string_view kind, ScanCache& cache)
{
    if (kind == "gio" || kind == "gio-rescan")
        return gioCall();
    const std::vector<std::string> roots = AppScanner::searchRoots(ScanMode::normal);
    return static_cast<long>(AppScanner::scan(roots, DesktopEntryReader {}, kind == "ours" ? nullptr : &cache).size());
}

void prepareCall(std::string_view kind, ScanCache& cache)
{
    if (kind == "rescan")
        AppScanner::scan(AppScanner::searchRoots(ScanMode::normal), DesktopEntryReader {}, &cache);
    else if (kind == "gio-rescan")
        gioCall();
}

[[maybe_unused]] const bool childDone = [] {
    const char* kind = std::getenv(childVariable);
    if (kind == nullptr)
        return false;
    const auto processorTime = [] {
        timespec now {};
        ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return static_cast<long long>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
    };
    ScanCache cache;
    prepareCall(kind, cache);
    const long long cpuStart = processorTime();
    const auto start = std::chrono::steady_clock::now();
    const long count = measuredCall(kind, cache);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    const long long cpu = processorTime() - cpuStart;
    std::printf("%ld %lld %lld\n", count, static_cast<long long>(std::chrono::nanoseconds(elapsed).count()), cpu);
    std::fflush(stdout);
    std::_Exit(0);
}();

} // namespace
