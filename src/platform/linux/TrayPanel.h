#pragma once

#include <QColor>
#include <QRect>

#include <optional>

// What can be learnt of the colours of the panel that holds the system tray, so that the
// tray item's symbol stands out on it.
namespace tray_panel {

// The symbol colour an XEmbed tray asks its icons to use (_NET_SYSTEM_TRAY_COLORS on the
// tray's manager window, which Xfce's, MATE's and other panels set), where it says one.
std::optional<QColor> foregroundColour();

// The panel's colour around an icon docked at `area` (global coordinates): the most
// common colour along the area's edge, where the icon leaves the panel showing. Nothing
// where the screen cannot be read.
std::optional<QColor> colourAround(const QRect& area);

} // namespace tray_panel
