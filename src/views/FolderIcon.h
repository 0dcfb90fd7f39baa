#pragma once

#include "catalog/Folder.h"

#include <QPixmap>

#include <cstddef>
#include <functional>
#include <string>

// A folder's picture: a translucent plate with continuous corners holding up to nine
// miniature application icons, three to a row.
struct FolderIcon {
    Folder folder;
    double size = 0;

    static constexpr std::size_t maxMiniatures = 9;

    // Measures within the size × size square, in points.
    struct Geometry {
        double plate = 0;     // edge of the plate, 0.82 of the icon
        double radius = 0;    // corner radius of the plate
        double miniature = 0; // edge of one miniature icon
        double gap = 0;       // between miniatures
        double margin = 0;    // between the plate's edge and the first miniature
        double inset = 0;     // from the square's edge to the plate

        // Top-left corner of the k-th miniature, from the square's top-left corner.
        double miniatureX(std::size_t k) const;
        double miniatureY(std::size_t k) const;
    };
    static Geometry geometry(double size);

    // Draws the plate and the miniatures into a new picture; `miniature` supplies the
    // application pictures at their edge length.
    QPixmap render(qreal dpr, const std::function<QPixmap(const std::string& path, double size)>& miniature) const;
};
