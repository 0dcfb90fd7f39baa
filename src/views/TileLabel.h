#pragma once

#include <QPixmap>
#include <QSizeF>

#include <string>

// The name under a tile: text in the tile name font (TileNameFont) in white on one line, cut with an
// ellipsis at the end to fit its frame, centred in it, with a soft dark shadow (black
// at 0.45, radius 2, one point down). Lines sit on a fixed baseline taken from the
// Latin face, so Chinese and Japanese names line up with the others.
namespace TileLabel {

// The label for `frame`, on a canvas grown by `margin` points on every side for the
// shadow, and only as wide as the name: it is drawn centred on the frame.
QPixmap render(const std::string& text, double fontSize, QSizeF frame, double margin, qreal dpr);

} // namespace TileLabel
