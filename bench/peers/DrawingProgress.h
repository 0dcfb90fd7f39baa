#pragma once

#include "BlockPicture.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>

// When a window's content arrived, judged from pictures of the screen taken after each
// burst of drawing, the first of them right after the first paint, against the picture
// it settled on. What counts is only what changes after the first paint: the blocks whose
// settled colour differs from the first paint's by more than `tolerance`, leaving out
// those that went back to their first colour on the way (a blinking text cursor, a
// tooltip come and gone) and those that first moved in a burst of drawing too small to
// be content (a cursor that blinked only once while watched). A program that paints names first and icons later, a list that
// fills in row by row and a page that fades in are all judged the same way, without
// knowing how each program draws.
struct DrawingRule {
    int tolerance = 12; // of 255 per channel: anti-aliasing and dithering are not drawing
    double share = 0.9; // of the blocks that change
    // Fewer blocks than this (less than one 32 × 32 icon in 16 × 16 blocks) are no change
    // to speak of: the first paint already showed everything.
    std::size_t negligibleBlocks = 4;
};

struct DrawingMoments {
    std::size_t changingBlocks = 0;
    // The first picture after which `share` of the changing blocks are at least halfway
    // from their first-paint colour to their settled one: the content is there to see,
    // if still fading in.
    std::optional<std::size_t> shown;
    // The first picture after which `share` of them are within `tolerance` of the
    // settled colour: drawn completely.
    std::optional<std::size_t> drawn;

    bool operator==(const DrawingMoments&) const = default;
    // "changing 6, shown 2, drawn 3", a dash for a moment that never came.
    std::string toString() const;
};

// The first of `frames` that differs visibly from `before` (the screen before the program
// started): at least `negligibleBlocks` blocks beyond `tolerance`. Drawing that
// leaves the screen as it was, such as the X server clearing a new translucent window
// to transparent black over a black screen, is not a paint anyone sees.
std::optional<std::size_t> firstVisibleChange(std::span<const BlockPicture> frames, const BlockPicture& before,
                                              const DrawingRule& rule = {});

// `frames` starts with the picture after the first paint; all pictures have the size of
// `settled`. Empty moments when there are no frames.
DrawingMoments drawingMoments(std::span<const BlockPicture> frames, const BlockPicture& settled,
                              const DrawingRule& rule = {});
