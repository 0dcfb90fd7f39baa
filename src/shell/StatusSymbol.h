#pragma once

#include <QIcon>

// The tray item's picture: a three-by-three grid of rounded squares, drawn here rather
// than taken from an icon theme, in a light and a dark form for the panel's colour.
namespace StatusSymbol {

QIcon icon();

} // namespace StatusSymbol
