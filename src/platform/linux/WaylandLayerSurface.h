#pragma once

#include <QSize>

#include <functional>
#include <memory>

class QScreen;
class QWindow;
class WaylandRegistry;
struct zwlr_layer_shell_v1;
struct zwlr_layer_surface_v1;

// Gives a window the overlay layer of one output where the compositor offers the layer
// shell (wlroots desktops, KDE): above panels and every other window, over the whole
// output, with the keyboard to itself while shown. Qt 6.4 offers no way to give a window
// another role than its own shells', so the window is made without one (prepare()), and
// its surface gets the layer role each time Qt makes it anew, which it does on every
// showing (attach(), right after the window is shown and before anything is drawn).
class WaylandLayerSurface {
public:
    // Nothing when not on Wayland or the compositor has no layer shell.
    static std::unique_ptr<WaylandLayerSurface> ifOffered();
    ~WaylandLayerSurface();
    WaylandLayerSurface(const WaylandLayerSurface&) = delete;
    WaylandLayerSurface& operator=(const WaylandLayerSurface&) = delete;

    // Before the window is first made, which is also to carry Qt::BypassWindowManagerHint:
    // then Qt gives it no shell role of its own.
    static void prepare();
    // The flag that keeps Qt from giving a window a shell role, and whether it is
    // Tilewarden that turned it on (then the programs it opens are not to inherit it).
    static constexpr const char* noShellRoleVariable = "QT_WAYLAND_USE_BYPASSWINDOWMANAGERHINT";
    static bool turnedOnNoShellRole();

    // Gives the window's current surface the overlay role on `screen`'s output and waits
    // (briefly) for the compositor's first configure, which must be answered before the
    // surface shows anything. Nothing to do when the surface already has it. False when
    // the compositor did not configure it in time.
    bool attach(QWindow& window, QScreen& screen);
    // Before Qt destroys the surface (hiding, or the window going).
    void detach();
    bool isAttached() const { return m_surface != nullptr; }

    // The compositor's size for the surface, after the first configure and whenever it
    // changes it (the output changed its mode).
    std::function<void(QSize)> resized;
    // The compositor will not show the surface any more (its output went away).
    std::function<void()> closed;

private:
    explicit WaylandLayerSurface(std::unique_ptr<WaylandRegistry> registry, zwlr_layer_shell_v1* shell);
    friend struct LayerSurfaceEvents;

    std::unique_ptr<WaylandRegistry> m_registry;
    zwlr_layer_shell_v1* m_shell;
    zwlr_layer_surface_v1* m_surface = nullptr;
    void* m_attachedTo = nullptr; // the wl_surface given the role
    bool m_configured = false;
    QSize m_size;
};
