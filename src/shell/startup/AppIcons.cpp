#include "shell/startup/AppIcons.h"

#include "catalog/IconCache.h"

#include <QIcon>

// The views draw from the icon cache of QIcon.
using AppIconCache = IconCache<QIcon>;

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
