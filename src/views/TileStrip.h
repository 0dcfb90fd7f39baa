#pragma once

#include "catalog/LaunchItem.h"
#include "model/Geometry.h"
#include "model/GridMetrics.h"
#include "platform/AnimationCurve.h"
#include "views/IconTile.h"
#include "views/animation/AnimatedValue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// The presented tiles of a row of pages (the main grid, or the open folder's pages).
//
// A tile's on-screen centre is split into the strip's offset, one number shared by all
// pages, plus the tile's place within the strip. Turning a page moves only the offset,
// so every page slides as one piece, including pages that come into the window of
// laid-out pages halfway through; reordering moves only the places of the tiles
// concerned. At rest the sum is exactly the centre the model computed.
//
// Tiles are keyed by item id, so a tile keeps its identity as it moves. An item that
// appears inside an animated change fades in; one that disappears fades out where it
// last was. A tile that merely left the window of laid-out pages stays until the
// strip stops moving, so a page sliding out of view is not cut off. The merge look and the
// keyboard's ring come and go with the curve of the change, like a move.
class TileStrip {
public:
    struct Target {
        std::string key;
        LaunchItem item;
        std::string name;
        Point place; // centre within the strip
        bool pressed = false;
        bool mergeTarget = false;
        bool highlighted = false;
        bool focused = false; // has the keyboard's ring
        bool hidden = false; // the dragged item: drawn by the floating icon instead
    };

    struct Tile {
        Target target;
        AnimatedPoint place;
        AnimatedValue opacity {1};
        AnimatedValue merge {0};
        AnimatedValue ring {0}; // the keyboard's ring, 0 (none) to 1 (drawn in full)
        bool leaving = false;
        // Pictures and what they were made for.
        IconTile::Art art;
        std::string artName;
        LaunchItem artItem;
        double artScale = 0;
        GridMetrics artMetrics;
        bool artPressed = false;
        bool hasArt = false;

        // Whether `art` shows the target as it is now, drawn at `scale` in a grid of `metrics`.
        bool hasArtFor(const GridMetrics& metrics, double scale) const
        {
            return hasArt && artItem == target.item && artName == target.name && artPressed == target.pressed
                   && artScale == scale && artMetrics == metrics;
        }
        // Keeps `made` as the target's pictures at `scale` in a grid of `metrics`.
        void keepArt(IconTile::Art made, const GridMetrics& metrics, double scale)
        {
            art = std::move(made);
            artItem = target.item;
            artName = target.name;
            artPressed = target.pressed;
            artScale = scale;
            artMetrics = metrics;
            hasArt = true;
        }
    };

    // Aims the strip at `targets` (in drawing order) and `offset`. `displayed` holds the
    // idHash of every item currently displayed, on any page, sorted.
    void update(std::vector<Target> targets, double offset, const std::vector<std::uint64_t>& displayed,
                const std::optional<AnimationCurve>& curve, double now);
    // Drops every tile at once (the strip is gone, or the geometry changed wholesale).
    void clear();

    double offset(double now) const { return m_offset.value(now); }
    double offsetTarget() const { return m_offset.target(); }
    bool isAnimating(double now) const;
    // Forgets finished animations and the tiles whose leave is over.
    void settle(double now);

    std::vector<Tile>& tiles() { return m_tiles; }
    const std::vector<Tile>& tiles() const { return m_tiles; }

private:
    std::vector<Tile> m_tiles;
    AnimatedValue m_offset {0, 0.01};
    std::vector<std::uint64_t> m_displayed; // sorted id hashes, as last given to update()
};
