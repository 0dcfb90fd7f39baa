/*
 * Keeps a set of animated tiles in step with successive lists of targets, matched by key. update
 * moves known tiles, adds new ones and marks those without a target as leaving. settle later
 * removes leaving tiles once they have faded or come to rest, so it has to be called for them to
 * go. m_displayed remembers the last displayed set, which tells an item that is really new from
 * one that only came into the laid-out pages.
 */
#include "views/TileStrip.h"

#include <algorithm>
#include <utility>

namespace {

// The hashes must be in ascending order for the binary search.
bool holds(const std::vector<std::uint64_t>& sortedHashes, const std::string& key)
{
    return std::binary_search(sortedHashes.begin(), sortedHashes.end(), idHash(key));
}

} // namespace

void TileStrip::update(std::vector<Target> targets, double offset, const std::vector<std::uint64_t>& displayed,
                       const std::optional<AnimationCurve>& curve, double now)
{
    m_offset.setTarget(offset, curve, now);

    std::unordered_map<std::string, std::size_t> previous;
    previous.reserve(m_tiles.size());
    for (std::size_t i = 0; i < m_tiles.size(); ++i)
        previous.emplace(m_tiles[i].target.key, i);

    std::vector<Tile> next;
    next.reserve(targets.size() + m_tiles.size());
    std::vector<bool> taken(m_tiles.size(), false);
    for (auto& target : targets) {
        const auto found = previous.find(target.key);
        if (found != previous.end()) {
            // Moves the whole tile over, so its running animations carry on toward the new
            // targets. Each key should occur once among the targets, as the old tile is emptied
            // here.
            Tile tile = std::move(m_tiles[found->second]);
            taken[found->second] = true;
            tile.place.setTarget(target.place.x, target.place.y, curve, now);
            // The item came back before its tile was dropped, so a fade-out under way is turned
            // round.
            if (tile.leaving) {
                tile.leaving = false;
                tile.opacity.setTarget(1, curve, now);
            }
            tile.merge.setTarget(target.mergeTarget ? 1 : 0, curve, now);
            tile.ring.setTarget(target.focused ? 1 : 0, curve, now);
            tile.target = std::move(target);
            next.push_back(std::move(tile));
            continue;
        }
        Tile tile;
        tile.place.jumpTo(target.place.x, target.place.y);
        tile.merge.jumpTo(target.mergeTarget ? 1 : 0);
        tile.ring.jumpTo(target.focused ? 1 : 0);
        // Only an item new to the display fades in; one that slid into the window of
        // laid-out pages is part of a page that is already there.
        if (curve && !holds(m_displayed, target.key)) {
            tile.opacity.jumpTo(0);
            tile.opacity.setTarget(1, curve, now);
        }
        tile.target = std::move(target);
        next.push_back(std::move(tile));
    }

    // Tiles without a target leave, behind the others.
    std::vector<Tile> leaving;
    for (std::size_t i = 0; i < m_tiles.size(); ++i) {
        if (taken[i])
            continue;
        Tile tile = std::move(m_tiles[i]);
        // Without a curve there is nothing to animate, and the tile is dropped at once.
        if (!curve)
            continue;
        // A tile that was already leaving keeps the fade it has instead of starting it again.
        if (!tile.leaving) {
            tile.leaving = true;
            // An item still displayed has only left the laid-out pages: it stays opaque while the
            // strip slides, and settle drops it afterwards.
            if (!holds(displayed, tile.target.key))
                tile.opacity.setTarget(0, curve, now);
        }
        leaving.push_back(std::move(tile));
    }
    leaving.insert(leaving.end(), std::make_move_iterator(next.begin()), std::make_move_iterator(next.end()));
    m_tiles = std::move(leaving);
    // Replaced only now, because the loop over the targets compares against the previous set.
    m_displayed = displayed;
}

// The offset stays as it is. With m_displayed empty, every tile of the next update counts as new
// and fades in if there is a curve.
void TileStrip::clear()
{
    m_tiles.clear();
    m_displayed.clear();
}

bool TileStrip::isAnimating(double now) const
{
    if (m_offset.isAnimating(now))
        return true;
    // A leaving tile at rest is not animating: counting it would keep frames coming and,
    // since tiles are only dropped once everything is at rest, keep it forever.
    return std::any_of(m_tiles.begin(), m_tiles.end(), [&](const Tile& tile) {
        return tile.place.isAnimating(now) || tile.opacity.isAnimating(now) || tile.merge.isAnimating(now)
               || tile.ring.isAnimating(now);
    });
}

void TileStrip::settle(double now)
{
    m_offset.settle(now);
    // Read after the offset has settled and before the tiles are judged, so that all are measured
    // against the same state.
    const bool stripMoving = m_offset.isAnimating(now);
    std::erase_if(m_tiles, [&](Tile& tile) {
        tile.place.settle(now);
        tile.opacity.settle(now);
        tile.merge.settle(now);
        tile.ring.settle(now);
        if (!tile.leaving)
            return false;
        const bool faded = !tile.opacity.isAnimating(now) && tile.opacity.target() <= 0;
        // A tile that is still opaque waits until both the strip and its own place are at rest;
        // dropped sooner, it could vanish in mid-slide.
        const bool stayed = tile.opacity.target() > 0 && !stripMoving && !tile.place.isAnimating(now);
        return faded || stayed;
    });
}
