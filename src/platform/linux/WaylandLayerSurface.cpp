#include "platform/linux/WaylandLayerSurface.h"

#include "platform/linux/QtWaylandObjects.h"
#include "platform/linux/WaylandRegistry.h"

#include <QWindow>

#include <wayland-client.h>

// The protocol names an argument `namespace`, which C++ keeps for itself.
#define namespace layerNamespace
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#undef namespace

namespace {

// The first version with everything we use; later ones only add.
constexpr std::uint32_t layerShellVersion = 1;
bool noShellRoleIsOurs = false;

} // namespace

struct LayerSurfaceEvents {
    static void configure(void* data, zwlr_layer_surface_v1* surface, std::uint32_t serial, std::uint32_t width,
                          std::uint32_t height)
    {
        auto* layer = static_cast<WaylandLayerSurface*>(data);
        zwlr_layer_surface_v1_ack_configure(surface, serial);
        layer->m_configured = true;
        const QSize size(static_cast<int>(width), static_cast<int>(height));
        if (size.isEmpty() || size == layer->m_size)
            return;
        layer->m_size = size;
        if (layer->resized)
            layer->resized(size);
    }

    static void closed(void* data, zwlr_layer_surface_v1* /*surface*/)
    {
        auto* layer = static_cast<WaylandLayerSurface*>(data);
        layer->detach();
        if (layer->closed)
            layer->closed();
    }

    static constexpr zwlr_layer_surface_v1_listener listener {configure, closed};
};

std::unique_ptr<WaylandLayerSurface> WaylandLayerSurface::ifOffered()
{
    auto registry = WaylandRegistry::ofQtConnection();
    if (!registry)
        return nullptr;
    auto* shell = static_cast<zwlr_layer_shell_v1*>(registry->bind(zwlr_layer_shell_v1_interface, layerShellVersion));
    if (shell == nullptr)
        return nullptr;
    return std::unique_ptr<WaylandLayerSurface>(new WaylandLayerSurface(std::move(registry), shell));
}

WaylandLayerSurface::WaylandLayerSurface(std::unique_ptr<WaylandRegistry> registry, zwlr_layer_shell_v1* shell)
    : m_registry(std::move(registry))
    , m_shell(shell)
{
}

WaylandLayerSurface::~WaylandLayerSurface()
{
    detach();
    // Version 1 has no destructor request: forgetting the object is all there is.
    wl_proxy_destroy(reinterpret_cast<wl_proxy*>(m_shell));
}

void WaylandLayerSurface::prepare()
{
    // Qt 6.4 reads this each time it decides whether a window gets a shell role; with it,
    // only windows flagged to bypass the window manager go without one, and the launcher's
    // is the only such window.
    if (!qEnvironmentVariableIsSet(noShellRoleVariable)) {
        qputenv(noShellRoleVariable, "1");
        noShellRoleIsOurs = true;
    }
}

bool WaylandLayerSurface::turnedOnNoShellRole()
{
    return noShellRoleIsOurs;
}

bool WaylandLayerSurface::attach(QWindow& window, QScreen& screen)
{
    wl_surface* surface = qt_wayland::surface(window);
    if (surface == nullptr)
        return false;
    if (m_surface != nullptr && m_attachedTo == surface)
        return true;
    detach();
    m_surface = zwlr_layer_shell_v1_get_layer_surface(m_shell, surface, qt_wayland::output(screen),
                                                      ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "tilewarden");
    m_attachedTo = surface;
    m_configured = false;
    m_size = {};
    zwlr_layer_surface_v1_add_listener(m_surface, &LayerSurfaceEvents::listener, this);
    zwlr_layer_surface_v1_set_anchor(m_surface,
                                     ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM
                                         | ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    // Zero: as large as the anchors make it, the whole output. -1: over panels too,
    // instead of inside the area they leave free.
    zwlr_layer_surface_v1_set_size(m_surface, 0, 0);
    zwlr_layer_surface_v1_set_exclusive_zone(m_surface, -1);
    zwlr_layer_surface_v1_set_keyboard_interactivity(m_surface, 1);
    // The commit that asks for the first configure. Qt has attached nothing yet: it draws
    // once the window's expose event is handled, and that waits for the event loop.
    wl_surface_commit(surface);
    if (!m_registry->dispatchUntil([this] { return m_configured; }, WaylandRegistry::answerTime)) {
        detach();
        return false;
    }
    // From here on Qt's dispatching delivers the later configures and the close.
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(m_surface), nullptr);
    return true;
}

void WaylandLayerSurface::detach()
{
    if (m_surface == nullptr)
        return;
    zwlr_layer_surface_v1_destroy(m_surface);
    m_surface = nullptr;
    m_attachedTo = nullptr;
    m_configured = false;
}
