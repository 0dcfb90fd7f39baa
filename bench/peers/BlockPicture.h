#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// A screen picture reduced to the mean colour of each square block, taken from a sparse
// grid of samples inside it: fine enough to tell whether an icon or a row of names has
// been drawn in a block, cheap enough (a fraction of a millisecond for 1920 × 1080) to
// take after every burst of drawing without slowing the program being watched.
struct BlockPicture {
    int columns = 0;
    int rows = 0;
    std::vector<std::uint8_t> rgb; // three bytes per block, row by row

    // `pixels` as the X server hands them over at depth 24: blue, green, red and one
    // unused byte per pixel, `stride` bytes a row. Blocks at the right and bottom edges
    // may be cut short.
    static BlockPicture fromPixels(std::span<const std::uint8_t> pixels, int width, int height, int stride,
                                   int blockSize = 16, int sampleStep = 4);

    std::size_t blockCount() const { return static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows); }
    // How far block `index` is from the same block of `other`: the largest difference
    // of one channel, 0 to 255. Both pictures must be the same size.
    int distance(const BlockPicture& other, std::size_t index) const;

    bool operator==(const BlockPicture&) const = default;
};
