#include "shell/AppIcons.h"

#include "catalog/IconCache.h"

#include <QPixmap>

// TEMPORARY: the image type follows the views' icon cache once src/views exists.
using AppIconCache = IconCache<QPixmap>;

namespace app_icons {

void sync(const std::vector<AppInfo>& apps)
{
    AppIconCache::shared().sync(apps);
}

void removeImages()
{
    AppIconCache::shared().removeImages();
}

} // namespace app_icons
