#pragma once

#include "platform/AnimationCurve.h"

// Every curve the model makes its animated changes with. Kept together because the
// motions are tuned against each other: a page settles a little slower than a tile
// moves, a folder opens quicker than the grid rearranges.
namespace model_curves {

// A page coming to rest, in the grid or in the open folder.
inline const AnimationCurve pageSettle = AnimationCurve::spring(0.42, 0.86, 0);

// The open folder's panel.
inline const AnimationCurve folderOpen = AnimationCurve::spring(0.34, 0.86, 0);
inline const AnimationCurve folderClose = AnimationCurve::easeOut(0.2);

// Tiles finding their new places during a drag.
inline const AnimationCurve move = AnimationCurve::spring(0.32, 0.82, 0);
inline const AnimationCurve merge = AnimationCurve::spring(0.35, 0.8, 0);
inline const AnimationCurve pullOut = AnimationCurve::spring(0.35, 0.85, 0);
inline const AnimationCurve mergeHighlight = AnimationCurve::spring(0.25, 0.7, 0);
// The keyboard's ring coming onto a tile and leaving it.
inline const AnimationCurve focusRing = AnimationCurve::spring(0.25, 0.8, 0);
// The dropped icon gliding onto its slot.
inline const AnimationCurve dropGlide = AnimationCurve::easeOut(0.18);

// Whole-layout changes: sort, reset and grid size from the settings menu, and an import.
inline const AnimationCurve command = AnimationCurve::spring(0.4, 0.85, 0);
inline const AnimationCurve import = AnimationCurve::spring(0.4, 0.85, 0);

} // namespace model_curves
