#pragma once

// The observable properties of the launcher model.
enum class ModelProperty {
    items,
    apps,
    page,
    scrollOffset,
    searchText,
    openFolderID,
    folderPage,
    folderScrollOffset,
    drag,
    mergeTargetID,
    pressedID,
    focusedID, // the keyboard's ring
    presented,
    size,
    columns,
    rows,
    background,
    language,
    trackerLocation, // the drag tracker's location
};
