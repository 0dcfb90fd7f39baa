#include "shell/AppIcons.h"

#include "catalog/IconCache.h"
#include "platform/NotificationCenter.h"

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
    NotificationCenter::shared().post(tilewardenIconsDidChange);
}

} // namespace app_icons
