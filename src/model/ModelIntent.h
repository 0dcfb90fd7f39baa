#pragma once

#include <string>
#include <utility>

// Something the model wants done outside itself, by whoever presents it (the launcher
// window's controller). The model only says what; it holds no window to do it with.
struct ModelIntent {
    enum class Kind {
        open,             // hide the launcher, then open the application at `path`
        dismiss,          // hide the launcher
        endTextEditing,   // commit and end an edit in progress (the folder's name)
        focusSearchField, // give the keyboard back to the search field
    };

    Kind kind = Kind::dismiss;
    std::string path; // open only

    static ModelIntent open(std::string path) { return {Kind::open, std::move(path)}; }
    static ModelIntent dismiss() { return {Kind::dismiss, {}}; }
    static ModelIntent endTextEditing() { return {Kind::endTextEditing, {}}; }
    static ModelIntent focusSearchField() { return {Kind::focusSearchField, {}}; }

    friend bool operator==(const ModelIntent&, const ModelIntent&) = default;
};
