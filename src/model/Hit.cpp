/*
 * Spells a hit as text, adding the item id or application path in parentheses for the two item
 * kinds.
 */
#include "model/Hit.h"

std::string Hit::toString() const
{
    switch (kind) {
    case Kind::gridItem:
        return "gridItem(" + text + ")";
    case Kind::folderItem:
        return "folderItem(" + text + ")";
    case Kind::folderPanel:
        return "folderPanel";
    case Kind::outsideFolder:
        return "outsideFolder";
    case Kind::empty:
        return "empty";
    }
    return "empty";
}
