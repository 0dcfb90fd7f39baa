#pragma once

// The files the launcher model keeps its state in, each saved on its own.
enum class StoredFile {
    layout,
    missingApps, // the memory of vanished applications
    preferences,
};
