// (B6) Painting one 7 × 5 page with real theme icons at 1920 × 1080 and 3840 × 2160;
// (B7) frame times while a page slides and while a drag reorders the page, at 1080p, and
// around a drop whose save meets a slow disk.
//
// B6 paints the whole window into an image. B7 runs the real path of a frame: pointer
// event, model, view update, repaint of the changed region into the window's backing
// store and its flush to the screen. Animation time is stepped at 60 frames a second.
#include "catalog/BackgroundRunner.h"
#include "catalog/BackgroundWriter.h"
#include "catalog/IconCache.h"
#include "catalog/LayoutFiles.h"
#include "catalog/LayoutStore.h"
#include "catalog/MemoryPreferencesStore.h"
#include "localization/L.h"
#include "model/LauncherModel.h"
#include "platform/qt/DesktopIcons.h"
#include "platform/qt/MainThreadPost.h"
#include "support/TempDir.h"
#include "support/VirtualMainQueue.h"
#include "views/BackgroundLayer.h"
#include "views/LauncherRootView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <time.h>
#include <memory>
#include <vector>

namespace {

class InlineRunner final : public BackgroundRunner {
public:
    void runScan(Scan scan, Completion completion) override { completion(scan()); }
};

// Full-colour pictures of the icon theme, as applications would name them.
constexpr const char* themeIcons[] = {
    "user-home", "computer", "drive-harddisk", "printer", "scanner", "camera-web", "input-gaming",
    "audio-headphones", "video-x-generic", "image-x-generic", "font-x-generic", "x-office-document",
    "x-office-spreadsheet", "x-office-presentation", "x-office-drawing", "x-office-address-book",
    "text-x-generic", "text-x-script", "network-server", "network-workgroup", "video-display", "phone",
    "package-x-generic", "input-keyboard", "input-mouse", "input-tablet", "audio-headset", "audio-microphone",
    "drive-optical", "ebook-reader", "folder-download", "user-desktop", "user-bookmarks", "utilities-terminal",
    "accessories-calculator", "web-browser", "avatar-default", "application-x-firmware", "application-x-addon",
    "media-flash"};

// Counts the paint events of the grid layer, to show that frames really repaint.
class PaintCounter final : public QObject {
public:
    explicit PaintCounter(double& count) : m_count(count) { }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++m_count;
        return false;
    }

private:
    double& m_count;
};

struct Launcher {
    TempDir folder;
    VirtualMainQueue queue;
    MemoryPreferencesStore preferences;
    InlineRunner runner;
    std::unique_ptr<LayoutStore> store;
    std::vector<AppInfo> apps;
    std::unique_ptr<LauncherModel> model;
    std::unique_ptr<LauncherRootView> view;
    double clock = 10;
    double paints = 0;
    PaintCounter counter {paints};

    // `writer` writes the layout files when given; else they are written at once with
    // `writeFile`, or atomic_file::write.
    Launcher(int appCount, QSize size, FileWriter* writer = nullptr,
             std::function<atomic_file::WriteResult(const std::string&, std::string_view)> writeFile = {})
    {
        L::setLanguage(AppLanguage::en);
        preferences.setBoolean("languageStepShown", true);
        LayoutStore::Options options;
        options.supportDirectory = (folder / "support").string();
        options.log = [](const std::string&) { };
        options.writer = writer;
        options.writeFile = std::move(writeFile);
        store = std::make_unique<LayoutStore>(std::move(options));
        std::filesystem::create_directories(folder / "applications");
        for (int i = 0; i < appCount; ++i) {
            const std::string name = "Application " + std::to_string(100 + i);
            const auto path = folder / "applications" / (name + ".desktop");
            std::ofstream(path) << "[Desktop Entry]\nType=Application\nName=" << name << "\nExec=true\nIcon="
                                << themeIcons[static_cast<std::size_t>(i) % std::size(themeIcons)] << "\n";
            apps.push_back({path.string(), name, std::nullopt});
        }
        IconCache<QIcon>::shared().removeImages();
        model = std::make_unique<LauncherModel>(LauncherModelEnvironment {
            .mainQueue = queue,
            .clock = queue,
            .preferences = preferences,
            .backgroundRunner = runner,
            .layoutStore = *store,
            .scan = [this] { return apps; },
            .syncIcons = [](const std::vector<AppInfo>& scan) { IconCache<QIcon>::shared().sync(scan); },
            .homeFolder = [this] { return folder.str(); },
        });
        view = std::make_unique<LauncherRootView>(*model, preferences);
        view->animations().setClock([this] { return clock; });
        view->resize(size);
        view->show();
        view->findChild<QWidget*>(QStringLiteral("gridLayer"))->installEventFilter(&counter);
        model->setPresented(true);
        settle();
    }

    void settle()
    {
        QCoreApplication::processEvents();
        clock += 30;
        view->animations().tick();
        // Idle turns of the event loop, in which the pictures of further pages are made.
        for (int i = 0; i < 200; ++i)
            QCoreApplication::processEvents();
    }

    // One frame 1/60 s later: the model's clock, the animation clock, then the event
    // loop's turn in which the window repaints what changed into its backing store and
    // hands it to the (offscreen) screen, and pictures of further pages are made ahead.
    void frame()
    {
        queue.advance(1.0 / 60);
        clock += 1.0 / 60;
        view->animations().tick();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        QCoreApplication::processEvents();
    }

    void mouse(QEvent::Type type, QPointF at)
    {
        QWidget* grid = view->findChild<QWidget*>(QStringLiteral("gridLayer"));
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, grid->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(grid, &event);
    }

    QPointF iconCenter(long long slot) const
    {
        const GridMetrics metrics = model->metrics();
        const Point cell = metrics.cellCenter(slot);
        return {cell.x, cell.y - metrics.iconCenterOffset()};
    }
};

QImage canvas(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    return image;
}

// B6: the whole window with one full page of tiles.
void paintPage(benchmark::State& state)
{
    const QSize size(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    Launcher launcher(35, size);
    QImage target = canvas(size);
    for (auto _ : state) {
        QPainter painter(&target);
        launcher.view->render(&painter);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(paintPage)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });

// B6, the grid layer alone: the tiles without the background beneath them.
void paintTilesOnly(benchmark::State& state)
{
    const QSize size(1920, 1080);
    Launcher launcher(35, size);
    QImage target = canvas(size);
    QWidget* grid = launcher.view->findChild<QWidget*>(QStringLiteral("gridLayer"));
    for (auto _ : state) {
        QPainter painter(&target);
        grid->render(&painter, {}, {}, QWidget::RenderFlags());
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(paintTilesOnly)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// Wall time and the main thread's own processor time of each frame: on a busy machine
// the wall time also counts the moments other processes had the processor.
struct FrameTimes {
    std::vector<double> wall;
    std::vector<double> cpu;

    void measure(const std::function<void()>& frame)
    {
        timespec before {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &before);
        QElapsedTimer timer;
        timer.start();
        frame();
        wall.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        timespec after {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &after);
        cpu.push_back(static_cast<double>(after.tv_sec - before.tv_sec) * 1e3
                      + static_cast<double>(after.tv_nsec - before.tv_nsec) / 1e6);
    }
};

void report(benchmark::State& state, std::vector<double> frames, const std::string& prefix)
{
    std::sort(frames.begin(), frames.end());
    state.counters[prefix + "median_ms"] = frames[frames.size() / 2];
    state.counters[prefix + "p95_ms"] = frames[frames.size() * 95 / 100];
    state.counters[prefix + "max_ms"] = frames.back();
    state.counters[prefix + "over_16.7ms"] =
        static_cast<double>(std::count_if(frames.begin(), frames.end(), [](double f) { return f > 16.7; }));
}

// Once per showing: blurring the grabbed desktop and laying the theme over it.
void prepareBackdrop(benchmark::State& state)
{
    BackgroundLayer layer;
    layer.resize(1920, 1080);
    QImage desktop(1920, 1080, QImage::Format_RGB32);
    QPainter painter(&desktop);
    painter.fillRect(desktop.rect(), QLinearGradient(0, 0, 1920, 1080));
    painter.fillRect(QRect(200, 200, 800, 500), Qt::white);
    painter.end();
    layer.composite(); // the theme's layers, made once per size
    for (auto _ : state) {
        layer.setBackdrop(desktop, false);
        benchmark::DoNotOptimize(layer.composite().cacheKey());
    }
}
BENCHMARK(prepareBackdrop)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void reportFrames(benchmark::State& state, const FrameTimes& frames)
{
    state.counters["frames"] = static_cast<double>(frames.wall.size());
    report(state, frames.wall, "wall_");
    report(state, frames.cpu, "cpu_");
}

// B7: turning to the next page and back, each a spring of 0.42 s, frame by frame.
void pageSlideFrames(benchmark::State& state)
{
    const QSize size(1920, 1080);
    Launcher launcher(105, size);
    FrameTimes frames;
    for (auto _ : state) {
        for (const long long page : {1LL, 2LL, 1LL, 0LL}) {
            launcher.model->goToPage(page);
            for (int i = 0; i < 45; ++i)
                frames.measure([&] { launcher.frame(); });
        }
    }
    reportFrames(state, frames);
    state.counters["paints"] = launcher.paints;
}
BENCHMARK(pageSlideFrames)->Unit(benchmark::kMillisecond)->Iterations(3);

// B7: a drag across the first row, resting on each tile long enough to reorder the page;
// every frame includes the pointer event reaching the model.
void dragReorderFrames(benchmark::State& state)
{
    const QSize size(1920, 1080);
    Launcher launcher(70, size);
    FrameTimes frames;
    for (auto _ : state) {
        const QPointF start = launcher.iconCenter(0);
        launcher.mouse(QEvent::MouseButtonPress, start);
        QPointF at = start;
        for (long long slot = 1; slot < 7; ++slot) {
            // Between icons, so the dwell moves rather than merges.
            const QPointF goal = launcher.iconCenter(slot) + QPointF(85, 0);
            for (int i = 1; i <= 40; ++i) {
                const QPointF next = i <= 20 ? at + (goal - at) * (i / 20.0) : goal;
                frames.measure([&] {
                    launcher.mouse(QEvent::MouseMove, next);
                    launcher.frame();
                });
            }
            at = goal;
        }
        frames.measure([&] {
            launcher.mouse(QEvent::MouseButtonRelease, at);
            launcher.frame();
        });
        for (int i = 0; i < 30; ++i)
            frames.measure([&] { launcher.frame(); });
    }
    reportFrames(state, frames);
    state.counters["paints"] = launcher.paints;
}
BENCHMARK(dragReorderFrames)->Unit(benchmark::kMillisecond)->Iterations(3);

// B7: a drag that moves the first tile three places and drops it, with 2,000 items, on a
// disk that takes 200 ms for each of the save's two fsyncs (the file and its folder); the
// frames from the drop on. The layout is written at once on the main thread (argument 0),
// or handed to the background writer (argument 1).
void dropSaveFrames(benchmark::State& state)
{
    const auto slowDisk = [](const std::string& path, std::string_view bytes) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2 * 200));
        return atomic_file::write(path, bytes);
    };
    MainThreadPost toEventLoop;
    toEventLoop.attach(QCoreApplication::instance());
    BackgroundWriter writer({.post = toEventLoop.function(), .write = slowDisk, .remove = {}});
    const bool inBackground = state.range(0) == 1;
    Launcher launcher(2000, QSize(1920, 1080), inBackground ? &writer : nullptr, slowDisk);
    (void)writer.settle(std::chrono::seconds(30));
    FrameTimes frames;
    for (auto _ : state) {
        const QPointF start = launcher.iconCenter(0);
        launcher.mouse(QEvent::MouseButtonPress, start);
        const QPointF goal = launcher.iconCenter(3) + QPointF(85, 0);
        for (int i = 1; i <= 40; ++i) {
            launcher.mouse(QEvent::MouseMove, i <= 20 ? start + (goal - start) * (i / 20.0) : goal);
            launcher.frame();
        }
        frames.measure([&] {
            launcher.mouse(QEvent::MouseButtonRelease, goal);
            launcher.frame();
        });
        for (int i = 0; i < 40; ++i)
            frames.measure([&] { launcher.frame(); });
        state.PauseTiming();
        (void)writer.settle(std::chrono::seconds(30));
        state.ResumeTiming();
    }
    reportFrames(state, frames);
    // What a save still costs the main thread: turning the layout into bytes.
    std::vector<double> encodings;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(layout_files::encodeLayout(launcher.model->items()));
        encodings.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(encodings.begin(), encodings.end());
    state.counters["encode_ms"] = encodings[2];
    toEventLoop.attach(nullptr);
}
BENCHMARK(dropSaveFrames)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen:configfile=" TILEWARDEN_OFFSCREEN_CONFIG, 1);
    const auto runtime = std::filesystem::temp_directory_path() / ("tilewarden-view-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    QApplication application(argc, argv);
    desktop_icons::installShared();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(runtime);
    return 0;
}
