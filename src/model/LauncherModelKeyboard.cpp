// The keyboard's ring: placing and moving it, and what the keys do to the ringed tile.
#include "model/LauncherModel.h"

#include <algorithm>

bool LauncherModel::activateFocused()
{
    const Operation operation(m_delivery, "activateFocused");
    if (!m_focusedID)
        return false;
    const std::string key = *m_focusedID;
    if (key.starts_with("a:")) {
        m_delivery.request(ModelIntent::open(key.substr(2)));
        return true;
    }
    const DisplayedItems displayed = displayedItems();
    const auto found = std::find_if(displayed.begin(), displayed.end(),
                                    [&](const LaunchItem& item) { return item.hasId(key); });
    if (found == displayed.end())
        return false;
    const LaunchItem item = *found;
    if (const auto* folderItem = item.folderValue())
        openFolder(folderItem->id);
    else
        m_delivery.request(ModelIntent::open(*item.appPath()));
    return true;
}
