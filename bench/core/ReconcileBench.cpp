#include "catalog/LayoutReconciler.h"
#include "catalog/NameCollation.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int appCount = 10'000;
constexpr int goneCount = 300;  // saved, no longer installed
constexpr int newCount = 300;   // installed, not yet in the layout
constexpr int movedCount = 100; // installed under another folder, same file name
constexpr int folderCount = 150;
constexpr int membersPerFolder = 8;

// Names like people's applications: mixed case, numbers, a few accents.
std::string appName(int i)
{
    static const char* const stems[] = {"Mail", "calendar", "Office Writer", "Caf\xC3\xA9 Player", "Terminal",
                                        "zeal", "\xC3\x89" "diteur", "Games", "Photo", "browser"};
    return std::string(stems[i % 10]) + " " + std::to_string(i);
}

std::string desktopPath(const char* folder, int i)
{
    return std::string(folder) + "org.example." + appName(i) + ".desktop";
}

struct Workload {
    Layout saved;
    std::vector<AppInfo> installed;
};

// A long-used layout: folders first, then pages of single apps. The scan
// returns the same applications in another order, some gone, some new and
// some moved to the user's own applications folder.
Workload makeWorkload()
{
    Workload work;
    int next = 0;
    for (int f = 0; f < folderCount; ++f) {
        Folder folder {Uuid::random(), "Folder " + std::to_string(f), {}};
        for (int m = 0; m < membersPerFolder; ++m)
            folder.apps.push_back(desktopPath("/usr/share/applications/", next++));
        work.saved.push_back(LaunchItem::folder(std::move(folder)));
    }
    while (next < appCount)
        work.saved.push_back(LaunchItem::app(desktopPath("/usr/share/applications/", next++)));

    std::mt19937 random(42);
    std::vector<int> kept(appCount);
    for (int i = 0; i < appCount; ++i)
        kept[i] = i;
    std::shuffle(kept.begin(), kept.end(), random);
    kept.resize(appCount - goneCount);
    for (int k = 0; k < static_cast<int>(kept.size()); ++k) {
        const int i = kept[k];
        const char* folder = k < movedCount ? "/home/u/.local/share/applications/" : "/usr/share/applications/";
        work.installed.push_back({desktopPath(folder, i), appName(i), std::nullopt});
    }
    for (int i = appCount; i < appCount + newCount; ++i)
        work.installed.push_back({desktopPath("/usr/local/share/applications/", i), appName(i), std::nullopt});
    std::shuffle(work.installed.begin(), work.installed.end(), random);
    return work;
}

// B9: the reconcile that follows every scan.
void reconcileAfterScan(benchmark::State& state)
{
    name_collation::setCollationLocale("en");
    const Workload work = makeWorkload();
    for (auto _ : state) {
        Layout result = LayoutReconciler::reconcile(work.saved, work.installed, std::nullopt);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(reconcileAfterScan)->Unit(benchmark::kMillisecond);

// The first run: nothing saved, every application sorted by name.
void reconcileFirstRun(benchmark::State& state)
{
    name_collation::setCollationLocale("en");
    const Workload work = makeWorkload();
    for (auto _ : state) {
        Layout result = LayoutReconciler::reconcile({}, work.installed, std::nullopt);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(reconcileFirstRun)->Unit(benchmark::kMillisecond);

// The memory step that runs right after the reconcile of a scan.
void restoreAfterScan(benchmark::State& state)
{
    name_collation::setCollationLocale("en");
    const Workload work = makeWorkload();
    const Layout next = LayoutReconciler::reconcile(work.saved, work.installed, std::nullopt);
    const Timestamp now = std::chrono::system_clock::now();
    for (auto _ : state) {
        auto result = LayoutReconciler::restoreReturning(work.saved, next, {}, now);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(restoreAfterScan)->Unit(benchmark::kMillisecond);

} // namespace
