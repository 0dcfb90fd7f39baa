/*
 * Turns a dwell action into short text: a prefix for its kind, then the index, or the item id for
 * a merge.
 */
#include "model/DwellAction.h"

std::string DwellAction::toString() const
{
    switch (kind) {
    case Kind::turnPage: return "page:" + std::to_string(index);
    case Kind::turnFolderPage: return "fpage:" + std::to_string(index);
    case Kind::move: return "move:" + std::to_string(index);
    case Kind::moveInFolder: return "folder:" + std::to_string(index);
    case Kind::highlightMerge: return "merge:" + itemID;
    }
    return {};
}
