#pragma once

#include "model/LayoutSnapshot.h"

#include <cstddef>
#include <deque>
#include <optional>
#include <vector>

// The layout changes of the session that undo and redo walk through, each kept as the
// state it started from. Undoing a step hands back that state and keeps the one it
// replaces, so that redo can return to it; a new change makes those unreachable.
class LayoutHistory {
public:
    // Beyond this many steps the oldest is forgotten.
    static constexpr std::size_t depth = 50;

    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }

    // A new change that started from `before`: what was undone can no longer be redone.
    void record(LayoutSnapshot before);
    // The state before the last step, if there is one; `current` is kept for redo().
    std::optional<LayoutSnapshot> undo(LayoutSnapshot current);
    // The state the last undo() went back from, if any; `current` is kept for undo().
    std::optional<LayoutSnapshot> redo(LayoutSnapshot current);

private:
    void push(LayoutSnapshot state);

    std::deque<LayoutSnapshot> m_undo;
    std::vector<LayoutSnapshot> m_redo;
};
