// Reading the desktop behind the launcher: through shared memory where the X server
// offers it, through the ordinary path where it does not. These tests need an X server
// (the whole-program script runs them under Xvfb, with and without MIT-SHM); elsewhere
// they are skipped.
#include "platform/linux/X11ScreenGrab.h"
#include "shell/window/X11DesktopBackdrop.h"
#include "views/BackgroundLayer.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>
#include <xcb/shm.h>
#include <xcb/xcb.h>

namespace {

const QNativeInterface::QX11Application* x11()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
}

// Plain windows of one colour each, drawn by the X server itself, on a connection of
// their own as another program's windows would be.
class ColoredWindows {
public:
    ColoredWindows() : m_connection(xcb_connect(nullptr, nullptr)) { }
    ~ColoredWindows() { xcb_disconnect(m_connection); }

    void add(const QRect& rect, std::uint32_t rgb)
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        const xcb_window_t window = xcb_generate_id(m_connection);
        const std::uint32_t values[] = {rgb, 1};
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, screen->root, static_cast<std::int16_t>(rect.x()),
                          static_cast<std::int16_t>(rect.y()), static_cast<std::uint16_t>(rect.width()),
                          static_cast<std::uint16_t>(rect.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(m_connection, window);
        // A round trip: the server has mapped and painted the window once it answers.
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }

    bool serverHasSharedMemory() const
    {
        const auto* extension = xcb_get_extension_data(m_connection, &xcb_shm_id);
        return extension != nullptr && extension->present;
    }

private:
    xcb_connection_t* m_connection;
};

// The reduced picture, one letter a pixel, a line per row: "r" red, "b" blue, "g" green,
// "?" anything else.
std::vector<std::string> letters(const QImage& image)
{
    std::vector<std::string> rows;
    for (int y = 0; y < image.height(); ++y) {
        std::string row;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            const char letter = p == qRgb(255, 0, 0) ? 'r' : p == qRgb(0, 0, 255) ? 'b' : p == qRgb(0, 255, 0) ? 'g' : '?';
            row += letter;
        }
        rows.push_back(row);
    }
    return rows;
}

class ScreenGrab : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (x11() == nullptr)
            GTEST_SKIP() << "needs an X server (run under Xvfb with QT_QPA_PLATFORM=xcb)";
    }

    std::optional<QImage> grab(const QRect& area, int reduction)
    {
        return m_grab.grab(x11()->connection(), x11()->display(), area, reduction);
    }

    ColoredWindows windows;
    X11ScreenGrab m_grab;
};

TEST_F(ScreenGrab, AveragesTheAreaInBlocksStraightFromTheServer)
{
    if (!windows.serverHasSharedMemory())
        GTEST_SKIP() << "this X server has no MIT-SHM";
    windows.add({0, 0, 160, 48}, 0xff0000);
    windows.add({160, 0, 160, 48}, 0x0000ff);

    const auto whole = grab({0, 0, 320, 48}, 8);
    ASSERT_TRUE(whole.has_value());
    EXPECT_EQ(whole->size(), QSize(40, 6));
    EXPECT_EQ(letters(*whole), std::vector<std::string>(6, std::string(20, 'r') + std::string(20, 'b')));

    // An area away from the corner, with rows and columns beyond whole blocks left out.
    const auto part = grab({80, 8, 165, 37}, 8);
    ASSERT_TRUE(part.has_value());
    EXPECT_EQ(part->size(), QSize(20, 4));
    EXPECT_EQ(letters(*part), std::vector<std::string>(4, std::string(10, 'r') + std::string(10, 'b')));

    // A block across the border averages both colours.
    const auto straddling = grab({156, 0, 8, 8}, 8);
    ASSERT_TRUE(straddling.has_value());
    EXPECT_EQ(straddling->pixel(0, 0), qRgb(128, 0, 128));
}

TEST_F(ScreenGrab, ReadsAWholeScreenBandByBand)
{
    if (!windows.serverHasSharedMemory())
        GTEST_SKIP() << "this X server has no MIT-SHM";
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    ASSERT_GE(screen.height(), 800);
    // Far more rows than one band holds; the green rows sit in a later band.
    windows.add({0, 0, screen.width(), screen.height()}, 0xff0000);
    windows.add({0, 504, screen.width(), 96}, 0x00ff00);

    const auto image = grab(screen, 8);
    ASSERT_TRUE(image.has_value());
    ASSERT_EQ(image->size(), QSize(screen.width() / 8, screen.height() / 8));
    const auto rows = letters(*image);
    for (int y = 0; y < image->height(); ++y) {
        const char expected = y >= 63 && y < 75 ? 'g' : 'r';
        EXPECT_EQ(rows[static_cast<std::size_t>(y)], std::string(static_cast<std::size_t>(image->width()), expected))
            << "row " << y;
    }
    // Again, with the memory kept from the first grab.
    windows.add({0, 0, 8, 8}, 0x0000ff);
    const auto again = grab(screen, 8);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->pixel(0, 0), qRgb(0, 0, 255));
}

TEST_F(ScreenGrab, ReadsAWholeScreenAtFullSizeAsItIs)
{
    if (!windows.serverHasSharedMemory())
        GTEST_SKIP() << "this X server has no MIT-SHM";
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    windows.add({0, 0, screen.width(), screen.height()}, 0xff0000);
    windows.add({3, screen.height() - 5, 7, 2}, 0x0000ff);

    const auto expectScreen = [&](const QImage& image, QRgb corner) {
        ASSERT_EQ(image.size(), screen.size());
        EXPECT_EQ(image.pixel(0, 0), corner);
        EXPECT_EQ(image.pixel(screen.width() - 1, screen.height() - 1), qRgb(255, 0, 0));
        EXPECT_EQ(image.pixel(3, screen.height() - 5), qRgb(0, 0, 255));
        EXPECT_EQ(image.pixel(9, screen.height() - 4), qRgb(0, 0, 255));
        EXPECT_EQ(image.pixel(10, screen.height() - 4), qRgb(255, 0, 0));
        EXPECT_EQ(image.pixel(2, screen.height() - 5), qRgb(255, 0, 0));
    };
    const uchar* firstMemory = nullptr;
    {
        SCOPED_TRACE("first");
        const auto image = grab(screen, 1);
        ASSERT_TRUE(image.has_value());
        expectScreen(*image, qRgb(255, 0, 0));
        firstMemory = image->constBits();
    }
    std::optional<QImage> held;
    {
        SCOPED_TRACE("again, in the memory the first copy gave back");
        held = grab(screen, 1);
        ASSERT_TRUE(held.has_value());
        expectScreen(*held, qRgb(255, 0, 0));
        EXPECT_EQ(held->constBits(), firstMemory);
    }
    {
        SCOPED_TRACE("while that copy is held: memory of its own, and the held copy unchanged");
        windows.add({0, 0, 4, 4}, 0x00ff00);
        const auto image = grab(screen, 1);
        ASSERT_TRUE(image.has_value());
        expectScreen(*image, qRgb(0, 255, 0));
        EXPECT_NE(image->constBits(), held->constBits());
        expectScreen(*held, qRgb(255, 0, 0));
    }
    // A copy outlives the grabber that made it.
    std::optional<QImage> kept;
    {
        X11ScreenGrab other;
        kept = other.grab(x11()->connection(), x11()->display(), screen, 1);
    }
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->pixel(3, screen.height() - 5), qRgb(0, 0, 255));
}

TEST_F(ScreenGrab, AFullSizeCopyAskedForIsReadBeforeWhatIsAskedAfterIt)
{
    if (!windows.serverHasSharedMemory())
        GTEST_SKIP() << "this X server has no MIT-SHM";
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    windows.add(screen, 0xff0000);
    xcb_connection_t* ours = x11()->connection();
    ASSERT_TRUE(m_grab.requestWhole(ours, x11()->display(), screen));

    // A blue window put up on the same connection right after, as the launcher puts up
    // its own, before the copy is taken.
    const xcb_screen_t* root = xcb_setup_roots_iterator(xcb_get_setup(ours)).data;
    const xcb_window_t window = xcb_generate_id(ours);
    const std::uint32_t values[] = {0x0000ff, 1};
    xcb_create_window(ours, XCB_COPY_FROM_PARENT, window, root->root, 0, 0, static_cast<std::uint16_t>(screen.width()),
                      static_cast<std::uint16_t>(screen.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, root->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(ours, window);
    xcb_flush(ours);

    const auto copy = m_grab.takeWhole();
    ASSERT_TRUE(copy.has_value());
    EXPECT_EQ(copy->pixel(10, 10), qRgb(255, 0, 0)) << "the screen as it was when the copy was asked for";
    EXPECT_FALSE(m_grab.takeWhole().has_value()) << "taken once";
    const auto after = grab(screen, 1);
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(after->pixel(10, 10), qRgb(0, 0, 255));
    EXPECT_EQ(copy->pixel(10, 10), qRgb(255, 0, 0)) << "a copy held keeps its pixels";
    xcb_destroy_window(ours, window);
    xcb_flush(ours);
}

TEST_F(ScreenGrab, RefusesAreasOffTheScreenAndReductionsOutOfRange)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_FALSE(grab(screen.translated(8, 0), 8).has_value());
    EXPECT_FALSE(grab({0, 0, 4, 4}, 8).has_value());
    EXPECT_FALSE(grab({0, 0, 64, 64}, 0).has_value());
    EXPECT_FALSE(grab({0, 0, 64, 64}, 17).has_value());
}

// Run on a server with MIT-SHM and on one without: the background shows the desktop
// either way, read through shared memory or the ordinary path.
TEST_F(ScreenGrab, TheBackgroundShowsTheDesktopWithOrWithoutSharedMemory)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    windows.add(screen, 0xc82828);
    EXPECT_EQ(grab(screen, 8).has_value(), windows.serverHasSharedMemory());

    X11DesktopBackdrop desktop;
    BackgroundLayer layer;
    layer.resize(screen.size());
    layer.setBackdropSource(&desktop);
    layer.prepareBackdrop(QGuiApplication::primaryScreen());
    ASSERT_TRUE(layer.hasBackdrop());
    // The bottom-right corner shows the theme's end colour at 0.58 over the desktop.
    const QRgb corner = layer.grab().toImage().pixel(screen.width() - 1, screen.height() - 1);
    const QColor end = BackgroundLayer::colors(layer.theme()).end;
    const auto expected = [](int over, int under) { return over * 0.58 + under * 0.42; };
    EXPECT_NEAR(qRed(corner), expected(end.red(), 200), 3);
    EXPECT_NEAR(qGreen(corner), expected(end.green(), 40), 3);
    EXPECT_NEAR(qBlue(corner), expected(end.blue(), 40), 3);
}

} // namespace
