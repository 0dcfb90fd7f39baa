#pragma once

#include <QColor>
#include <QPainter>
#include <QPointF>

#include <string_view>

// The few symbol images the launcher shows, drawn as vector shapes so that they stay
// sharp at any scale: "line.3.horizontal", "plus", "magnifyingglass",
// "xmark.circle.fill" and "globe". Sizes follow the symbol font size they stand for;
// a heavier weight draws thicker strokes.
namespace symbols {

enum class Weight { regular, medium };

// Draws `name` centred on `center` at `pointSize`; unknown names draw nothing.
void draw(QPainter& painter, std::string_view name, QPointF center, double pointSize, const QColor& color,
          Weight weight = Weight::medium);

} // namespace symbols
