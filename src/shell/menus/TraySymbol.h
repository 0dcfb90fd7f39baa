#pragma once

#include <QColor>
#include <QIcon>

// The tray item's picture: a three-by-three grid of rounded squares, drawn here rather
// than taken from an icon theme, in the colour that stands out on the tray's panel.
namespace TraySymbol {

QIcon icon(const QColor& colour);

// A symbol colour that stands out on a panel of this colour: near white on dark panels,
// near black on light ones.
QColor colourOn(const QColor& panel);

// Where nothing is known of the panel: panels are mostly dark, and a light theme's dark
// window text follows a light panel.
QColor colourForPalette();

} // namespace TraySymbol
