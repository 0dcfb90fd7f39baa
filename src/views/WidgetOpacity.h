#pragma once

class QWidget;

// Draws a child widget (and its children) at an opacity: plainly when opaque, through
// an opacity effect while partly transparent, and not at all when fully transparent
// unless `keepShown` (a field that must keep its keyboard focus).
void setWidgetOpacity(QWidget* widget, double opacity, bool keepShown = false);
