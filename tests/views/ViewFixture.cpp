/*
 * Drives a real launcher root view over a fake model, so tests can send mouse input and check
 * pixels. A test adds applications, calls makeView, then alternates input or clock steps with
 * render. The view must exist before the input, render and animation helpers run, since they go
 * through its pointer. Icon squares take their colour from the path, which links a rendered pixel
 * back to an application.
 */
#include "views/ViewFixture.h"

#include "catalog/IconCache.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QPixmap>
#include <QTest>
#include <QWidget>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>

bool near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
           && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

QRgb pixel(const QImage& image, QPointF at)
{
    // Floor keeps a point just outside the image outside: -0.5 gives -1, where a plain cast would
    // give 0.
    return image.pixel(static_cast<int>(std::floor(at.x())), static_cast<int>(std::floor(at.y())));
}

void ensureApplication()
{
    if (QApplication::instance() != nullptr)
        return;
    // Must be set before the QApplication is constructed, because Qt picks its platform plugin
    // then.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen:configfile=" TILEWARDEN_OFFSCREEN_CONFIG, 1);
    static const std::filesystem::path runtime =
        std::filesystem::temp_directory_path() / ("tilewarden-view-tests-" + std::to_string(getpid()));
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    // QApplication keeps references to argc and argv, so they are static to outlive this call.
    static int argc = 1;
    static char name[] = "view_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv); // lives until the process ends
}

std::string artifactPath(const std::string& fileName)
{
    std::filesystem::create_directories(TILEWARDEN_ARTIFACTS_DIR);
    return std::string(TILEWARDEN_ARTIFACTS_DIR) + "/" + fileName;
}

ViewFixture::ViewFixture()
{
    ensureApplication();
    IconCache<QIcon>::shared().setFetch([](const std::string& path) {
        QPixmap square(128, 128);
        square.fill(QColor::fromRgb(colorOf(path)));
        return QIcon(square);
    });
    IconCache<QIcon>::shared().removeImages();
    preferences.setBoolean("languageStepShown", true);
}

ViewFixture::~ViewFixture()
{
    // Destroys the view while the base's model and preferences, which it was built on, still
    // exist.
    m_view.reset();
}

std::string ViewFixture::appPath(int index)
{
    const std::string number = (index < 10 ? "0" : "") + std::to_string(index);
    return "/apps/App" + number + ".desktop";
}

QRgb ViewFixture::colorOf(const std::string& path)
{
    // Takes three base-180 digits of the hash, each shifted into 40 to 219. A hash of 400 gives
    // 80, 42, 40.
    const std::size_t h = std::hash<std::string> {}(path);
    return qRgb(40 + static_cast<int>(h % 180), 40 + static_cast<int>((h / 180) % 180),
                40 + static_cast<int>((h / 32400) % 180));
}

void ViewFixture::installApps(int count)
{
    for (int i = 0; i < count; ++i) {
        const std::string number = (i < 10 ? "0" : "") + std::to_string(i);
        installed.push_back({appPath(i), "App" + number, std::nullopt});
    }
}

LauncherRootView& ViewFixture::makeView(double width, double height)
{
    m_view = std::make_unique<LauncherRootView>(model(), preferences);
    // Set before show, so the view reads the stepped clock from its first frame.
    m_view->animations().setClock([this] { return clock; });
    m_view->resize(static_cast<int>(width), static_cast<int>(height));
    m_view->show();
    model().setPresented(true);
    sync();
    finishAnimations();
    return *m_view;
}

void ViewFixture::sync()
{
    QCoreApplication::processEvents();
}

void ViewFixture::advanceAnimations(double seconds)
{
    // Pending changes are handled at the old time first, so animations they start get the full
    // step.
    sync();
    clock += seconds;
    m_view->animations().tick();
    QCoreApplication::processEvents();
}

QImage ViewFixture::render()
{
    sync();
    return m_view->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QWidget* ViewFixture::grid()
{
    return m_view->findChild<QWidget*>(QStringLiteral("gridLayer"));
}

QPointF ViewFixture::iconCenter(long long slot)
{
    const GridMetrics metrics = model().metrics();
    const Point cell = metrics.cellCenter(slot);
    return {cell.x, cell.y - metrics.iconCenterOffset()};
}

void ViewFixture::press(QPointF at)
{
    // toPoint rounds to the nearest integer, whereas pixel() floors.
    QTest::mousePress(grid(), Qt::LeftButton, {}, at.toPoint());
    sync();
}

void ViewFixture::moveTo(QPointF at)
{
    QTest::mouseMove(grid(), at.toPoint());
    sync();
}

void ViewFixture::release(QPointF at)
{
    QTest::mouseRelease(grid(), Qt::LeftButton, {}, at.toPoint());
    sync();
}
