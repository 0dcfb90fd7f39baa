/*
 * Hides a widget, draws it plainly or fades it through a QGraphicsOpacityEffect, reusing an effect
 * that is already installed.
 */
#include "views/WidgetOpacity.h"

#include <QGraphicsOpacityEffect>
#include <QWidget>

#include <algorithm>

void setWidgetOpacity(QWidget* widget, double opacity, bool keepShown)
{
    opacity = std::clamp(opacity, 0.0, 1.0);
    // With keepShown, an opacity of 0 goes on to the effect below, because hiding a widget takes
    // its keyboard focus.
    if (opacity <= 0.001 && !keepShown) {
        widget->hide();
        return;
    }
    if (opacity >= 0.999) {
        if (widget->graphicsEffect() != nullptr)
            widget->setGraphicsEffect(nullptr);
    } else {
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
        if (effect == nullptr) {
            effect = new QGraphicsOpacityEffect(widget);
            widget->setGraphicsEffect(effect);
        }
        if (effect->opacity() != opacity)
            effect->setOpacity(opacity);
    }
    if (widget->isHidden())
        widget->show();
}
