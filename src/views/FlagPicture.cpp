#include "views/FlagPicture.h"

#include "views/Painting.h"
#include "views/Symbols.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

// Resources in a static library are only linked when something refers to them.
static int initialiseFlagResources()
{
    Q_INIT_RESOURCE(tilewarden);
    return 0;
}

namespace FlagPicture {

QPixmap render(AppLanguage language, double height, qreal dpr)
{
    [[maybe_unused]] static const int resources = initialiseFlagResources();
    const QString path = QStringLiteral(":/flags/%1.svg").arg(QString::fromStdString(language.flagAssetName()));
    QSvgRenderer renderer;
    const bool found = QFile::exists(path) && renderer.load(path) && renderer.isValid();

    const QSizeF natural = found ? QSizeF(renderer.defaultSize()) : QSizeF(height, height);
    const double width = natural.height() > 0 ? height * natural.width() / natural.height() : height;
    QPixmap picture(static_cast<int>(std::ceil(width * dpr)), static_cast<int>(std::ceil(height * dpr)));
    picture.setDevicePixelRatio(dpr);
    picture.fill(Qt::transparent);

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

} // namespace FlagPicture
