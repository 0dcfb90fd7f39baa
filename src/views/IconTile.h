#pragma once

#include "catalog/LaunchItem.h"
#include "model/GridMetrics.h"

#include <QPainter>
#include <QPixmap>
#include <QPointF>
#include <QRectF>

#include <string>

class PictureCache;

// What the launcher draws for one item: its icon with its name underneath, stacked
// with a gap of 8 and centred as a whole on the cell centre, so the icon sits
// `iconCenterOffset` above it, exactly where hit testing and dragging expect it.
// Three transient looks: pressed (darkened), merge target (an application shrinks
// onto a light plate, a folder grows) and highlighted (the first search result, on a
// light rounded plate); and, over any of them, the keyboard's ring, a light outline
// along the highlight plate's edge. The folder panel draws its tiles scaled down by
// `scale`.
struct IconTile {
    LaunchItem item;
    std::string name;
    GridMetrics metrics;
    bool pressed = false;
    bool mergeTarget = false;
    bool highlighted = false;

    // Where the parts of a tile centred on `center` go, in points.
    struct Layout {
        QRectF icon;      // the icon's square frame
        QRectF label;     // the label's frame: cell width − 8 wide, labelHeight high
        QRectF highlight; // the highlight plate: the stack grown by 8 on every side
        QRectF bounds;    // everything the tile may touch, for clipping
        double scale = 1;
    };
    Layout layout(QPointF center, double scale = 1) const { return layoutFor(metrics, center, scale); }
    static Layout layoutFor(const GridMetrics& metrics, QPointF center, double scale = 1);

    // The prepared pictures of a tile, made outside painting.
    struct Art {
        QPixmap icon;
        QPixmap label;
        bool isFolder = false;
    };
    Art prepare(double scale, qreal dpr, PictureCache& pictures) const;

    // `merge` and `ring` run from 0 to 1 as the merge-target look and the keyboard's ring
    // come in (they may overshoot while a spring settles); the painter's opacity applies
    // to the whole tile. The ring is drawn here, never into `art`, so moving it remakes
    // no pictures.
    static void paint(QPainter& painter, const Layout& layout, const Art& art, double merge, bool highlighted,
                      double ring);
};
