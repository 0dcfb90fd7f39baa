#include "shell/window/LauncherWindowController.h"

#include "model/LauncherModel.h"
#include "platform/MainQueue.h"
#include "platform/linux/Compositor.h"
#include "platform/linux/QtWaylandObjects.h"
#include "platform/linux/WaylandFullScreen.h"
#include "platform/linux/WindowManager.h"
#include "platform/linux/WindowManagerStateWatch.h"
#include "platform/linux/XWayland.h"
#include "shell/window/AuxiliaryWindow.h"
#include "shell/window/DesktopBackdropChoice.h"
#include "shell/window/LauncherWindow.h"
#include "shell/window/ScreenChoice.h"
#include "shell/window/WheelScroll.h"
#include "views/animation/EaseCurve.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace {

// One frame at 60 Hz, in seconds.
constexpr double oneFrame = 1.0 / 60;

// Where the fade-in stands one frame after it starts.
double fadeAfterOneFrame()
{
    return EaseCurve::easeOut().progress(oneFrame / LauncherWindowController::fadeDuration);
}

bool isTextView(const QWidget* widget)
{
    return qobject_cast<const QLineEdit*>(widget) != nullptr || qobject_cast<const QTextEdit*>(widget) != nullptr
        || qobject_cast<const QPlainTextEdit*>(widget) != nullptr;
}

// Only the program's dialogs and panels (the about box, the update and file dialogs) keep
// the launcher away. Its other top-level windows never do: an XEmbed tray icon is one, and
// so are menus and tooltips.
bool standsInFrontOfTheLauncher(const QWidget& window)
{
    if (window.windowFlags() & Qt::WindowDoesNotAcceptFocus)
        return false;
    if (qobject_cast<const QDialog*>(&window) != nullptr)
        return true;
    const Qt::WindowType type = window.windowType();
    return type == Qt::Dialog || type == Qt::Sheet || type == Qt::Tool;
}

// Only X11 tells a program where the pointer is while none of its windows is under it.
QScreen* screenUnderPointer()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    return QGuiApplication::screenAt(QCursor::pos());
}

std::optional<int> indexOf(const QList<QScreen*>& screens, QScreen* screen)
{
    const auto index = screen != nullptr ? screens.indexOf(screen) : -1;
    return index >= 0 ? std::optional<int>(static_cast<int>(index)) : std::nullopt;
}

} // namespace

LauncherWindowController::LauncherWindowController(LauncherModel& model, PreferencesStore& preferences,
                                                   MainQueue& mainQueue, Opener open)
    : m_model(model)
    , m_mainQueue(mainQueue)
    , m_open(std::move(open))
    , m_wheelScroll(mainQueue, [this](const ScrollEvent& scroll) { m_model.handleScroll(scroll); })
    , m_keys(model, {.hide = [this] { hide(std::nullopt); },
                     .endTextEditing = [this] {
                         endTextEditing();
                         m_rootView->focusSearchField();
                     },
                     .openSettingsMenu = [this] { m_rootView->openSettingsMenu(); },
                     .editFolderName = [this] { m_rootView->editFolderName(); },
                     .editingOtherText = [this] {
                         // The keys filtered here are the launcher window's, so its focus counts.
                         const QWidget* focused = m_window->focusWidget();
                         return isTextView(focused) && focused != m_rootView->searchField();
                     },
                     .languageStepKey = [this](int key) {
                         FirstLaunchLanguageView* step = m_rootView->languageStep();
                         return m_rootView->isLanguageStepShown() && step != nullptr && step->handleKey(key);
                     },
                     .fieldHasEdit = [this](LauncherKeys::History step) {
                         const auto* field = qobject_cast<const QLineEdit*>(m_window->focusWidget());
                         if (field == nullptr || field->isReadOnly())
                             return false;
                         return step == LauncherKeys::History::undo ? field->isUndoAvailable()
                                                                    : field->isRedoAvailable();
                     },
                     .stepField = [this](LauncherKeys::History step) {
                         auto* field = qobject_cast<QLineEdit*>(m_window->focusWidget());
                         if (field == nullptr)
                             return;
                         if (step == LauncherKeys::History::undo)
                             field->undo();
                         else
                             field->redo();
                     }})
    , m_desktopBackdrop(desktopBackdropFor(QGuiApplication::platformName(), onXWayland()))
    , m_window(std::make_unique<LauncherWindow>())
{
    if (QScreen* screen = QGuiApplication::primaryScreen())
        m_window->setGeometry(screen->geometry());
    m_window->setCloseRequestHandler([this] { hide(std::nullopt); });

    m_rootView = new LauncherRootView(m_model, preferences, m_window.get());
    m_rootView->setBackdropSource(m_desktopBackdrop.get());
    m_window->setContent(m_rootView);
    // The launcher covers a whole screen, most likely this one: its background's parts
    // that do not depend on the desktop are made meanwhile.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        m_rootView->prepareBackgroundAhead(screen->geometry().size(), screen->devicePixelRatio());

    // The window's fade is drawn in the content's frames, at the time of each: one paint
    // a frame for both, and a frame that comes late still shows where the fade stands.
    connect(&m_rootView->animations(), &AnimationDriver::frame, this, &LauncherWindowController::stepWindowFade);
    // The screen the launcher last had the keyboard on: where it shows next when the
    // window system cannot say where the pointer is.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focused) {
        if (focused != nullptr && focused->screen() != nullptr)
            m_lastFocusedScreen = focused->screen();
        if (focused != nullptr && focused == m_window->windowHandle())
            makeFullScreenWherePlaced();
    });

    m_windowStateWatch = std::make_unique<WindowManagerStateWatch>(
        *m_window, WindowManagerStateWatch::Listener {
                       .stateChanged = [this](WindowManagerState state) { windowManagerStateChanged(state); },
                       .unmapped = [this] { windowUnmapped(); }});

    installMonitors();
    m_model.addObserver(this);
}

LauncherWindowController::~LauncherWindowController()
{
    m_model.removeObserver(this);
    qApp->removeEventFilter(this);
}

// --- what the model asks for ---------------------------------------------------------------

void LauncherWindowController::modelRequests(const ModelIntent& intent)
{
    switch (intent.kind) {
    case ModelIntent::Kind::open:
        hide(intent.path);
        return;
    case ModelIntent::Kind::dismiss:
        hide(std::nullopt);
        return;
    case ModelIntent::Kind::endTextEditing:
        endTextEditing();
        return;
    case ModelIntent::Kind::focusSearchField:
        m_rootView->focusSearchField();
        return;
    }
}

// --- monitors ------------------------------------------------------------------------------

void LauncherWindowController::installMonitors()
{
    // An application-wide filter sees each key and wheel event as it reaches the launcher's
    // native window, before any widget in it does: the counterpart of a local event monitor.
    qApp->installEventFilter(this);
}

void LauncherWindowController::stepWindowFade()
{
    const double now = m_rootView->animations().now();
    if (m_windowFade.isAnimating(now))
        setFadeOpacity(m_windowFade.value(now));
}

bool LauncherWindowController::eventFilter(QObject* watched, QEvent* event)
{
    // Qt paints a window's frame as it handles this. Whatever asked for the frame (the
    // content's start, a widget's change), it shows the fade where it stands by then.
    if (event->type() == QEvent::UpdateRequest && watched != nullptr && watched == m_window.get())
        stepWindowFade();
    // Qt draws a window's first frame while it handles the window's exposure, whether or
    // not any widget of it has anything to paint at the fade's start.
    if (m_awaitingFirstFrame && event->type() == QEvent::Expose && watched != nullptr
        && watched == m_window->windowHandle() && m_window->windowHandle()->isExposed())
        windowExposed();
    if (!m_isShown || watched == nullptr || watched != m_window->windowHandle())
        return false;
    // A menu open over the launcher owns the keys. On Wayland they still arrive at the
    // launcher's window, where the compositor keeps the keyboard during a popup's grab,
    // and Qt hands them on to the menu only after this filter: Escape must close the
    // menu, not hide the launcher.
    if (QApplication::activePopupWidget() != nullptr)
        return false;
    m_userActionTime.note(*event);
    switch (event->type()) {
    case QEvent::KeyPress:
        return m_keys.handle(*static_cast<QKeyEvent*>(event));
    case QEvent::Wheel:
        m_wheelScroll.handle(*static_cast<QWheelEvent*>(event));
        return true;
    default:
        return false;
    }
}

// --- other windows ---------------------------------------------------------------------------

QWidget* LauncherWindowController::otherWindow() const
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget != m_window.get() && widget->isVisible() && standsInFrontOfTheLauncher(*widget))
            return widget;
    }
    return nullptr;
}

bool LauncherWindowController::hasOtherWindow() const
{
    return !auxiliaryFlows.empty() || otherWindow() != nullptr;
}

// --- showing and hiding --------------------------------------------------------------------------

void LauncherWindowController::show()
{
    if (!m_isShown && hasOtherWindow()) {
        // Keep the about box and the update dialogs usable: they come forward instead.
        // One the window manager minimised (with the launcher, or on its own) is given
        // back: left minimised, nothing would show at all.
        if (QWidget* other = otherWindow())
            auxiliary_window::bringForward(*other);
        return;
    }

    if (m_memoryReturn) {
        m_memoryReturn->cancel();
        m_memoryReturn.reset();
    }
    const QList<QScreen*> screens = QGuiApplication::screens();
    const ScreenChoice choice = chooseScreen(screenSituation(screens));
    // Shown on one screen and summoned on another: it goes and shows anew there, with the
    // backdrop of that screen and the keyboard.
    if (choice.moves)
        takeDownToMove();
    QScreen* screen = screens.value(choice.screen, QGuiApplication::primaryScreen());
    const bool wasShown = m_isShown;
    m_isShown = true;
    m_restoreByWindowManager.noteRequest(RestoreByWindowManager::Request::onScreen);
    if (!wasShown) {
        m_model.willShow();
        useFade(currentFade());
        m_windowFade.jumpTo(fadeOpacity());
    }
    const bool putOnScreen = !isOnScreen();
    // Some window managers (mutter, among others) keep a minimised window mapped, only
    // out of sight: the window system still shows it, its frames still flow, and giving it
    // back brings no exposure and no first frame to wait for.
    const bool framesFlow = putOnScreen && m_window->isMinimized() && !m_unmappedWhileAway
        && m_window->windowHandle() != nullptr && m_window->windowHandle()->isExposed();
    if (putOnScreen)
        m_unmappedWhileAway = false;
    // The screen must be read while nothing of ours covers it. Where the fade needs a
    // sharp copy of it, one read serves both: the backdrop is blurred from that copy.
    // That copy is only asked for here, and taken once the window is up: the X server
    // makes it before it puts the window up, as it does what it is asked in order.
    const bool copyAskedFor = screen != nullptr && putOnScreen && m_fade == WindowFade::paintedOverScreenCopy;
    if (screen != nullptr) {
        if (m_window->screen() != screen)
            m_window->setScreen(screen);
        // The whole screen, not its work area: the launcher covers panels and docks too.
        m_window->setGeometry(screen->geometry());
    }
    if (!wasShown && putOnScreen)
        m_window->prepareFirstFrameMemory();
    if (copyAskedFor)
        m_desktopBackdrop->requestCopy(*screen);
    else if (screen != nullptr && putOnScreen)
        m_rootView->prepareBackdrop(screen);
    if (!wasShown && !copyAskedFor)
        setFadeOpacity(0.0);
    // The tiles' pictures are made before the window goes up, while the X server reads
    // the screen: laid out at the window's size first, as showing it would.
    if (!wasShown) {
        m_window->layout()->activate();
        m_rootView->prepareToPresent();
    }
    // Also what brings a minimised launcher back from its taskbar entry.
    if (putOnScreen) {
        if (choice.compositorChooses) {
            // Shown full screen, the window would go out with Qt's request for its last
            // screen, which compositors take as soon as it comes. Shown plain, it is placed
            // where the user is, and made full screen there once placed: mutter does not
            // place a window that asks for full screen any earlier, weston takes the first
            // output for one that asks right after its first frame. The frames before are
            // the fade's first, with nothing to see yet.
            m_window->setWindowState(m_window->windowState() & ~Qt::WindowFullScreen);
            m_window->show();
            followScreenOfWindow();
            m_fullScreenWhenPlaced = true;
            // A compositor that gives a new window no keyboard has placed it by then.
            m_fullScreenDeadline = submitGuarded(firstFrameLatest, [this] { makeFullScreenWherePlaced(); });
        } else {
            m_window->showFullScreen();
        }
        // Qt drops what the window's widgets change while it is minimised (they count as
        // hidden then): given back, it would show the last frame it drew, the end of the
        // last fade-out over an old copy of the screen. The whole window is drawn afresh.
        m_window->update();
    }
    m_window->raise();
    m_window->activateWindow();

    // After the window has taken the focus: the search field takes it from there.
    submitGuarded(0, [this] { m_rootView->focusSearchField(); });

    if (copyAskedFor) {
        m_window->setScreenCopy(m_desktopBackdrop->takeCopy().value_or(QImage()));
        // Without a copy the desktop was not read at all: the tint stands in for it.
        // In the first frame the content is a tenth or so of what is seen: the last
        // showing's backdrop stands in there, or the tint at the program's first showing,
        // and the new one is blurred from this copy right after that frame, before the
        // next. The first frame, and the key that asked for it, are answered that much
        // sooner.
        if (wasShown)
            m_rootView->prepareBackdropFrom(m_window->screenCopy());
        else
            m_backdropAfterFirstFrame = true;
        // The window's first frame is already the fade's second, over the copy: a first
        // frame of the copy alone would look the same as the screen, and the launcher
        // would wait for the window system to take in a whole screen of it before it could
        // show anything. The content is drawn at that step too: the first frame shows the
        // page with its icons.
        if (!wasShown) {
            setFadeOpacity(fadeAfterOneFrame());
            m_rootView->presentFirstFrame(fadeAfterOneFrame());
        }
    }
    if (wasShown)
        return;
    if (putOnScreen && !framesFlow)
        fadeInFromFirstFrame();
    else
        fadeIn(); // still on screen (fading out, or minimised but mapped): its frames already flow
}

ScreenSituation LauncherWindowController::screenSituation(const QList<QScreen*>& screens) const
{
    ScreenSituation situation {
        .screenCount = static_cast<int>(screens.size()),
        .primary = indexOf(screens, QGuiApplication::primaryScreen()).value_or(0),
        .lastFocused = indexOf(screens, m_lastFocusedScreen),
        .compositorCanChoose = qt_wayland::isActive(),
    };
    // With one screen there is nothing to ask: the pointer's position is a round trip to
    // the X server at every showing.
    if (screens.size() > 1)
        situation.underPointer = indexOf(screens, screenUnderPointer());
    if (m_isShown && isOnScreen()) {
        situation.shownOn = indexOf(screens, m_window->screen());
        // A launcher still coming up is about to have the keyboard.
        situation.launcherHasKeyboard = m_window->isActiveWindow() || m_awaitingFirstFrame || m_fadeInStart;
    }
    return situation;
}

void LauncherWindowController::takeDownToMove()
{
    cancelFadeIn();
    if (m_fadeEnd) {
        m_fadeEnd->cancel();
        m_fadeEnd.reset();
        m_fadeCompletion = nullptr;
    }
    m_isShown = false;
    m_backdropAfterFirstFrame = false;
    m_fullScreenWhenPlaced = false;
    // Without a transaction: the content starts from nothing, as at any showing.
    m_model.setPresented(false);
    m_window->hide();
    m_window->setScreenCopy({});
}

void LauncherWindowController::makeFullScreenWherePlaced()
{
    if (m_fullScreenDeadline) {
        m_fullScreenDeadline->cancel();
        m_fullScreenDeadline.reset();
    }
    if (std::exchange(m_fullScreenWhenPlaced, false) && m_window->windowHandle() != nullptr)
        wayland_fullscreen::makeFullScreenWhereItIs(*m_window->windowHandle());
}

void LauncherWindowController::followScreenOfWindow()
{
    QWindow* handle = m_window->windowHandle();
    if (handle == nullptr || m_followsScreen)
        return;
    m_followsScreen = true;
    // Where the compositor places the window, the screen it lands on is known only once it
    // is there: the backdrop is made again for that screen, its size and its wallpaper.
    // Elsewhere the launcher puts the window on its screen itself, backdrop made ahead.
    connect(handle, &QWindow::screenChanged, this, [this](QScreen* screen) {
        if (m_isShown && screen != nullptr)
            m_rootView->prepareBackdrop(screen);
    });
}

void LauncherWindowController::fadeInFromFirstFrame()
{
    cancelFadeIn();
    // Started now, the fade would run while the window system maps the window and the
    // first frame is drawn: on a slow start that frame would arrive with the fade nearly
    // over, and the launcher would pop up instead of fading in.
    m_awaitingFirstFrame = true;
    m_fadeInStart = submitGuarded(firstFrameLatest, [this] { fadeIn(); });
}

void LauncherWindowController::windowExposed()
{
    cancelFadeIn();
    // Qt draws the frame as it handles this exposure, and hands it to the window system
    // before the next turn of the loop.
    m_fadeInStart = submitGuarded(0, [this] { fadeIn(FirstFrame::shown); });
}

void LauncherWindowController::fadeIn(FirstFrame firstFrame)
{
    cancelFadeIn();
    if (!m_isShown)
        return;
    // After what waits in the event loop: input, and the frame's own bookkeeping.
    if (std::exchange(m_backdropAfterFirstFrame, false))
        submitGuarded(0, [this] { m_rootView->prepareBackdropFrom(m_window->screenCopy()); });
    // The window's first frame was the fade's first, or over a copy of the screen its
    // second: the fade goes on from its second frame, drawn at once, rather than from
    // another frame of nothing a frame later.
    if (firstFrame == FirstFrame::shown)
        setFadeOpacity(std::max(fadeOpacity(), fadeAfterOneFrame()));
    const AnimationCurve curve = AnimationCurve::easeOut(fadeDuration);
    fadeWindow(1.0, curve, {});
    m_model.withAnimation(curve, [this] { m_model.setPresented(true); });
}

void LauncherWindowController::cancelFadeIn()
{
    m_awaitingFirstFrame = false;
    if (m_fadeInStart) {
        m_fadeInStart->cancel();
        m_fadeInStart.reset();
    }
}

void LauncherWindowController::hide(const std::optional<std::string>& thenOpen)
{
    if (!m_isShown) {
        if (thenOpen)
            open(prepareOpening(*thenOpen));
        return;
    }
    // Prepared now, while the launcher has the keyboard; opened when it is gone.
    const Opening opening = thenOpen ? prepareOpening(*thenOpen) : Opening();
    m_model.cancelGesture(); // no release will come for a press the window hides under
    m_isShown = false;
    // A compositor started or stopped while the launcher was shown: it fades out the way
    // that works now, and the next showing finds nothing of the other way left.
    useFade(currentFade());
    m_backdropAfterFirstFrame = false; // the last one stays: the copy behind is the same
    m_fullScreenWhenPlaced = false;
    cancelFadeIn();
    endTextEditing();
    // Hidden before the fade-in began, the content may stand at its first frame's step.
    if (!m_model.presented())
        m_rootView->presentFirstFrame(0);
    m_model.withAnimation(AnimationCurve::easeIn(fadeDuration), [this] { m_model.setPresented(false); });
    // A disk that was full may have room again: what failed to save is tried once more.
    m_model.retryFailedSaves();
    fadeWindow(0.0, AnimationCurve::easeIn(fadeDuration), [this, opening] {
        // A show() during the fade-out wins: no ordering out, no opening.
        if (m_isShown)
            return;
        // Ordering the window out hands the focus back to the program that had it.
        putAway();
        m_window->setScreenCopy({});
        if (opening)
            open(opening);
        // Hidden for a while: what the showing freed goes back to the system. Not at
        // once, so that showing again right away finds its memory still there.
        if (m_memoryReturn)
            m_memoryReturn->cancel();
        // Showing again cancels it.
        m_memoryReturn = submitGuarded(returnMemoryAfter, [this] {
            if (returnMemory)
                returnMemory();
        });
    });
}

bool LauncherWindowController::isOnScreen() const
{
    return m_window->isVisible() && !m_window->isMinimized();
}

bool LauncherWindowController::minimisesWhenHidden() const
{
    return m_keepsTaskbarEntry && canMinimise && canMinimise();
}

void LauncherWindowController::putAway()
{
    m_restoreByWindowManager.noteRequest(RestoreByWindowManager::Request::putAway);
    if (minimisesWhenHidden())
        m_window->showMinimized();
    else
        m_window->hide();
}

void LauncherWindowController::windowManagerStateChanged(WindowManagerState state)
{
    const auto launcher
        = m_isShown ? RestoreByWindowManager::Launcher::shown : RestoreByWindowManager::Launcher::hidden;
    if (!m_restoreByWindowManager.noteState(state, launcher))
        return;
    // A taskbar entry activated right after hiding: the window manager gives the window
    // back and the focus with it before Qt ever counted the program inactive, so no
    // activation follows, and the window would stand there faded and deaf to keys. Once Qt
    // has taken in the new state, the launcher is shown as for that activation.
    submitGuarded(0, [this] {
        if (m_isShown)
            return;
        show();
        // A dialog of ours came forward instead: the window goes back to its entry rather
        // than cover the screen unseen.
        if (!m_isShown)
            putAway();
    });
}

void LauncherWindowController::windowUnmapped()
{
    m_unmappedWhileAway = true;
    m_restoreByWindowManager.noteUnmapped();
}

void LauncherWindowController::setKeepsTaskbarEntry(bool keeps)
{
    m_keepsTaskbarEntry = keeps;
    // A hidden launcher takes its new form at once: a taskbar entry appears or goes.
    if (m_isShown || m_fadeEnd || !m_window->isVisible())
        return;
    if (!minimisesWhenHidden())
        m_window->hide();
}

void LauncherWindowController::endTextEditing()
{
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr || focus->window() != m_window.get() || focus == m_window.get())
        return;
    // Taking the focus ends an edit (the folder name is committed as it loses it); the
    // window itself keeps the keyboard so that keys still arrive.
    m_window->setFocus(Qt::OtherFocusReason);
    if (QApplication::focusWidget() == focus)
        focus->clearFocus();
}

void LauncherWindowController::fadeWindow(double to, const AnimationCurve& curve, std::function<void()> completion)
{
    if (m_fadeEnd) {
        m_fadeEnd->cancel();
        m_fadeEnd.reset();
        if (auto previous = std::exchange(m_fadeCompletion, nullptr))
            previous();
    }
    AnimationDriver& frames = m_rootView->animations();
    const double now = frames.now();
    m_windowFade.jumpTo(fadeOpacity());
    m_windowFade.setTarget(to, curve, now);
    frames.runUntil(now + curve.duration);
    m_fadeCompletion = std::move(completion);
    m_fadeEnd = submitGuarded(curve.duration, [this, to] {
        m_fadeEnd.reset();
        // The fade's time is the queue's; the frames only draw the steps between.
        m_windowFade.jumpTo(to);
        setFadeOpacity(to);
        if (auto done = std::exchange(m_fadeCompletion, nullptr))
            done();
    });
}

WindowFade LauncherWindowController::currentFade() const
{
    return fadeKind ? fadeKind()
                    : windowFadeFor(QGuiApplication::platformName(), compositorRuns(), onXWayland());
}

void LauncherWindowController::useFade(WindowFade fade)
{
    const WindowFade previous = std::exchange(m_fade, fade);
    if (previous == fade)
        return;
    // What the other way of fading left must not stay: a window opacity of 0 hides the
    // window from a compositor that starts later, and a painted opacity of 0 leaves the
    // window's last frame (the old copy of the screen) standing where the content should
    // be drawn. Each is set back to where it shows the window as it is.
    if (fade == WindowFade::windowOpacity) {
        m_window->setScreenCopy({});
        m_window->setPaintedOpacity(1.0);
    } else if (m_window->windowOpacity() != 1.0) {
        // Only if it was changed: where it cannot be set (Wayland) asking prints a warning.
        m_window->setWindowOpacity(1.0);
    }
    // A fade under way goes on from where the way now used stands.
    m_windowFade.jumpTo(fadeOpacity());
}

double LauncherWindowController::fadeOpacity() const
{
    return m_fade == WindowFade::windowOpacity ? m_window->windowOpacity() : m_window->paintedOpacity();
}

void LauncherWindowController::setFadeOpacity(double opacity)
{
    switch (m_fade) {
    case WindowFade::windowOpacity:
        m_window->setWindowOpacity(opacity);
        return;
    case WindowFade::paintedOverScreenCopy:
        // Without a copy of what lies behind there is nothing to fade from: the launcher
        // then appears and goes at once, as a window does on such a desktop.
        if (!m_window->hasScreenCopy()) {
            m_window->setPaintedOpacity(1.0);
            return;
        }
        m_window->setPaintedOpacity(opacity);
        return;
    case WindowFade::paintedOverDesktop:
        m_window->setPaintedOpacity(opacity);
        return;
    }
}

void LauncherWindowController::setDesktopBackdrop(std::unique_ptr<DesktopBackdropSource> source)
{
    m_desktopBackdrop = std::move(source);
    m_rootView->setBackdropSource(m_desktopBackdrop.get());
}

// --- opening ----------------------------------------------------------------------------------------

LauncherWindowController::Opening LauncherWindowController::prepareOpening(const std::string& path)
{
    Opening opening = m_open ? m_open(path, m_userActionTime.last()) : Opening();
    if (!opening)
        opening = [] { return Expected<void>(Error {"nothing opens applications"}); };
    return opening;
}

void LauncherWindowController::open(const Opening& opening)
{
    const Expected<void> opened = opening();
    if (opened)
        return;
    // Nothing is said about the failure; the beep is all.
    m_mainQueue.submit([] { QApplication::beep(); }, 0);
}

WorkItemHandle LauncherWindowController::submitGuarded(double seconds, std::function<void()> work)
{
    return m_mainQueue.submit(
        [alive = std::weak_ptr<int>(m_lifetime), work = std::move(work)] {
            if (alive.lock())
                work();
        },
        seconds);
}
