#include "shell/window/LauncherWindowController.h"

#include "model/FolderMetrics.h"
#include "shell/window/LauncherWindow.h"
#include "views/DesktopBackdropSource.h"
#include "views/animation/EaseCurve.h"
#include "ControllerFixture.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using layout_text::pathOf;

TEST_F(ControllerTest, ShowCoversTheScreenFadesTheContentInAndFocusesTheSearch)
{
    start();
    model().setSearchText("Bet");
    QLineEdit* search = controller->rootView().searchField();
    controller->show();
    EXPECT_TRUE(controller->isShown());
    EXPECT_TRUE(windowShown());
    EXPECT_EQ(controller->window().geometry(), QGuiApplication::primaryScreen()->geometry());
    EXPECT_FALSE(model().presented()) << "the content fades in from the window's first frame on";
    EXPECT_EQ(model().searchText(), "") << "willShow() resets the search";
    EXPECT_EQ(runner.pendingCount(), 1u) << "willShow() starts a rescan";
    EXPECT_NE(controller->window().focusWidget(), search) << "the focus request waits for the next turn";
    drawFirstFrame();
    EXPECT_TRUE(model().presented());
    EXPECT_EQ(controller->window().focusWidget(), search);

    // Showing again re-focuses but neither resets nor rescans.
    model().setSearchText("Al");
    controller->window().setFocus();
    ASSERT_NE(controller->window().focusWidget(), search);
    controller->show();
    queue.runDue();
    EXPECT_EQ(model().searchText(), "Al");
    EXPECT_EQ(runner.pendingCount(), 1u);
    EXPECT_EQ(controller->window().focusWidget(), search);
}

TEST_F(ControllerTest, HideFadesOutThenOrdersOutAndOpens)
{
    start();
    showSettled();
    controller->hide(pathOf("Beta"));
    EXPECT_FALSE(controller->isShown());
    EXPECT_FALSE(model().presented());
    EXPECT_TRUE(windowShown()) << "still fading";
    EXPECT_TRUE(opened.empty());
    // What only the window with the keyboard is granted (an activation token) is asked for
    // before the fade; the program starts after it.
    EXPECT_EQ(preparedWhileShown, std::vector<bool> {true});
    queue.advance(LauncherWindowController::fadeDuration);
    EXPECT_FALSE(windowShown());
    EXPECT_EQ(opened, std::vector<std::string> {pathOf("Beta")});
}

// A desktop of one colour, read at full size only, as the X11 grab gives the copy a fade
// paints over; counts the reads.
class OneColourDesktop final : public DesktopBackdropSource {
public:
    explicit OneColourDesktop(QRgb colour) : m_colour(colour) { }
    void setColour(QRgb colour) { m_colour = colour; }
    std::optional<Picture> read(QScreen& screen, int) override
    {
        reads.push_back(screen.geometry().size());
        QImage copy(screen.geometry().size(), QImage::Format_RGB32);
        copy.fill(m_colour);
        return Picture {copy, 1};
    }
    std::vector<QSize> reads;

private:
    QRgb m_colour;
};

TEST_F(ControllerTest, OverAScreenCopyTheFirstFrameIsTheFadesSecondStepOverTheCopyBlurredBehindTheContent)
{
    // X11 without a compositor: the fade is painted over a copy of the screen.
    start();
    controller->fadeKind = [] { return WindowFade::paintedOverScreenCopy; };
    auto desktop = std::make_unique<OneColourDesktop>(qRgb(255, 0, 0));
    OneColourDesktop& reads = *desktop;
    controller->setDesktopBackdrop(std::move(desktop));
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    const QPoint corner(screen.width() - 2, screen.height() - 2);

    struct Showing {
        const char* name;
        QRgb desktop;
    };
    // Showing again, the desktop behind has changed: its own blur replaces the last
    // showing's once the first frame is out.
    for (const Showing showing : {Showing {"first showing", qRgb(255, 0, 0)}, Showing {"showing again", qRgb(0, 255, 0)}}) {
        SCOPED_TRACE(showing.name);
        reads.setColour(showing.desktop);
        reads.reads.clear();
        const bool hadBackdrop = controller->rootView().hasBackdrop();
        controller->show();
        EXPECT_EQ(reads.reads, std::vector<QSize> {screen}) << "one read serves the fade and the backdrop";
        EXPECT_EQ(controller->rootView().hasBackdrop(), hadBackdrop)
            << "the blur waits for the first frame; the tint or the last backdrop stands in there";
        const auto* menuButton = controller->rootView().findChild<QWidget*>(QStringLiteral("menuButton"));
        ASSERT_NE(menuButton, nullptr);
        EXPECT_FALSE(menuButton->isHidden()) << "the first frame draws the content at the fade's step too";
        // Not a frame of the copy alone, which would look like the screen it covers.
        EXPECT_GT(controller->window().paintedOpacity(), 0.0);
        EXPECT_LT(controller->window().paintedOpacity(), 0.2);
        const QRgb first = controller->window().grab().toImage().pixel(corner);
        EXPECT_GT(qRed(first) + qGreen(first), 220) << "the first frame: mostly the copy";
        drawFirstFrame();
        queue.advance(LauncherWindowController::fadeDuration);
        QCoreApplication::processEvents();
        // The theme's end colour at 0.58 over this showing's desktop, not over the dark
        // tint that stands in where no desktop was read, nor over the last desktop.
        const QRgb background = controller->window().grab().toImage().pixel(corner);
        const int desktopChannel = qRed(showing.desktop) != 0 ? qRed(background) : qGreen(background);
        const int otherChannel = qRed(showing.desktop) != 0 ? qGreen(background) : qRed(background);
        EXPECT_GT(desktopChannel, 90) << std::hex << background;
        EXPECT_LT(otherChannel, 60) << std::hex << background;
        EXPECT_EQ(reads.reads.size(), 1u);
        controller->hide(std::nullopt);
        queue.advance(LauncherWindowController::fadeDuration);
    }
}

// A compositor that starts or stops between two showings (picom started, xfwm4's or
// KWin's compositing switched): the next showing fades the way that works then, and
// nothing the other way left (an opacity of 0, the old copy of the screen) hides the
// launcher or stands in front of it. It shows over the desktop as it is now.
struct FadeSwitch {
    const char* name;
    WindowFade before;
    WindowFade after;
};
const std::vector<FadeSwitch> fadeSwitches = {
    {"a compositor started", WindowFade::paintedOverScreenCopy, WindowFade::windowOpacity},
    {"the compositor stopped", WindowFade::windowOpacity, WindowFade::paintedOverScreenCopy},
};

// Where the window's fade stands, halfway through a fade: only the opacity of the way in
// use moves, the other stays at 1.
void expectFadingOnly(const LauncherWindow& window, WindowFade fade)
{
    if (fade == WindowFade::windowOpacity) {
        EXPECT_GT(window.windowOpacity(), 0.0);
        EXPECT_LT(window.windowOpacity(), 1.0);
        EXPECT_EQ(window.paintedOpacity(), 1.0) << "the content is drawn whole; the window's opacity fades it";
    } else {
        EXPECT_EQ(window.windowOpacity(), 1.0) << "a compositor that starts now would hide the window";
        EXPECT_GT(window.paintedOpacity(), 0.0);
        EXPECT_LT(window.paintedOpacity(), 1.0);
    }
}

TEST_F(ControllerTest, AShowingAfterACompositorCameOrWentFadesOnlyTheWayThatWorksThen)
{
    constexpr double fade = LauncherWindowController::fadeDuration;
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    const QPoint corner(screen.width() - 2, screen.height() - 2);
    for (const FadeSwitch& c : fadeSwitches) {
        SCOPED_TRACE(c.name);
        start();
        double viewTime = 10;
        controller->rootView().animations().setClock([&viewTime] { return viewTime; });
        WindowFade now = c.before;
        controller->fadeKind = [&now] { return now; };
        auto desktop = std::make_unique<OneColourDesktop>(qRgb(255, 0, 0));
        OneColourDesktop& shown = *desktop;
        controller->setDesktopBackdrop(std::move(desktop));
        showSettled();
        controller->hide(std::nullopt);
        queue.advance(fade);
        ASSERT_FALSE(windowShown());

        now = c.after;
        shown.setColour(qRgb(0, 255, 0)); // the desktop changed meanwhile
        viewTime = 20;
        controller->show();
        drawFirstFrame();
        queue.advance(fade / 2);
        viewTime += fade / 2;
        controller->rootView().animations().tick();
        expectFadingOnly(controller->window(), c.after);
        queue.advance(fade);
        QCoreApplication::processEvents();
        EXPECT_EQ(controller->window().windowOpacity(), 1.0);
        EXPECT_EQ(controller->window().paintedOpacity(), 1.0);
        if (c.after == WindowFade::windowOpacity) {
            EXPECT_FALSE(controller->window().hasScreenCopy());
        }
        EXPECT_TRUE(model().presented());
        // The launcher's background over today's desktop, not the last showing's copy of
        // the screen nor a window of nothing.
        const QRgb background = controller->window().grab().toImage().pixel(corner);
        EXPECT_GT(qGreen(background), 90) << std::hex << background;
        EXPECT_LT(qRed(background), 60) << std::hex << background;
        controller.reset();
    }
}

TEST_F(ControllerTest, HidingAfterACompositorCameOrWentFadesTheWayThatWorksThen)
{
    constexpr double fade = LauncherWindowController::fadeDuration;
    for (const FadeSwitch& c : fadeSwitches) {
        SCOPED_TRACE(c.name);
        start();
        double viewTime = 10;
        controller->rootView().animations().setClock([&viewTime] { return viewTime; });
        WindowFade now = c.before;
        controller->fadeKind = [&now] { return now; };
        controller->setDesktopBackdrop(std::make_unique<OneColourDesktop>(qRgb(255, 0, 0)));
        showSettled();

        now = c.after;
        viewTime = 20;
        controller->hide(pathOf("Beta"));
        queue.advance(fade / 2);
        viewTime += fade / 2;
        controller->rootView().animations().tick();
        if (c.after == WindowFade::windowOpacity) {
            expectFadingOnly(controller->window(), c.after);
        } else {
            // Nothing blends windows any more, and the copy of the screen is the launcher
            // itself: it stays whole until it goes.
            EXPECT_EQ(controller->window().windowOpacity(), 1.0);
            EXPECT_EQ(controller->window().paintedOpacity(), 1.0);
        }
        queue.advance(fade);
        EXPECT_FALSE(windowShown());
        EXPECT_EQ(opened, std::vector<std::string> {pathOf("Beta")});

        showSettled();
        EXPECT_EQ(controller->window().windowOpacity(), 1.0);
        EXPECT_EQ(controller->window().paintedOpacity(), 1.0);
        controller->hide(std::nullopt);
        queue.advance(fade);
        opened.clear();
        controller.reset();
    }
}

TEST_F(ControllerTest, WithoutWindowOpacityTheWindowPaintsItsOwnFade)
{
    // Off screen, as on Wayland, a window's opacity cannot be set (asking prints a
    // warning per frame there): the content is painted faded instead.
    start();
    controller->show();
    EXPECT_EQ(controller->window().paintedOpacity(), 0.0);
    EXPECT_EQ(controller->window().windowOpacity(), 1.0);
    drawFirstFrame();
    queue.advance(LauncherWindowController::fadeDuration);
    EXPECT_EQ(controller->window().paintedOpacity(), 1.0) << "the fade's end is the queue's, whatever the frames did";

    controller->hide(std::nullopt);
    EXPECT_EQ(controller->window().paintedOpacity(), 1.0) << "fading out starts from where it is";
    queue.advance(LauncherWindowController::fadeDuration);
    EXPECT_EQ(controller->window().paintedOpacity(), 0.0);
    EXPECT_FALSE(windowShown());
    EXPECT_EQ(controller->window().windowOpacity(), 1.0);

    controller->show();
    EXPECT_EQ(controller->window().paintedOpacity(), 0.0) << "each showing fades in again";
}

// The window's fade is drawn in every frame at that frame's time: a frame that comes late
// (the main thread busy finishing the start), or one between the content's frames, shows
// where the fade stands then, not the step of the last frame. Times are the view clock's,
// from the fade's start.
TEST_F(ControllerTest, EachFrameShowsTheWindowsFadeAtItsTime)
{
    constexpr double fade = LauncherWindowController::fadeDuration;
    start();
    double viewTime = 10;
    controller->rootView().animations().setClock([&viewTime] { return viewTime; });
    const auto fadeInAt = [](double from, double seconds, const EaseCurve& curve) {
        return from + (1 - from) * curve.progress(seconds / fade);
    };

    controller->show();
    drawFirstFrame();
    const double first = controller->window().paintedOpacity();
    ASSERT_GT(first, 0.0) << "the first frame is the fade's second step";
    ASSERT_LT(first, 0.2);
    for (const double at : {0.02, 0.25, 0.39}) {
        viewTime = 10 + at;
        controller->rootView().animations().tick();
        EXPECT_NEAR(controller->window().paintedOpacity(), fadeInAt(first, at, EaseCurve::easeOut()), 1e-9) << at;
    }
    // A frame some widget asked for between the content's frames shows it at its time too.
    viewTime = 10.3;
    controller->rootView().searchField()->update();
    QCoreApplication::processEvents();
    EXPECT_NEAR(controller->window().paintedOpacity(), fadeInAt(first, 0.3, EaseCurve::easeOut()), 1e-9)
        << "a frame between the content's";

    queue.advance(fade);
    ASSERT_EQ(controller->window().paintedOpacity(), 1.0);
    viewTime = 20;
    controller->hide(std::nullopt);
    viewTime = 20 + fade / 2;
    controller->rootView().animations().tick();
    EXPECT_NEAR(controller->window().paintedOpacity(), 1 - EaseCurve::easeIn().progress(0.5), 1e-9) << "fading out";
    EXPECT_TRUE(controller->rootView().animations().isRunning()) << "frames go on while the window fades";
    viewTime = 30;
    controller->rootView().animations().tick();
    queue.advance(fade);
    EXPECT_EQ(controller->window().paintedOpacity(), 0.0);
}

// However long the window system takes to map the window and the first frame to be
// drawn, the fade-in starts with that frame and runs its whole length after it. Times
// are the queue's: `drawnAfter` is when the first frame is drawn (none: never), the
// window's painted opacity is read at the given times after show() (-1: under way).
TEST_F(ControllerTest, TheFadeInStartsAtTheFirstFrameDrawn)
{
    struct Case {
        const char* name;
        std::optional<double> drawnAfter;
        std::vector<std::pair<double, double>> opacityAt; // seconds after show(), opacity
    };
    constexpr double fade = LauncherWindowController::fadeDuration;
    constexpr double latest = LauncherWindowController::firstFrameLatest;
    constexpr double justAfter = 0.001; // past the nanoseconds the queue's clock rounds away
    const std::vector<Case> cases = {
        {"a quick first frame", 0.0, {{fade - 0.01, -1}, {fade + justAfter, 1.0}}},
        {"a slow first frame", 0.3,
         {{0.29, 0.0}, {0.3 + fade / 2, -1}, {0.3 + fade - 0.01, -1}, {0.3 + fade + justAfter, 1.0}}},
        {"no frame at all", std::nullopt,
         {{latest - 0.01, 0.0}, {latest + fade / 2, -1}, {latest + fade + justAfter, 1.0}}},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        showSettled();
        controller->hide(std::nullopt);
        queue.advance(fade);
        ASSERT_FALSE(windowShown());

        controller->show();
        double elapsed = 0;
        bool drawn = false;
        for (const auto& [at, opacity] : c.opacityAt) {
            if (c.drawnAfter && !drawn && *c.drawnAfter <= at) {
                queue.advance(*c.drawnAfter - elapsed);
                elapsed = *c.drawnAfter;
                drawFirstFrame();
                drawn = true;
            }
            queue.advance(at - elapsed);
            elapsed = at;
            const double painted = controller->window().paintedOpacity();
            if (opacity < 0) {
                // Under way: the content is coming in, and the window's fade is not over.
                EXPECT_LT(painted, 1.0) << "at " << at;
                EXPECT_TRUE(model().presented()) << "at " << at;
            } else {
                EXPECT_EQ(painted, opacity) << "at " << at;
                EXPECT_EQ(model().presented(), opacity > 0) << "at " << at;
            }
        }
    }
}

TEST_F(ControllerTest, HidingBeforeTheFirstFrameLeavesNothingToFadeIn)
{
    start();
    showSettled();
    controller->hide(std::nullopt);
    queue.advance(LauncherWindowController::fadeDuration);

    controller->show();
    controller->hide(std::nullopt);
    drawFirstFrame();
    queue.advance(LauncherWindowController::firstFrameLatest + LauncherWindowController::fadeDuration);
    EXPECT_FALSE(model().presented());
    EXPECT_EQ(controller->window().paintedOpacity(), 0.0);
    EXPECT_FALSE(windowShown());
}

TEST_F(ControllerTest, ShowDuringTheFadeOutWinsOverWithdrawingAndOpening)
{
    start();
    showSettled();
    controller->hide(pathOf("Beta"));
    queue.advance(0.2);
    controller->show();
    queue.advance(2);
    EXPECT_TRUE(controller->isShown());
    EXPECT_TRUE(windowShown());
    EXPECT_TRUE(model().presented());
    EXPECT_TRUE(opened.empty());
}

TEST_F(ControllerTest, MemoryGoesBackOnceTheLauncherHasStayedHiddenAWhile)
{
    start();
    int returns = 0;
    controller->returnMemory = [&] { ++returns; };
    showSettled();
    controller->hide(std::nullopt);
    queue.advance(LauncherWindowController::fadeDuration);
    EXPECT_FALSE(windowShown());
    EXPECT_EQ(returns, 0) << "not while it may be shown again at once";
    queue.advance(LauncherWindowController::returnMemoryAfter);
    EXPECT_EQ(returns, 1);

    // Shown again before the time is up: the memory stays.
    controller->hide(std::nullopt); // already hidden: nothing
    showSettled();
    controller->hide(std::nullopt);
    queue.advance(LauncherWindowController::fadeDuration);
    controller->show();
    queue.advance(LauncherWindowController::returnMemoryAfter + 1);
    EXPECT_EQ(returns, 1);
}

TEST_F(ControllerTest, HidingWhileHiddenOpensAtOnceOrDoesNothing)
{
    start();
    controller->hide(std::nullopt);
    EXPECT_TRUE(opened.empty());
    controller->hide(pathOf("Alpha"));
    EXPECT_EQ(opened, std::vector<std::string> {pathOf("Alpha")});
    openFails = true;
    controller->hide(pathOf("Alpha"));
    EXPECT_EQ(queue.pendingCount(), 1u) << "a failed opening only schedules the beep";
    queue.runDue();
}

TEST_F(ControllerTest, AnotherWindowOfTheProgramComesForwardInsteadOfTheLauncher)
{
    start();
    LauncherWindowController::auxiliaryFlows.insert("about");
    controller->show();
    EXPECT_FALSE(controller->isShown());
    EXPECT_FALSE(windowShown());
    LauncherWindowController::auxiliaryFlows.clear();

    QDialog dialog;
    dialog.show();
    EXPECT_TRUE(controller->hasOtherWindow());
    controller->show();
    EXPECT_FALSE(controller->isShown());
    dialog.hide();
    EXPECT_FALSE(controller->hasOtherWindow());
    controller->show();
    EXPECT_TRUE(controller->isShown());
    // Once shown, a dialog opening does not stop a re-show.
    dialog.show();
    controller->show();
    EXPECT_TRUE(controller->isShown());
}

TEST_F(ControllerTest, OnlyDialogsAndPanelsKeepTheLauncherAway)
{
    start();
    struct Case {
        const char* name;
        std::function<std::unique_ptr<QWidget>()> make;
        bool keepsAway;
    };
    const std::vector<Case> cases {
        // Qt's XEmbed tray icon is a frameless top-level window of the program.
        {"tray icon window",
         [] { return std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint); },
         false},
        {"plain top-level window", [] { return std::make_unique<QWidget>(); }, false},
        {"menu", [] { return std::make_unique<QMenu>(); }, false},
        {"tooltip", [] { return std::make_unique<QWidget>(nullptr, Qt::ToolTip); }, false},
        {"dialog", [] { return std::make_unique<QDialog>(); }, true},
        {"message box", [] { return std::make_unique<QMessageBox>(); }, true},
        {"tool panel", [] { return std::make_unique<QWidget>(nullptr, Qt::Tool); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto window = c.make();
        window->resize(80, 40);
        window->show();
        ASSERT_TRUE(window->isVisible());
        EXPECT_EQ(controller->hasOtherWindow(), c.keepsAway);
        controller->show();
        EXPECT_EQ(controller->isShown(), !c.keepsAway);
        controller->hide(std::nullopt);
        queue.advance(LauncherWindowController::fadeDuration);
    }
}

TEST_F(ControllerTest, WithATaskbarEntryTheHiddenLauncherIsMinimisedAndComesBackFromIt)
{
    start();
    controller->canMinimise = [] { return true; };
    showSettled();
    const auto hideSettled = [this] {
        controller->hide(std::nullopt);
        queue.advance(LauncherWindowController::fadeDuration);
        ASSERT_FALSE(controller->isShown());
    };

    hideSettled();
    EXPECT_TRUE(controller->window().isVisible()) << "a minimised window keeps its taskbar entry";
    EXPECT_TRUE(controller->window().isMinimized());

    // Showing (the program activated from its taskbar entry, or the hot key) gives the
    // window back, with the fade.
    controller->show();
    EXPECT_TRUE(controller->isShown());
    EXPECT_FALSE(controller->window().isMinimized());
    drawFirstFrame();
    EXPECT_TRUE(model().presented());
    queue.advance(LauncherWindowController::fadeDuration);

    // Without the entry the hidden launcher is withdrawn, and switching the entry off
    // withdraws a minimised one at once.
    hideSettled();
    ASSERT_TRUE(controller->window().isMinimized());
    controller->setKeepsTaskbarEntry(false);
    EXPECT_FALSE(controller->window().isVisible());
    showSettled();
    hideSettled();
    EXPECT_FALSE(controller->window().isVisible());
}

// A window manager that keeps the minimised window mapped (mutter) leaves it exposed: given
// back, it gets no exposure and no first frame, and its fade starts with the showing. One
// that unmaps it exposes it again when it maps it, and the fade waits for that frame.
TEST_F(ControllerTest, AMinimisedWindowStillMappedFadesInFromTheShowing)
{
    struct Case {
        const char* name;
        bool keptMapped;
    };
    constexpr double oneFrame = 1.0 / 60;
    constexpr double fade = LauncherWindowController::fadeDuration;
    start();
    controller->canMinimise = [] { return true; };
    double viewTime = 10;
    controller->rootView().animations().setClock([&viewTime] { return viewTime; });
    for (const Case c : {Case {"kept mapped", true}, Case {"unmapped", false}}) {
        SCOPED_TRACE(c.name);
        showSettled();
        controller->hide(std::nullopt);
        queue.advance(fade);
        ASSERT_TRUE(controller->window().isMinimized());
        controller->windowManagerStateChanged(WindowManagerState::iconic);
        if (!c.keptMapped)
            controller->windowUnmapped();
        queue.advance(1);

        viewTime += 10;
        controller->show();
        // One frame later, with no exposure and no first frame drawn in between.
        viewTime += oneFrame;
        queue.advance(oneFrame);
        controller->rootView().animations().tick();
        if (c.keptMapped) {
            EXPECT_TRUE(model().presented());
            EXPECT_NEAR(controller->window().paintedOpacity(), EaseCurve::easeOut().progress(oneFrame / fade), 1e-9);
            queue.advance(fade - oneFrame + 0.001);
        } else {
            EXPECT_FALSE(model().presented()) << "the fade waits for the window's first frame";
            EXPECT_EQ(controller->window().paintedOpacity(), 0.0);
            drawFirstFrame();
            EXPECT_TRUE(model().presented());
            queue.advance(fade + 0.001);
        }
        EXPECT_EQ(controller->window().paintedOpacity(), 1.0);
        controller->windowManagerStateChanged(WindowManagerState::normal);
        controller->hide(std::nullopt);
        queue.advance(fade);
    }
}

TEST_F(ControllerTest, AMinimisedWindowTheWindowManagerGivesBackShowsTheLauncher)
{
    // A taskbar entry activated right after hiding: the window manager gives the window
    // back before the program ever counted itself inactive, so no activation follows;
    // WM_STATE is all that tells of it.
    start();
    controller->canMinimise = [] { return true; };
    showSettled();
    controller->windowManagerStateChanged(WindowManagerState::normal);
    controller->hide(std::nullopt);
    queue.advance(LauncherWindowController::fadeDuration);
    ASSERT_TRUE(controller->window().isMinimized());
    controller->windowManagerStateChanged(WindowManagerState::iconic);
    controller->windowUnmapped();
    queue.advance(0);
    ASSERT_FALSE(controller->isShown());

    controller->windowManagerStateChanged(WindowManagerState::normal);
    queue.advance(0);
    EXPECT_TRUE(controller->isShown());
    drawFirstFrame();
    EXPECT_TRUE(model().presented());
    queue.advance(LauncherWindowController::fadeDuration);
    EXPECT_EQ(1.0, controller->window().paintedOpacity()) << "not left at the fade-out's opacity";
    press(Qt::Key_Down); // and it takes keys again
    EXPECT_TRUE(model().focusedID().has_value());
}

// A window manager minimises a dialog with the window it belongs to, and a dialog left
// minimised would keep the launcher away unseen until the program ends.
TEST_F(ControllerTest, SummoningGivesBackAMinimisedDialogAndTheLauncherComesOnceItCloses)
{
    start();
    QDialog dialog;
    dialog.show();
    dialog.setWindowState(dialog.windowState() | Qt::WindowMinimized);
    ASSERT_TRUE(dialog.isMinimized());
    controller->show();
    EXPECT_FALSE(controller->isShown());
    EXPECT_FALSE(dialog.isMinimized()) << "the dialog is given back";
    EXPECT_TRUE(dialog.isVisible());

    dialog.reject();
    EXPECT_FALSE(controller->hasOtherWindow());
    controller->show();
    EXPECT_TRUE(controller->isShown()) << "the launcher comes at once after the dialog";
}

TEST_F(ControllerTest, AWindowGivenBackWhileADialogStandsInFrontGoesBackToItsEntry)
{
    startHiddenToTaskbarEntry();

    LauncherWindowController::auxiliaryFlows.insert("about");
    controller->window().setWindowState(controller->window().windowState() & ~Qt::WindowMinimized);
    controller->windowManagerStateChanged(WindowManagerState::normal);
    queue.advance(0);
    EXPECT_FALSE(controller->isShown()) << "the dialog comes forward instead";
    EXPECT_TRUE(controller->window().isMinimized()) << "not left over the screen, faded out";
}

TEST_F(ControllerTest, TheProgramsOwnShowingReportedLateIsNoWindowGivenBack)
{
    startHiddenToTaskbarEntry();

    // The hot key shows the launcher and hides it again before the window manager has
    // said that the window is back: that Normal is the showing's, not the user's.
    controller->show();
    controller->hide(std::nullopt);
    queue.advance(LauncherWindowController::fadeDuration);
    controller->windowManagerStateChanged(WindowManagerState::normal);
    queue.advance(0);
    EXPECT_FALSE(controller->isShown());
    controller->windowManagerStateChanged(WindowManagerState::iconic);
    queue.advance(0);
    EXPECT_FALSE(controller->isShown());
    EXPECT_TRUE(controller->window().isMinimized());
}

TEST_F(ControllerTest, WithoutAWindowManagerTheHiddenLauncherIsWithdrawn)
{
    start();
    controller->canMinimise = [] { return false; };
    showSettled();
    controller->hide(std::nullopt);
    queue.advance(LauncherWindowController::fadeDuration);
    EXPECT_FALSE(controller->window().isVisible()) << "nothing would give a minimised window back";
}

TEST_F(ControllerTest, EscapeClosesTheFolderThenClearsTheSearchThenHides)
{
    start("Alpha,[Tools: Gimp,Vim],Zed");
    showSettled();
    model().openFolder(folderID("Tools"));
    press(Qt::Key_Escape);
    EXPECT_FALSE(model().openFolderID());
    EXPECT_TRUE(controller->isShown());

    model().setSearchText(" ");
    press(Qt::Key_Escape);
    EXPECT_EQ(model().searchText(), "");
    EXPECT_TRUE(controller->isShown());

    press(Qt::Key_Escape);
    EXPECT_FALSE(controller->isShown());
    queue.advance(1);
    EXPECT_FALSE(windowShown());
    EXPECT_TRUE(opened.empty());
}

TEST_F(ControllerTest, ReturnOpensTheFirstResultOnlyWhileSearching)
{
    start();
    showSettled();
    press(Qt::Key_Return);
    EXPECT_TRUE(controller->isShown()) << "no search: nothing happens";

    model().setSearchText("bet");
    press(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_FALSE(controller->isShown());
    queue.advance(LauncherWindowController::fadeDuration);
    EXPECT_EQ(opened, std::vector<std::string> {pathOf("Beta")});
}

// The stamps of the mouse button events that reached a window, as the window system set them.
class ButtonStamps final : public QObject {
public:
    explicit ButtonStamps(QWindow* window) : m_window(window) { qApp->installEventFilter(this); }
    std::vector<std::uint32_t> stamps;

private:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool button = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease;
        if (watched == m_window && button)
            stamps.push_back(static_cast<std::uint32_t>(static_cast<QInputEvent*>(event)->timestamp()));
        return false;
    }
    QWindow* m_window;
};

// The window system stamps each event with its time (the X server's on X11); the program
// that opens gets the time of the key press or click that asked for it, so that a window
// manager with focus-stealing prevention lets its window come to the front.
TEST_F(ControllerTest, OpeningHandsOnTheTimeOfTheKeyOrClickThatAskedForIt)
{
    preferences.setBoolean("languageStepShown", true); // it would cover the grid
    start();
    QWindow* window = nullptr;
    const auto sendKey = [&](Qt::Key key, std::uint32_t time) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        event.setTimestamp(time);
        QCoreApplication::sendEvent(window, &event);
    };
    struct Step {
        const char* what;
        std::string opens;
        // Acts, and answers the time the opening should get.
        std::function<std::uint32_t()> act;
    };
    const std::vector<Step> steps {
        {"no key or click yet: unknown", pathOf("Beta"),
         [&] {
             controller->hide(pathOf("Beta"));
             return 0u;
         }},
        {"Return on a search", pathOf("Beta"),
         [&] {
             model().setSearchText("bet");
             sendKey(Qt::Key_Return, 5000);
             return 5000u;
         }},
        {"a click on a tile: its release", pathOf("Alpha"),
         [&] {
             ButtonStamps buttons(window);
             QWidget* grid = controller->rootView().findChild<QWidget*>(QStringLiteral("gridLayer"));
             const Point cell = model().metrics().cellCenter(0);
             const QPoint icon = grid->mapTo(&controller->window(), QPoint(static_cast<int>(cell.x),
                                                                        static_cast<int>(cell.y - model().metrics().iconCenterOffset())));
             // Through the window, the way the window system delivers a click.
             QTest::mousePress(window, Qt::LeftButton, {}, icon);
             QTest::mouseRelease(window, Qt::LeftButton, {}, icon, 30);
             EXPECT_EQ(buttons.stamps.size(), 2u);
             return buttons.stamps.size() == 2 && buttons.stamps[0] != buttons.stamps[1] ? buttons.stamps[1] : 1u;
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        opened.clear();
        openedAt.clear();
        preparedWhileShown.clear();
        showSettled();
        window = controller->window().windowHandle();
        const std::uint32_t time = step.act();
        EXPECT_FALSE(controller->isShown());
        // Nothing after the action counts: the launcher is fading out.
        sendKey(Qt::Key_A, 9999);
        queue.advance(LauncherWindowController::fadeDuration);
        EXPECT_EQ(opened, std::vector<std::string> {step.opens});
        EXPECT_EQ(openedAt, std::vector<std::uint32_t> {time});
        EXPECT_EQ(preparedWhileShown, std::vector<bool> {true}) << "prepared while the launcher had the keyboard";
    }
}

TEST_F(ControllerTest, ArrowsTurnPagesUnlessTheyBelongToTheSearchFieldOrAMenu)
{
    start();
    showSettled();
    ASSERT_EQ(model().pageCount(model().displayedItems()), 2);

    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::string searchText;
        long long expectedPage;
    };
    const std::vector<Step> steps {
        {Qt::Key_Left, Qt::NoModifier, "", 0},      // the first page stays
        {Qt::Key_Right, Qt::NoModifier, "", 1},
        {Qt::Key_Right, Qt::NoModifier, "", 1},     // the last page stays
        {Qt::Key_Left, Qt::ControlModifier, "", 1}, // Control belongs to the menus
        {Qt::Key_Left, Qt::NoModifier, "", 0},
    };
    for (const auto& step : steps) {
        press(step.key, step.modifiers);
        EXPECT_EQ(model().page(), step.expectedPage) << "after key " << step.key;
    }
    // With text in the search field the arrows move the caret; the results stay on page 0.
    model().setSearchText("Filler1");
    press(Qt::Key_Right);
    EXPECT_EQ(model().page(), 0);
}

TEST_F(ControllerTest, KeysThatReachTheLauncherWhileAMenuIsOpenAreTheMenus)
{
    // On Wayland the compositor leaves the keyboard with the launcher's window while a
    // menu popped up from it is open: Escape there closes the menu and nothing else.
    start();
    showSettled();
    QMenu menu(&controller->window());
    menu.addAction(QStringLiteral("Sort by Name"));
    menu.popup(QPoint(100, 100));
    ASSERT_EQ(QApplication::activePopupWidget(), &menu);
    press(Qt::Key_Right);
    EXPECT_EQ(model().page(), 0) << "the arrow moved in the menu";
    press(Qt::Key_Escape);
    EXPECT_TRUE(controller->isShown());
    EXPECT_FALSE(menu.isVisible());
    press(Qt::Key_Escape);
    EXPECT_FALSE(controller->isShown()) << "with the menu closed, Escape hides again";
}

TEST_F(ControllerTest, ArrowsTurnTheOpenFoldersPagesWhenItHasSeveral)
{
    std::string members;
    for (int i = 0; i < 80; ++i)
        members += (i ? "," : "") + std::string("Member") + std::to_string(100 + i);
    start("Alpha,[Big: " + members + "],[Small: Gimp,Vim]");
    showSettled();
    const FolderMetrics big(80, model().metrics());
    ASSERT_GE(big.pageCount, 2);

    model().openFolder(folderID("Big"));
    controller->endTextEditing();
    press(Qt::Key_Right);
    EXPECT_EQ(model().folderPage(), 1);
    press(Qt::Key_Left);
    press(Qt::Key_Left);
    EXPECT_EQ(model().folderPage(), 0);
    EXPECT_EQ(model().page(), 0);

    model().closeFolder();
    model().openFolder(folderID("Small"));
    press(Qt::Key_Right);
    EXPECT_EQ(model().folderPage(), 0);
    EXPECT_EQ(model().page(), 0) << "a one-page folder lets the arrows through";
}

TEST_F(ControllerTest, TheWheelTurnsPagesOnlyWhileShown)
{
    start();
    const auto wheel = [this](int notches) {
        QWheelEvent event({500, 500}, {500, 500}, {}, {0, notches * 120}, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(controller->window().windowHandle(), &event);
    };
    showSettled();
    wheel(-1);
    EXPECT_EQ(model().page(), 1);
    controller->hide(std::nullopt);
    wheel(1);
    EXPECT_EQ(model().page(), 1) << "the hiding launcher ignores the wheel";
}

} // namespace
