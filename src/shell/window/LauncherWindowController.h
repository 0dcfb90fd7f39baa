#pragma once

#include "base/Expected.h"
#include "platform/AnimationCurve.h"
#include "model/LauncherModelObserver.h"
#include "platform/RestoreByWindowManager.h"
#include "platform/WindowManagerState.h"
#include "platform/WorkItem.h"
#include "platform/linux/FreeMemory.h"
#include "platform/linux/WindowManager.h"
#include "shell/window/LauncherKeys.h"
#include "shell/window/ScreenChoice.h"
#include "shell/window/UserActionTime.h"
#include "shell/window/WheelScroll.h"
#include "shell/window/WindowFade.h"
// LauncherRootView.h hands out a QPointer to the language step, whose type it needs whole.
#include "views/FirstLaunchLanguageView.h"
#include "views/LauncherRootView.h"
#include "views/animation/AnimatedValue.h"

#include <QObject>
#include <QPointer>
#include <QScreen>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

class LauncherModel;
class LauncherWindow;
class MainQueue;
class PreferencesStore;
class QKeyEvent;
class WindowManagerStateWatch;

// The launcher window's owner: shows the launcher on the screen under the pointer with a
// fade, hides it with a fade and then opens an application, turns keys and the scroll
// wheel into model operations, does what the model asks of the window (open an
// application, hide, end text editing, focus the search field), and stays out of the way
// of the program's other windows. Main thread only; created once and kept for the whole run.
class LauncherWindowController final : public QObject, private LauncherModelObserver {
public:
    // Starts the application of a desktop entry, in two steps: the Opener is called the
    // moment the user picks the application, while the launcher still has the keyboard
    // (compositors grant the activation token that brings the program to the front only
    // to the focused window), and the Opening it returns once the launcher is hidden. An
    // error makes the controller beep. `eventTime` is the window system's time of the key
    // press or click that asked for it.
    using Opening = std::function<Expected<void>()>;
    using Opener = std::function<Opening(const std::string& desktopFilePath, std::uint32_t eventTime)>;

    // Builds the window and its content for `model`, and starts watching keys and the
    // scroll wheel. Fades and the deferred search focus run on `mainQueue`; the content
    // keeps the first-launch step's settings in `preferences`.
    LauncherWindowController(LauncherModel& model, PreferencesStore& preferences, MainQueue& mainQueue, Opener open);
    ~LauncherWindowController() override;
    LauncherWindowController(const LauncherWindowController&) = delete;
    LauncherWindowController& operator=(const LauncherWindowController&) = delete;

    // Names of auxiliary windows that are open or about to open ("about", "updates"):
    // while there is one, showing brings it to the front instead of the launcher.
    static inline std::set<std::string> auxiliaryFlows;

    LauncherWindow& window() { return *m_window; }
    LauncherRootView& rootView() { return *m_rootView; }
    LauncherKeys& keys() { return m_keys; }
    bool isShown() const { return m_isShown; }
    // Another window of the program is, or is about to be, in front.
    bool hasOtherWindow() const;

    void show();
    // Fades the launcher out and then opens the application at `thenOpen`, if any.
    void hide(const std::optional<std::string>& thenOpen);
    // Ends any text editing in the window (the folder name field).
    void endTextEditing();

    // With a taskbar entry (the default) the hidden launcher is minimised where a window
    // manager can give it back, so that taskbars and docks keep showing it; clicking the
    // entry activates the program, which shows the launcher. Without one the hidden
    // launcher is withdrawn.
    void setKeepsTaskbarEntry(bool keeps);
    // Whether the desktop can minimise the window and give it back (replaceable for tests).
    std::function<bool()> canMinimise = windowManagerMinimises;
    // What the window manager now says of the launcher's window (WM_STATE on X11, where
    // the controller follows it itself), and the window's leaving the screen. The hidden
    // launcher's window given back by the window manager, as a taskbar entry does, shows
    // the launcher.
    void windowManagerStateChanged(WindowManagerState state);
    void windowUnmapped();

    static constexpr double fadeDuration = 0.4;
    // How long a window just put on screen may take to draw its first frame before its
    // fade-in starts without it (a window the desktop never lets draw).
    static constexpr double firstFrameLatest = 0.5;
    // How long the launcher stays hidden before the memory its showing freed is returned,
    // and how it is returned (replaceable for tests).
    static constexpr double returnMemoryAfter = 1.0;
    std::function<void()> returnMemory = [] { returnFreedMemory(); };
    // How the window fades where it is shown next, and where the desktop behind it is
    // read (both replaceable for tests).
    std::function<WindowFade()> fadeKind;
    void setDesktopBackdrop(std::unique_ptr<DesktopBackdropSource> source);

private:
    void modelRequests(const ModelIntent& intent) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void installMonitors();
    ScreenSituation screenSituation(const QList<QScreen*>& screens) const;
    // Shown on another screen than the one it is summoned on: withdrawn at once, so that
    // the showing that follows starts afresh there.
    void takeDownToMove();
    // Where the compositor places the window: the backdrop follows the screen it lands on.
    void followScreenOfWindow();
    // Asks for full screen on the output the compositor placed the window on, once.
    void makeFullScreenWherePlaced();
    // True when the key goes on to the window (the focused field), false when it is used up.
    Opening prepareOpening(const std::string& path);
    void open(const Opening& opening);
    QWidget* otherWindow() const;
    // Mapped and not minimised: what covers the screen while shown.
    bool isOnScreen() const;
    bool minimisesWhenHidden() const;
    // The end of hiding: minimised to the taskbar entry, or withdrawn.
    void putAway();
    // Fades the window's opacity (where a compositor shows it) and runs `completion`
    // when the fade ends. A fade that starts while another runs ends that one at once,
    // completion included.
    void fadeWindow(double to, const AnimationCurve& curve, std::function<void()> completion);
    // The fade-in of the window and its content, from the first frame the window system
    // has been handed: a window put on screen shows nothing of the fade before that.
    void fadeInFromFirstFrame();
    void windowExposed();
    enum class FirstFrame { shown, notYet };
    void fadeIn(FirstFrame firstFrame = FirstFrame::notYet);
    void cancelFadeIn();
    // The window's fade at the content's clock, for the frame about to be drawn.
    void stepWindowFade();
    // How the window can fade now: a compositor may have started or stopped since the
    // last showing.
    WindowFade currentFade() const;
    // Fades the window `fade`'s way from now on, undoing what the other way left on it.
    void useFade(WindowFade fade);
    double fadeOpacity() const;
    void setFadeOpacity(double opacity);
    WorkItemHandle submitGuarded(double seconds, std::function<void()> work);

    LauncherModel& m_model;
    MainQueue& m_mainQueue;
    Opener m_open;
    WheelScroll m_wheelScroll;
    LauncherKeys m_keys;
    UserActionTime m_userActionTime;
    // Read by the root view's background; outlives the window and so the view.
    std::unique_ptr<DesktopBackdropSource> m_desktopBackdrop;
    std::unique_ptr<LauncherWindow> m_window;
    LauncherRootView* m_rootView; // owned by the window
    bool m_isShown = false;
    WindowFade m_fade = WindowFade::windowOpacity;
    QPointer<QScreen> m_lastFocusedScreen;
    bool m_followsScreen = false;
    bool m_keepsTaskbarEntry = true;
    RestoreByWindowManager m_restoreByWindowManager;
    std::unique_ptr<WindowManagerStateWatch> m_windowStateWatch;
    // The window's opacity while it fades, on the content's clock.
    AnimatedValue m_windowFade;
    std::function<void()> m_fadeCompletion;
    WorkItemHandle m_fadeEnd;
    bool m_awaitingFirstFrame = false;
    // The window left the screen since it was last put there: showing it maps it again,
    // and its first frame follows that. A minimised window that stayed mapped has none.
    bool m_unmappedWhileAway = false;
    // Showing again over a copy of the screen: the backdrop is blurred from the copy once
    // the first frame is out.
    bool m_backdropAfterFirstFrame = false;
    // Shown plain where the compositor places it: made full screen there once it is placed,
    // which the keyboard coming to it tells, or at the deadline where it comes to nothing.
    bool m_fullScreenWhenPlaced = false;
    WorkItemHandle m_fullScreenDeadline;
    WorkItemHandle m_fadeInStart;
    WorkItemHandle m_memoryReturn;
    // Deferred work holds this weakly, so it does nothing once the controller is gone.
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
};
