/*
 * Finds when a window first changed the screen and when its content arrived, by comparing block
 * pictures. drawingMoments first picks the blocks that count, then walks the frames in time order
 * until enough of them have reached their settled colour. Blocks are compared by index under one
 * tolerance, so the pictures must all have the same size.
 */
#include "DrawingProgress.h"

#include <vector>

namespace {

bool atLeast(std::size_t count, std::size_t of, double share)
{
    // No rounding of the share: of 6 blocks at 0.9, 5.4 are needed, so all 6 must be there.
    return static_cast<double>(count) >= share * static_cast<double>(of);
}

std::size_t blocksApart(const BlockPicture& a, const BlockPicture& b, int tolerance)
{
    std::size_t count = 0;
    for (std::size_t block = 0; block < a.blockCount(); ++block)
        count += a.distance(b, block) > tolerance ? 1 : 0;
    return count;
}

bool negligible(std::size_t blocks, const DrawingRule& rule)
{
    // The test for zero matters when a rule sets negligibleBlocks to 0: no change at all must
    // still be negligible.
    return blocks == 0 || blocks < rule.negligibleBlocks;
}

// Whether `block` left its first-paint colour and came back to it in some later frame.
bool cameBack(std::span<const BlockPicture> frames, std::size_t block, int tolerance)
{
    // Values 10, 200, 10 count as a return, even if the block changes again later.
    bool away = false;
    for (std::size_t index = 1; index < frames.size(); ++index) {
        const bool differs = frames[index].distance(frames.front(), block) > tolerance;
        if (away && !differs)
            return true;
        away = away || differs;
    }
    return false;
}

} // namespace

std::optional<std::size_t> firstVisibleChange(std::span<const BlockPicture> frames, const BlockPicture& before,
                                              const DrawingRule& rule)
{
    for (std::size_t index = 0; index < frames.size(); ++index) {
        if (!negligible(blocksApart(frames[index], before, rule.tolerance), rule))
            return index;
    }
    return std::nullopt;
}

DrawingMoments drawingMoments(std::span<const BlockPicture> frames, const BlockPicture& settled,
                              const DrawingRule& rule)
{
    DrawingMoments moments;
    if (frames.empty())
        return moments;
    const BlockPicture& firstPaint = frames.front();
    // Bursts of drawing too small to be content: a caret blinking, seen only once in the
    // watch, changes a block or two and nothing else.
    std::vector<bool> smallBurst(frames.size(), false);
    // Starts at 1 because the first frame has no predecessor; its entry stays false.
    for (std::size_t index = 1; index < frames.size(); ++index)
        smallBurst[index] = negligible(blocksApart(frames[index], frames[index - 1], rule.tolerance), rule);
    // Only a block's first move decides; later bursts, small or large, are not looked at.
    const auto movedInSmallBurst = [&](std::size_t block) -> bool {
        for (std::size_t index = 1; index < frames.size(); ++index) {
            if (frames[index].distance(frames[index - 1], block) > rule.tolerance)
                return smallBurst[index];
        }
        // A slow fade can stay within the tolerance at every step, so no single move is seen; such
        // a block still counts as content.
        return false;
    };
    std::vector<std::size_t> changing;
    for (std::size_t block = 0; block < settled.blockCount(); ++block) {
        if (firstPaint.distance(settled, block) > rule.tolerance && !cameBack(frames, block, rule.tolerance)
            && !movedInSmallBurst(block))
            changing.push_back(block);
    }
    moments.changingBlocks = changing.size();
    // Both moments are the first frame here, but changingBlocks keeps the small count found.
    if (negligible(changing.size(), rule)) {
        moments.shown = 0;
        moments.drawn = 0;
        return moments;
    }

    for (std::size_t index = 0; index < frames.size() && !moments.drawn; ++index) {
        std::size_t halfway = 0;
        std::size_t there = 0;
        for (const std::size_t block : changing) {
            const int left = frames[index].distance(settled, block);
            // Doubling avoids a fraction: with 100 between first paint and settled colour, 50 left
            // is just halfway.
            halfway += left * 2 <= firstPaint.distance(settled, block) ? 1 : 0;
            there += left <= rule.tolerance ? 1 : 0;
        }
        if (!moments.shown && atLeast(halfway, changing.size(), rule.share))
            moments.shown = index;
        if (atLeast(there, changing.size(), rule.share))
            moments.drawn = index;
    }
    // Drawn completely is shown too, if the halfway mark was never seen on its own.
    if (moments.drawn && !moments.shown)
        moments.shown = moments.drawn;
    return moments;
}

std::string DrawingMoments::toString() const
{
    const auto moment = [](std::optional<std::size_t> index) { return index ? std::to_string(*index) : std::string("-"); };
    return "changing " + std::to_string(changingBlocks) + ", shown " + moment(shown) + ", drawn " + moment(drawn);
}
