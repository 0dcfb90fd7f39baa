#include "views/FlagPicture.h"

#include "views/Painting.h"
#include "views/Symbols.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>

// Resources in a static library are only linked when something refers to them.
static int initialiseFlagResources()
{
    Q_INIT_RESOURCE(tilewarden);
    return 0;
}

namespace {

// Loads the language's flag into `renderer`; false where the language has none.
bool loadFlag(AppLanguage language, QSvgRenderer& renderer)
{
    [[maybe_unused]] static const int resources = initialiseFlagResources();
    const QString path = QStringLiteral(":/flags/%1.svg").arg(QString::fromStdString(language.flagAssetName()));
    return QFile::exists(path) && renderer.load(path) && renderer.isValid() && !renderer.defaultSize().isEmpty();
}

QPixmap transparentPicture(QSizeF size, qreal dpr)
{
    QPixmap picture(static_cast<int>(std::ceil(size.width() * dpr)), static_cast<int>(std::ceil(size.height() * dpr)));
    picture.setDevicePixelRatio(dpr);
    picture.fill(Qt::transparent);
    return picture;
}

} // namespace

namespace FlagPicture {

QPixmap render(AppLanguage language, double height, qreal dpr)
{
    QSvgRenderer renderer;
    const bool found = loadFlag(language, renderer);

    const QSizeF natural = found ? QSizeF(renderer.defaultSize()) : QSizeF(height, height);
    const double width = natural.height() > 0 ? height * natural.width() / natural.height() : height;
    QPixmap picture = transparentPicture(QSizeF(width, height), dpr);

    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area(0, 0, width, height);
    if (found) {
        // Rendered square first, then cut with smooth corners (a clip path would be jagged).
        QImage flag(picture.size(), QImage::Format_ARGB32_Premultiplied);
        flag.fill(Qt::transparent);
        {
            QPainter flagPainter(&flag);
            flagPainter.setRenderHint(QPainter::Antialiasing);
            renderer.render(&flagPainter, QRectF(QPointF(0, 0), QSizeF(flag.size())));
        }
        QBrush brush(flag);
        brush.setTransform(QTransform::fromScale(1 / dpr, 1 / dpr));
        painter.fillPath(painting::continuousRoundedRect(area, 3), brush);
    } else {
        symbols::draw(painter, "globe", area.center(), height * 0.9, painting::white(0.9), symbols::Weight::regular);
    }
    return picture;
}

QPixmap menuFlag(AppLanguage language, const QColor& labelColor, qreal dpr)
{
    const QRectF area(0, 0, 18, 12);
    QPixmap picture = transparentPicture(area.size(), dpr);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);

    QSvgRenderer renderer;
    if (!loadFlag(language, renderer)) {
        symbols::draw(painter, "globe", area.center(), 11, labelColor, symbols::Weight::regular);
        return picture;
    }
    // The flag fills the rectangle, cropped rather than letterboxed, centred.
    const QSizeF natural(renderer.defaultSize());
    const double scale = std::max(area.width() / natural.width(), area.height() / natural.height());
    const QSizeF drawn = natural * scale;
    const QRectF target(area.center() - QPointF(drawn.width() / 2, drawn.height() / 2), drawn);
    QImage flag(picture.size(), QImage::Format_ARGB32_Premultiplied);
    flag.fill(Qt::transparent);
    {
        QPainter flagPainter(&flag);
        flagPainter.setRenderHint(QPainter::Antialiasing);
        flagPainter.scale(dpr, dpr);
        renderer.render(&flagPainter, target);
    }
    // Filled through a brush, because a clip path would leave jagged corners.
    QBrush brush(flag);
    brush.setTransform(QTransform::fromScale(1 / dpr, 1 / dpr));
    QPainterPath shape;
    shape.addRoundedRect(area, 2, 2);
    painter.fillPath(shape, brush);
    // A thin edge, so that a flag with white at its border stands apart from a light menu.
    painter.setPen(QPen(painting::black(0.14), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), 1.5, 1.5);
    return picture;
}

} // namespace FlagPicture
