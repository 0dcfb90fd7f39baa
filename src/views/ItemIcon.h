#pragma once

#include "catalog/LaunchItem.h"

#include <QPixmap>

class PictureCache;

// The icon of any item: a folder's plate or an application's own picture.
struct ItemIcon {
    LaunchItem item;
    double size = 0;

    QPixmap render(qreal dpr, PictureCache& pictures) const;
};
