#include "shell/window/HotKey.h"

#include "platform/linux/X11KeyGrab.h"

#include <QGuiApplication>

#include <X11/Xlib.h>
#include <xcb/xcb.h>

namespace {

std::uint16_t x11Modifiers(Qt::KeyboardModifiers modifiers)
{
    std::uint16_t mask = 0;
    if (modifiers & Qt::ShiftModifier)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & Qt::AltModifier)
        mask |= XCB_MOD_MASK_1;
    if (modifiers & Qt::MetaModifier)
        mask |= XCB_MOD_MASK_4;
    return mask;
}

} // namespace

Expected<std::unique_ptr<HotKey>> HotKey::create(QKeyCombination combination)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return Error {"global keys cannot be grabbed on " + QGuiApplication::platformName().toStdString()};
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr || x11->display() == nullptr)
        return Error {"no X11 display"};
    // Qt's codes of the Latin-1 keys are their X11 key symbols.
    const int key = static_cast<int>(combination.key());
    if (key <= 0 || key > 0xff)
        return Error {"only Latin-1 keys can be grabbed"};
    auto grab = X11KeyGrab::grab(x11->connection(), x11->display(), static_cast<unsigned long>(key),
                                 x11Modifiers(combination.keyboardModifiers()));
    if (!grab)
        return grab.error();
    return std::unique_ptr<HotKey>(new HotKey(std::make_unique<X11KeyGrab>(std::move(grab).value())));
}

HotKey::HotKey(std::unique_ptr<X11KeyGrab> grab)
    : m_grab(std::move(grab))
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

HotKey::~HotKey()
{
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool HotKey::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const auto type = event->response_type & ~0x80;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    const auto* key = static_cast<const xcb_key_press_event_t*>(message);
    if (key->event != m_grab->root() || !m_grab->isKey(key->detail))
        return false;
    if (type == XCB_KEY_RELEASE) {
        m_down = false;
        return true;
    }
    if (!m_grab->matches(key->detail, key->state))
        return false;
    // Auto-repeat sends presses without releases in between (Qt asks for detectable
    // auto-repeat): only the first press of a hold counts.
    if (m_down)
        return true;
    m_down = true;
    // Qt takes the server time of a key press only from a press it handles itself, and a
    // window manager that prevents focus stealing gives the launcher the keyboard only
    // when its showing carries that time. So the press goes on to Qt (no window of ours
    // receives it), and the activation follows once Qt has recorded it.
    QMetaObject::invokeMethod(this, &HotKey::activated, Qt::QueuedConnection);
    return false;
}
