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
    presented,
    focusSearchToken,
    size,
    columns,
    rows,
    background,
    language,
    trackerLocation, // the drag tracker's location
};

// Told before every assignment of an observable property, also of an equal value.
// The model's current animation transaction, if any, is readable at that moment.
class LauncherModelObserver {
public:
    virtual ~LauncherModelObserver() = default;
    virtual void modelWillChange(ModelProperty property) = 0;
};
