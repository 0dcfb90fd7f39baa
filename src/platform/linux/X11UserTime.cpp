#include "platform/linux/X11UserTime.h"

#include <QGuiApplication>
#include <QScreen>
#include <qpa/qplatformnativeinterface.h>

#include <xcb/xcb.h>

namespace x11 {

void takeServerTimeAsUserTime()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    QScreen* screen = QGuiApplication::primaryScreen();
    if (native == nullptr || screen == nullptr)
        return;
    // One round trip: Qt changes a property of its own and reads the time off the event.
    const auto now = static_cast<xcb_timestamp_t>(
        reinterpret_cast<quintptr>(native->nativeResourceForScreen(QByteArrayLiteral("gettimestamp"), screen)));
    if (now == XCB_CURRENT_TIME)
        return;
    using SetTime = void (*)(QScreen*, xcb_timestamp_t);
    // The time Qt puts on the window as it maps it (_NET_WM_USER_TIME), and the one it asks
    // for the focus with.
    for (const QByteArray& setter : {QByteArrayLiteral("setappusertime"), QByteArrayLiteral("setapptime")}) {
        if (auto set = reinterpret_cast<SetTime>(native->nativeResourceFunctionForScreen(setter)))
            set(screen, now);
    }
}

} // namespace x11
