/*
 * Copies the watcher's current icon theme and font family into the shared view settings, once at
 * the call and again at each change signal.
 */
#include "shell/startup/DesktopAppearanceFollowing.h"

#include "platform/linux/DesktopAppearanceWatcher.h"
#include "platform/qt/DesktopIcons.h"
#include "views/TileNameFont.h"

namespace {

void apply(const DesktopAppearance& appearance)
{
    desktop_icons::useTheme(QString::fromStdString(appearance.iconTheme));
    TileNameFont::shared().setFamily(QString::fromStdString(appearance.fontFamily));
}

} // namespace

void followDesktopAppearance(DesktopAppearanceWatcher& watcher)
{
    apply(watcher.current());
    // The watcher is also the connection's context, so the captured reference is not used after
    // its destruction.
    QObject::connect(&watcher, &DesktopAppearanceWatcher::changed, &watcher, [&watcher] { apply(watcher.current()); });
}
