/*
 * Paints the grid symbol in one flat colour at several sizes, and picks that colour from the
 * panel's colour or, without one, from the palette.
 */
#include "shell/menus/TraySymbol.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

namespace TraySymbol {

namespace {

QPixmap draw(int size, const QColor& colour)
{
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    const double margin = size * 0.125;
    const double gap = size * 0.0625;
    // At size 48 the margin is 6, the gap 3 and the cell 10, so squares start at 6, 19 and 32. At
    // 16 the middle square covers pixel (8, 8), which VisibilityController samples to notice a
    // changed colour.
    const double cell = (size - 2 * margin - 2 * gap) / 3;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const QRectF square(margin + column * (cell + gap), margin + row * (cell + gap), cell, cell);
            painter.drawRoundedRect(square, cell * 0.22, cell * 0.22);
        }
    }
    return picture;
}

} // namespace

QIcon icon(const QColor& colour)
{
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64})
        icon.addPixmap(draw(size, colour));
    return icon;
}

QColor colourOn(const QColor& panel)
{
    // Perceived lightness, so that a saturated blue panel counts as dark.
    const double lightness = 0.299 * panel.redF() + 0.587 * panel.greenF() + 0.114 * panel.blueF();
    // Pure green weighs 0.587 and gets the dark symbol; pure blue weighs 0.114 and gets the light
    // one.
    return lightness < 0.55 ? QColor(QStringLiteral("#f2f2f2")) : QColor(QStringLiteral("#303030"));
}

QColor colourForPalette()
{
    // Lightness runs from 0 to 255, so light window text, above the middle, means a dark theme.
    return QGuiApplication::palette().color(QPalette::WindowText).lightness() > 128 ? QColor(Qt::white)
                                                                                     : QColor(QStringLiteral("#303030"));
}

} // namespace TraySymbol
