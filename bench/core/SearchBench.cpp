// Keystroke to results over 10,000 applications, and laying out a 9 × 6 page.
#include "catalog/BackgroundRunner.h"
#include "catalog/LayoutStore.h"
#include "catalog/MemoryPreferencesStore.h"
#include "localization/L.h"
#include "model/LauncherModel.h"
#include "support/TempDir.h"
#include "support/VirtualMainQueue.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <span>

namespace {

// Runs the scan and its completion on the calling thread before runScan returns, so no worker
// thread shares the processor with the measured code.
class InlineRunner final : public BackgroundRunner {
public:
    void runScan(Scan scan, Completion completion) override { completion(scan()); }
};

// Builds names from two random words and the index, as in "Note Mail 17". With 20 words, about one
// name in ten has a given word in either place, some 975 of 10,000 for "Note", while the index
// keeps every name and path unique.
std::vector<AppInfo> syntheticApps(int count)
{
    static const char* const words[] = {"Note", "Key", "Photo", "Mail", "Calendar", "Music", "Video", "Text",
                                         "Code", "Studio", "Office", "Viewer", "Editor", "Player", "Terminal",
                                         "Files", "Maps", "Chat", "Weather", "Clock"};
    // What desktop entries give as generic names and keywords, so that every entry
    // carries as many search words as a well-described application does.
    static const char* const kinds[] = {"Web Browser", "Text Editor", "Terminal Emulator", "Image Viewer",
                                        "Media Player", "File Manager", "Office Suite", "Mail Client",
                                        "Calculator", "Archive Manager"};
    static const char* const keywords[] = {"internet", "www", "text", "plaintext", "shell", "prompt", "command",
                                           "picture", "photo", "audio", "video", "folder", "disk", "document",
                                           "spreadsheet", "email", "arithmetic", "zip", "development", "game"};
    // The fixed seed gives repeated runs of one build the same list, so their figures can be
    // compared.
    std::mt19937 random(42);
    std::vector<AppInfo> apps;
    apps.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        std::string name = std::string(words[random() % 20]) + " " + words[random() % 20] + " " + std::to_string(i);
        AppInfo app {"/usr/share/applications/app" + std::to_string(i) + ".desktop", name, std::nullopt};
        app.genericName = kinds[random() % 10];
        for (int k = 0; k < 4; ++k)
            app.keywords.emplace_back(keywords[random() % 20]);
        app.program = "app-" + std::string(words[random() % 20]) + "-" + std::to_string(i);
        apps.push_back(std::move(app));
    }
    return apps;
}

// Member order matters: destruction runs in reverse, so the model goes first, while the store,
// runner, preferences, queue and folder it was given still exist.
struct Bench {
    TempDir folder;
    VirtualMainQueue queue;
    MemoryPreferencesStore preferences;
    InlineRunner runner;
    std::unique_ptr<LayoutStore> store;
    std::unique_ptr<LauncherModel> model;

    explicit Bench(int appCount)
    {
        L::setLanguage(AppLanguage::en);
        LayoutStore::Options options;
        options.supportDirectory = folder.str();
        // Swallows the store's messages, so that writing them costs nothing in a measurement.
        options.log = [](const std::string&) { };
        store = std::make_unique<LayoutStore>(std::move(options));
        auto apps = syntheticApps(appCount);
        // The scan lambda holds its own copy of the list and returns a fresh copy on each call, so
        // it outlives the constructor's local variable. One queue object serves as both main queue
        // and clock.
        model = std::make_unique<LauncherModel>(LauncherModelEnvironment {
            .mainQueue = queue,
            .clock = queue,
            .preferences = preferences,
            .backgroundRunner = runner,
            .layoutStore = *store,
            .scan = [apps] { return apps; },
            .syncIcons = {},
            .homeFolder = [] { return std::string("/home/nobody"); },
        });
        // A fixed size, so that the layout does not depend on the display of the machine that runs
        // the benchmark.
        model->setSize({1920, 1080});
    }
};

// Queries the cache has not seen, typed in turn: each keystroke's full cost, from the
// text change to the displayed items. Reports the 99th percentile of single
// keystrokes as p99_us.
void measureKeystrokes(benchmark::State& state, std::span<const char* const> queries)
{
    Bench bench(10'000);
    bench.model->setSearchText("warmup"); // builds the folded-name index once
    benchmark::DoNotOptimize(bench.model->displayedItems().size());
    std::vector<double> samples;
    std::size_t i = 0;
    for (auto _ : state) {
        // The library reports a mean over the whole loop, so percentiles need each pass timed on
        // its own.
        const auto start = std::chrono::steady_clock::now();
        bench.model->setSearchText(queries[i++ % queries.size()]);
        benchmark::DoNotOptimize(bench.model->displayedItems().size());
        // The clock is read before push_back runs, so a growing vector does not count in the
        // sample, though it does count in the library's own loop time.
        samples.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(samples.begin(), samples.end());
    state.counters["p50_us"] = samples[samples.size() / 2];
    // Integer division picks the index in the sorted samples: 1,000 samples give index 990. With
    // 100 or fewer it is the last one, the slowest keystroke. The index stays below the size as
    // long as the loop ran once.
    state.counters["p99_us"] = samples[samples.size() * 99 / 100];
}

void BM_SearchFreshQuery(benchmark::State& state)
{
    // Words grow letter by letter, as they are typed, from broad one-letter queries to narrow ones
    // with a space and a digit.
    static const char* const queries[] = {"n", "no", "not", "note", "e", "ed", "edi", "edit", "o 1", "studio 9", "a"};
    measureKeystrokes(state, queries);
}
BENCHMARK(BM_SearchFreshQuery)->Unit(benchmark::kMicrosecond);

// Misspelt names, which only the typo-tolerant pass finds, over every name.
void BM_SearchMisspeltQuery(benchmark::State& state)
{
    // Mostly swapped or dropped letters of words in the synthetic names; "xqzj" resembles none of
    // them and stands for a search with nothing to find.
    static const char* const queries[] = {"ntoe", "ntoes", "calednar", "wether", "temrinal", "photo viewr",
                                          "studoi 9", "xqzj", "plyaer", "editro 12"};
    measureKeystrokes(state, queries);
}
BENCHMARK(BM_SearchMisspeltQuery)->Unit(benchmark::kMicrosecond);

// The text is set once, before the loop, so each pass measures only reading the displayed items
// again for an unchanged query.
void BM_SearchCachedQuery(benchmark::State& state)
{
    Bench bench(10'000);
    bench.model->setSearchText("note");
    benchmark::DoNotOptimize(bench.model->displayedItems().size());
    for (auto _ : state)
        benchmark::DoNotOptimize(bench.model->displayedItems().size());
}
BENCHMARK(BM_SearchCachedQuery)->Unit(benchmark::kMicrosecond);

void BM_VisibleEntriesNineBySix(benchmark::State& state)
{
    // At 9 × 6 = 54 places a page, 500 single applications fill nine pages and part of a tenth,
    // enough for a full page 1.
    Bench bench(500);
    bench.model->setGrid(9, 6);
    bench.model->setPage(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(bench.model->visibleEntries(bench.model->displayedItems()));
}
BENCHMARK(BM_VisibleEntriesNineBySix)->Unit(benchmark::kMicrosecond);

} // namespace
