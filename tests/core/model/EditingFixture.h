#pragma once

// Pointer input for editing tests: presses, moves and releases in content
// coordinates, the places where icons are drawn, and a recorder of the animation
// curve each change was made with.

#include "support/ModelFixture.h"

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

// Readable curves in failure messages.
inline void PrintTo(const AnimationCurve& curve, std::ostream* os)
{
    if (curve.kind == AnimationCurve::Kind::spring)
        *os << "spring(" << curve.response << ", " << curve.dampingFraction << ", " << curve.blendDuration << ")";
    else
        *os << "ease" << static_cast<int>(curve.kind) << "(" << curve.duration << ")";
}

// Remembers, for every property of every update the model delivers, the curve it came with.
class CurveRecorder final : public LauncherModelObserver {
public:
    explicit CurveRecorder(LauncherModel& model) : m_model(model) { m_model.addObserver(this); }
    ~CurveRecorder() override { m_model.removeObserver(this); }
    CurveRecorder(const CurveRecorder&) = delete;
    CurveRecorder& operator=(const CurveRecorder&) = delete;

    void modelDidChange(const ModelUpdate& update) override
    {
        for (std::size_t i = 0; i < ModelChanges::count; ++i) {
            const auto property = static_cast<ModelProperty>(i);
            if (update.changes.has(property))
                changes.emplace_back(property, update.curve);
        }
    }

    // The curves of every change of `property`, oldest first.
    std::vector<std::optional<AnimationCurve>> curvesOf(ModelProperty property) const
    {
        std::vector<std::optional<AnimationCurve>> curves;
        for (const auto& [changed, curve] : changes) {
            if (changed == property)
                curves.push_back(curve);
        }
        return curves;
    }
    int count(ModelProperty property) const { return static_cast<int>(curvesOf(property).size()); }
    void clear() { changes.clear(); }

    std::vector<std::pair<ModelProperty, std::optional<AnimationCurve>>> changes;

private:
    LauncherModel& m_model;
};

class EditingFixture : public ModelFixture {
protected:
    // A model on `saved`, laid out at 1440 × 900 with 7 × 5 cells: icon size 94.08,
    // cells 172.8 × 141.6, icon centres 12 points above the cell centres.
    LauncherModel& start(std::string_view saved)
    {
        makeModel(saved);
        layOut();
        return model();
    }

    // Icon centre of a slot of the current main page.
    Point icon(long long slot)
    {
        const GridMetrics grid = model().metrics();
        const Point cell = grid.cellCenter(slot);
        return {cell.x, cell.y - grid.iconCenterOffset()};
    }

    // Icon centre of a slot of the open folder's shown page.
    Point folderIcon(long long slot)
    {
        const FolderMetrics fm = openFolderMetrics();
        const Point cell = fm.cellCenter(slot);
        return {cell.x, cell.y - fm.grid.iconCenterOffset() * fm.scale};
    }

    FolderMetrics openFolderMetrics()
    {
        const auto open = model().folder(model().openFolderID());
        EXPECT_TRUE(open.has_value()) << "no folder is open";
        return FolderMetrics(open ? static_cast<long long>(open->apps.size()) : 0, model().metrics());
    }

    static Point offset(Point p, double dx, double dy = 0) { return {p.x + dx, p.y + dy}; }

    // A gesture: the first change comes at the press point, like a click.
    void press(Point at)
    {
        m_start = at;
        model().pointerChanged(PointerGesture::from(at, at));
    }
    void moveTo(Point to) { model().pointerChanged(PointerGesture::from(m_start, to)); }
    void release(Point at) { model().pointerEnded(PointerGesture::from(m_start, at)); }
    void release() { release(model().tracker().location()); }

    // Presses at `from` and moves to `to`, which starts a drag when it is far enough.
    void pickUp(Point from, Point to)
    {
        press(from);
        moveTo(to);
    }

    std::string pathOf(std::string_view name) const { return layout_text::pathOf(name); }

private:
    Point m_start;
};
