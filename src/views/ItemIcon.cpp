/*
 * Asks the picture cache for a folder's icon, or else an application's by path.
 */
#include "views/ItemIcon.h"

#include "views/PictureCache.h"

QPixmap ItemIcon::render(qreal dpr, PictureCache& pictures) const
{
    if (const Folder* folder = item.folderValue())
        return pictures.folderIcon(*folder, size, dpr);
    return pictures.appIcon(*item.appPath(), size, dpr);
}
