/*
 * Holds two stacks of whole layouts, newest at the back; undo() and redo() each take the last
 * state of one stack and put the caller's current state on the other.
 */
#include "model/LayoutHistory.h"

void LayoutHistory::record(LayoutSnapshot before)
{
    m_redo.clear();
    push(std::move(before));
}

std::optional<LayoutSnapshot> LayoutHistory::undo(LayoutSnapshot current)
{
    if (m_undo.empty())
        return std::nullopt;
    LayoutSnapshot earlier = std::move(m_undo.back());
    m_undo.pop_back();
    m_redo.push_back(std::move(current));
    return earlier;
}

std::optional<LayoutSnapshot> LayoutHistory::redo(LayoutSnapshot current)
{
    if (m_redo.empty())
        return std::nullopt;
    LayoutSnapshot later = std::move(m_redo.back());
    m_redo.pop_back();
    // record() would not do here: it clears the steps still left to redo.
    push(std::move(current));
    return later;
}

void LayoutHistory::push(LayoutSnapshot state)
{
    m_undo.push_back(std::move(state));
    // Each call adds one state, so dropping one is enough: the 51st pushes out the first.
    if (m_undo.size() > depth)
        m_undo.pop_front();
}
