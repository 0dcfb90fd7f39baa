/*
 * Asks the compositor for activation tokens and uses them on a window's surface. Each call binds
 * the activation global through a registry of its own and releases both on return, so nothing is
 * kept between calls. A request for a token blocks while the private queue is dispatched, until
 * the listener has filled in the answer or the wait ends; an activation is sent without waiting.
 */
#include "platform/linux/WaylandActivation.h"

#include "platform/linux/QtWaylandObjects.h"
#include "platform/linux/WaylandRegistry.h"

#include <memory>

#include <wayland-client.h>

#include "xdg-activation-v1-client-protocol.h"

namespace wayland_activation {

namespace {

// An unset token means no answer yet; an empty one means the compositor answered without a usable
// token.
struct TokenAnswer {
    std::optional<std::string> token;
};

void tokenDone(void* data, xdg_activation_token_v1* /*token*/, const char* token)
{
    // A null text becomes an empty one, so the wait in requestToken still ends.
    static_cast<TokenAnswer*>(data)->token = std::string(token != nullptr ? token : "");
}

constexpr xdg_activation_token_v1_listener tokenListener {tokenDone};

struct ActivationRelease {
    void operator()(xdg_activation_v1* object) const { xdg_activation_v1_destroy(object); }
};

// Members go in reverse: the global's object before the registry and its queue.
struct Activation {
    std::unique_ptr<WaylandRegistry> registry;
    std::unique_ptr<xdg_activation_v1, ActivationRelease> object;
};

// The registry (private queue) and the activation global, or nothing.
std::optional<Activation> bindActivation()
{
    Activation activation {WaylandRegistry::ofQtConnection()};
    if (!activation.registry)
        return std::nullopt;
    activation.object.reset(static_cast<xdg_activation_v1*>(activation.registry->bind(xdg_activation_v1_interface, 1)));
    if (!activation.object)
        return std::nullopt;
    return activation;
}

} // namespace

std::optional<std::string> requestToken(QWindow* window)
{
    const auto activation = bindActivation();
    if (!activation)
        return std::nullopt;
    xdg_activation_token_v1* request = xdg_activation_v1_get_activation_token(activation->object.get());
    // The listener writes into this local through a pointer, so the request must be destroyed
    // before the function returns.
    TokenAnswer answer;
    xdg_activation_token_v1_add_listener(request, &tokenListener, &answer);
    // Qt's seat exists exactly when the compositor offers one.
    const std::uint32_t serial = activation->registry->offers(wl_seat_interface) ? qt_wayland::lastInputSerial() : 0;
    // Serial 0 stands for no input event or no seat; the request then goes out without one, and
    // the compositor decides what the token is worth.
    if (serial != 0)
        xdg_activation_token_v1_set_serial(request, serial, qt_wayland::seat());
    if (window != nullptr) {
        if (wl_surface* surface = qt_wayland::surface(*window))
            xdg_activation_token_v1_set_surface(request, surface);
    }
    // Serial and surface must be set before the commit, which asks for the token itself.
    xdg_activation_token_v1_commit(request);
    activation->registry->dispatchUntil([&answer] { return answer.token.has_value(); }, WaylandRegistry::answerTime);
    xdg_activation_token_v1_destroy(request);
    // Reached after an answer or after the wait has run out, so both cases are checked.
    if (!answer.token || answer.token->empty())
        return std::nullopt;
    return answer.token;
}

bool activate(QWindow& window, const std::string& token)
{
    wl_surface* surface = qt_wayland::surface(window);
    // Checked before binding, which spares a registry when there is nothing to activate.
    if (surface == nullptr || token.empty())
        return false;
    const auto activation = bindActivation();
    if (!activation)
        return false;
    xdg_activation_v1_activate(activation->object.get(), token.c_str(), surface);
    // Sent before the object goes with the registry; no answer to wait for.
    return wl_display_flush(activation->registry->display()) >= 0;
}

} // namespace wayland_activation
