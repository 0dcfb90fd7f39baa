#include "shell/window/WheelScroll.h"

#include "shell/window/LauncherWindow.h"
#include "shell/window/LauncherWindowController.h"
#include "support/ModelFixture.h"

#include <QCoreApplication>
#include <QPointingDevice>
#include <QWheelEvent>
#include <QWindow>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

// No wheel or touchpad can be recorded on this machine. The "recorded-style" sequences
// below are modelled on documented behaviour, not captured from hardware:
// - libinput reports high-resolution wheels in v120 units, 120 per notch, a device with
//   finer steps sending fractions of it (its documentation names 15 for eight steps per
//   notch, and 30 for four). xf86-input-libinput posts them on the XInput 2 scroll
//   valuator, whose increment is 15, as v120 × 15 / 120; Qt's xcb plugin turns the
//   valuator's change back into angleDelta = change / increment × 120 = v120, with no
//   pixel delta and no phase (qxcbconnection_xi2.cpp, xi2HandleScrollEvent).
// - A touchpad under xf86-input-libinput scrolls the same valuator by its finger travel
//   in scroll units; with the increment of 15 Qt sets no pixel delta either, and the
//   angle delta is eight per unit. Qt 6.4 registers that device as a touchpad (from its
//   XInput 2.4 gesture class). Reports come every 7 to 17 ms while the fingers move.
// - The synaptics driver's increment is its scroll distance in device units (above 15),
//   so Qt fills in the pixel delta with the valuator's change, still without a phase.
namespace {

// One wheel event, `after` seconds after the one before it.
struct Step {
    QPoint angleDelta;
    QPoint pixelDelta {};
    double after = 0.008;
};

std::vector<Step> repeated(int count, Step step)
{
    return std::vector<Step>(static_cast<std::size_t>(count), step);
}

std::vector<Step> joined(std::vector<Step> first, const std::vector<Step>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// A swipe under libinput: angle deltas only, eight per scroll unit.
std::vector<Step> libinputSwipe(const std::vector<int>& unitsAcross, const std::vector<int>& unitsDown = {})
{
    std::vector<Step> steps;
    for (std::size_t i = 0; i < std::max(unitsAcross.size(), unitsDown.size()); ++i) {
        const int across = i < unitsAcross.size() ? unitsAcross[i] : 0;
        const int down = i < unitsDown.size() ? unitsDown[i] : 0;
        steps.push_back({{8 * across, 8 * down}, {}, 0.012});
    }
    return steps;
}

// The scroll events the model received, in a line: "notch-y -1", "notch-x +1", "began",
// "changed -12,0", "ended"; runs of changes are counted: "changed×5 (-60,0)".
std::string describe(const std::vector<ScrollEvent>& events)
{
    std::string text;
    const auto add = [&](const std::string& word) { text += (text.empty() ? "" : " ") + word; };
    const auto number = [](double value) {
        const long long rounded = std::llround(value);
        return (rounded > 0 ? "+" : "") + std::to_string(rounded);
    };
    for (std::size_t i = 0; i < events.size(); ++i) {
        const ScrollEvent& e = events[i];
        if (!e.hasPreciseScrollingDeltas) {
            const bool down = e.scrollingDeltaY != 0;
            add(down ? "notch-y " + number(e.scrollingDeltaY) : "notch-x " + number(e.scrollingDeltaX));
        } else if (e.momentumPhase != ScrollEvent::none) {
            add("momentum");
        } else if (e.phase == ScrollEvent::changed) {
            const auto isChange = [](const ScrollEvent& c) {
                return c.hasPreciseScrollingDeltas && c.phase == ScrollEvent::changed;
            };
            std::size_t run = i;
            double x = 0;
            double y = 0;
            for (; run < events.size() && isChange(events[run]); ++run) {
                x += events[run].scrollingDeltaX;
                y += events[run].scrollingDeltaY;
            }
            const std::size_t count = run - i;
            add("changed" + (count > 1 ? "×" + std::to_string(count) : std::string()) + " (" + number(x) + ","
                + number(y) + ")");
            i = run - 1;
        } else if (e.phase == ScrollEvent::began) {
            add("began");
        } else if (e.phase == ScrollEvent::ended) {
            add("ended");
        } else {
            add("phase " + std::to_string(e.phase));
        }
    }
    return text;
}

// The translator in front of a real model of 140 applications: four pages of 7 × 5.
class WheelScrollTest : public ModelFixture {
protected:
    WheelScrollTest()
        : touchpad(QStringLiteral("libinput touchpad"), 4242, QInputDevice::DeviceType::TouchPad,
                   QPointingDevice::PointerType::Finger,
                   QInputDevice::Capability::Position | QInputDevice::Capability::Scroll, 5, 0)
    {
    }

    void start()
    {
        installed.clear();
        for (int i = 0; i < 140; ++i)
            installed.push_back(layout_text::app("App" + std::to_string(1000 + i)));
        wheel.reset();
        received.clear();
        makeModel();
        layOut();
        wheel = std::make_unique<WheelScroll>(queue, [this](const ScrollEvent& event) {
            received.push_back(event);
            model().handleScroll(event);
        });
    }

    void send(QPoint angleDelta, QPoint pixelDelta = {}, Qt::ScrollPhase phase = Qt::NoScrollPhase,
              const QPointingDevice* device = QPointingDevice::primaryPointingDevice())
    {
        const QWheelEvent event({500, 500}, {500, 500}, pixelDelta, angleDelta, Qt::NoButton, Qt::NoModifier, phase,
                                false, Qt::MouseEventNotSynthesized, device);
        wheel->handle(event);
    }

    void play(const std::vector<Step>& steps, const QPointingDevice* device = QPointingDevice::primaryPointingDevice())
    {
        for (const Step& step : steps) {
            queue.advance(step.after);
            send(step.angleDelta, step.pixelDelta, Qt::NoScrollPhase, device);
        }
    }

    QPointingDevice touchpad;
    std::unique_ptr<WheelScroll> wheel;
    std::vector<ScrollEvent> received;
};

struct Case {
    const char* what;
    std::vector<Step> steps;
    std::string expected;
    long long page;
};

TEST_F(WheelScrollTest, HighResolutionWheelPiecesAddUpToNotchesThatTurnPages)
{
    const Step eighth {{0, -15}};
    const std::vector<Case> cases {
        // Synthetic.
        {"eight pieces of 15 are one notch", repeated(8, eighth), "notch-y -1", 1},
        {"seven of them are not", repeated(7, eighth), "", 0},
        {"a whole notch at once", {{{0, -120}}}, "notch-y -1", 1},
        {"a notch towards the screen shows the page before", joined({{{0, -120}}}, {{{0, 120}, {}, 0.4}}),
         "notch-y -1 notch-y +1", 0},
        {"uneven pieces", {{{0, -40}}, {{0, -30}}, {{0, -50}}}, "notch-y -1", 1},
        {"a tilt to the right", repeated(4, {{-30, 0}}), "notch-x -1", 1},
        {"turning back forgets the part-turned notch",
         {{{0, -60}}, {{0, -45}}, {{0, 15}}, {{0, -60}}, {{0, -45}}}, "", 0},
        {"a pause forgets it", {{{0, -60}}, {{0, -60}, {}, WheelScroll::wheelPause + 0.01}}, "", 0},
        {"a shorter pause keeps it", {{{0, -60}}, {{0, -60}, {}, WheelScroll::wheelPause - 0.01}}, "notch-y -1", 1},
        {"the remainder of a notch and a half is kept", joined(repeated(12, eighth), {{{0, -60}, {}, 0.35}}),
         "notch-y -1 notch-y -1", 2},
        // The model's 0.3 s rule, as written, decides which notches turn a page.
        {"two notches at once turn one page", {{{0, -240}}}, "notch-y -1 notch-y -1", 1},
        {"a notch within 0.3 s of a turn is dropped", joined(repeated(8, eighth), repeated(8, {{0, -15}, {}, 0.02})),
         "notch-y -1 notch-y -1", 1},
        {"a notch after 0.3 s turns again",
         joined(repeated(8, eighth), joined({{{0, -15}, {}, 0.31}}, repeated(7, eighth))), "notch-y -1 notch-y -1", 2},
        // Recorded-style (see the top of this file).
        {"a wheel with eight steps per notch, one slow notch (v120 15 every 40 ms)",
         repeated(8, {{0, -15}, {}, 0.04}), "notch-y -1", 1},
        {"the same wheel, a quick flick over three notches (v120 pieces coalesced by the server)",
         {{{0, -15}}, {{0, -15}}, {{0, -30}}, {{0, -45}}, {{0, -60}}, {{0, -45}}, {{0, -45}}, {{0, -30}}, {{0, -30}},
          {{0, -15}}, {{0, -15}}, {{0, -15}}},
         "notch-y -1 notch-y -1 notch-y -1", 1},
        {"a wheel with four steps per notch (v120 30), two notches a second apart",
         joined(repeated(4, {{0, -30}}), repeated(4, {{0, -30}, {}, 0.25})), "notch-y -1 notch-y -1", 2},
    };
    for (const auto& c : cases) {
        start();
        play(c.steps);
        EXPECT_EQ(describe(received), c.expected) << c.what;
        EXPECT_EQ(model().page(), c.page) << c.what;
    }
}

TEST_F(WheelScrollTest, PhaselessTouchpadStreamsAreScrollsThatEndAfterAPause)
{
    struct TouchCase {
        const char* what;
        const QPointingDevice* device;
        std::vector<Step> steps;
        std::string expected;
        long long page;
    };
    const QPointingDevice* const libinput = &touchpad;
    // The synaptics driver's touchpad is no touchpad to Qt, only a device that scrolls.
    const QPointingDevice* const synaptics = QPointingDevice::primaryPointingDevice();
    const std::vector<TouchCase> cases {
        // Recorded-style (see the top of this file): a two-finger swipe to the left that
        // speeds up and slows down, in libinput scroll units per report.
        {"libinput: a swipe to the left", libinput, libinputSwipe({-4, -10, -16, -20, -18, -14, -8, -4}),
         "began changed×8 (-94,0) ended", 1},
        {"libinput: a swipe too short springs back", libinput, libinputSwipe({-3, -8, -10, -6}),
         "began changed×4 (-27,0) ended", 0},
        {"libinput: fingers pushed up", libinput, libinputSwipe({0, 1, 0, -1}, {-6, -14, -22, -18, -10}),
         "began changed×5 (0,-70) ended", 1},
        {"synaptics: pixel deltas and no phase", synaptics,
         {{{-10, 0}, {-8, 0}, 0.012}, {{-18, 0}, {-15, 0}, 0.012}, {{-26, 0}, {-22, 0}, 0.012},
          {{-30, 0}, {-25, 0}, 0.012}, {{-24, 0}, {-20, 0}, 0.012}, {{-14, 0}, {-12, 0}, 0.012}},
         "began changed×6 (-102,0) ended", 1},
        // Synthetic.
        {"a rest longer than the pause makes two short scrolls", libinput,
         joined(libinputSwipe({-6, -6}), {{{-48, 0}, {}, WheelScroll::touchpadPause + 0.05}, {{-48, 0}}}),
         "began changed×2 (-12,0) ended began changed×2 (-12,0) ended", 0},
        {"a rest shorter than the pause is one scroll", synaptics,
         joined(repeated(4, {{-200, 0}, {-25, 0}}),
                repeated(4, {{-200, 0}, {-25, 0}, WheelScroll::touchpadPause - 0.02})),
         "began changed×8 (-200,0) ended", 1},
    };
    for (const auto& c : cases) {
        start();
        play(c.steps, c.device);
        queue.advance(WheelScroll::touchpadPause + 0.01);
        EXPECT_EQ(describe(received), c.expected) << c.what;
        EXPECT_EQ(model().page(), c.page) << c.what;
        queue.advance(1);
        EXPECT_EQ(model().scrollOffset(), 0) << c.what;
    }
}

TEST_F(WheelScrollTest, TheInferredEndComesOnTheClockAndTheContentFollowsTheFingersUntilThen)
{
    start();
    play(repeated(5, {{0, 0}, {-20, 0}}), &touchpad);
    EXPECT_EQ(describe(received), "began changed×5 (-100,0)");
    EXPECT_EQ(model().scrollOffset(), -100) << "the page follows the fingers";
    EXPECT_EQ(model().page(), 0);

    queue.advance(WheelScroll::touchpadPause - 0.001);
    EXPECT_EQ(describe(received), "began changed×5 (-100,0)");
    queue.advance(0.002);
    EXPECT_EQ(describe(received), "began changed×5 (-100,0) ended");
    EXPECT_EQ(model().page(), 1);

    // Another swipe later is a scroll of its own.
    queue.advance(1);
    received.clear();
    play(repeated(2, {{0, 0}, {-20, 0}}), &touchpad);
    EXPECT_EQ(describe(received), "began changed×2 (-40,0)");
}

TEST_F(WheelScrollTest, ThePlatformsOwnPhasesPassAsTheyCome)
{
    start();
    send({}, {}, Qt::ScrollBegin);
    send({-28, 4}, {-14, 2}, Qt::ScrollUpdate);
    send({-200, 0}, {-100, 0}, Qt::ScrollUpdate);
    send({}, {}, Qt::ScrollEnd);
    send({-60, 0}, {-30, 0}, Qt::ScrollMomentum);
    queue.advance(1);
    EXPECT_EQ(describe(received), "began changed×2 (-114,+2) ended momentum") << "nothing inferred besides";
    EXPECT_EQ(model().page(), 1);
}

TEST_F(WheelScrollTest, AWheelNotchClosesAnOpenTouchpadScrollFirst)
{
    start();
    play(repeated(2, {{0, 0}, {-20, 0}}), &touchpad);
    send({0, -120});
    EXPECT_EQ(describe(received), "began changed×2 (-40,0) ended notch-y -1");
    EXPECT_EQ(model().page(), 1);
    queue.advance(1);
    EXPECT_EQ(describe(received), "began changed×2 (-40,0) ended notch-y -1") << "ended only once";
}

// The launcher window's controller sends its wheel events through the translator.
TEST_F(WheelScrollTest, TheLauncherTurnsAPageForEightPiecesOfANotch)
{
    start();
    const auto opens = [](const std::string&, auto&&...) {
        return LauncherWindowController::Opening([] { return Expected<void>(); });
    };
    LauncherWindowController controller(model(), preferences, queue, opens);
    controller.show();
    queue.advance(LauncherWindowController::fadeDuration);
    QCoreApplication::processEvents();
    const long long before = model().page();
    for (int i = 0; i < 8; ++i) {
        QWheelEvent event({500, 500}, {500, 500}, {}, {0, -15}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(controller.window().windowHandle(), &event);
        queue.advance(0.008);
    }
    EXPECT_EQ(model().page(), before + 1);
}

} // namespace
