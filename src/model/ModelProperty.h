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
    saveProblem,     // why the state the user sees could not be saved, while it cannot
    trackerLocation, // the drag tracker's location
};
