#pragma once

#include "model/DragInfo.h"
#include "model/DwellTimer.h"
#include "model/FolderMetrics.h"
#include "model/Geometry.h"
#include "model/Hit.h"
#include "model/PointerGesture.h"

#include <optional>
#include <string>

class LauncherModel;
class MainQueue;

// The pointer on the grid from press to release: a press marks the tile under it, a
// release close to the press is a tap, a longer move picks the tile up. While dragging,
// each decision (turn a page, move the item, highlight a merge target, move within the
// folder) waits for the pointer to rest on its target; the drop merges, or lets the
// icon glide onto its place. It changes the launcher only through its model.
class DragSession {
public:
    DragSession(LauncherModel& model, MainQueue& queue);
    DragSession(const DragSession&) = delete;
    DragSession& operator=(const DragSession&) = delete;

    void pointerChanged(const PointerGesture& value);
    void pointerEnded(const PointerGesture& value);
    // The press or drag in progress ends for good: see LauncherModel::cancelGesture().
    void cancel();
    bool inProgress() const { return m_start.has_value(); }

    DwellTimer& dwell() { return m_dwell; }
    const DwellTimer& dwell() const { return m_dwell; }

private:
    void handleTap(const Hit& hit);
    void begin(Point current);
    void follow(Point point);
    void followInFolder(const DragInfo& drag, Point point);
    void drop();
    // Closes the step the drag opened: a whole drag is one undoable step.
    void endStep();
    std::optional<std::string> groupCandidate(const DragInfo& drag, Point point) const;
    void setMergeTarget(std::optional<std::string> id);
    Point iconCenter(long long slot) const;
    static Point folderIconCenter(const FolderMetrics& metrics, long long slot);

    LauncherModel& m_model;
    DwellTimer m_dwell;
    std::optional<Point> m_start;
    std::optional<Hit> m_hit;
    bool m_ownsStep = false;
};
