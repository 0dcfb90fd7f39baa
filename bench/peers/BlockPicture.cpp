/*
 * Shrinks a raw screen picture to one mean colour per block and measures how far two such pictures
 * differ in a block. Both functions address blocks by the same index, row * columns + column, with
 * three bytes each.
 */
#include "BlockPicture.h"

#include <algorithm>
#include <cstdlib>

BlockPicture BlockPicture::fromPixels(std::span<const std::uint8_t> pixels, int width, int height, int stride,
                                      int blockSize, int sampleStep)
{
    BlockPicture picture;
    // Rounds up, so a partial block at the edge counts: 1080 lines in blocks of 16 give 68 rows,
    // the last only 8 lines high.
    picture.columns = (width + blockSize - 1) / blockSize;
    picture.rows = (height + blockSize - 1) / blockSize;
    picture.rgb.resize(picture.blockCount() * 3);
    // Samples sit in the middle of their step, so that a block's samples do not all
    // fall on its top and left edges.
    const int first = sampleStep / 2;
    for (int row = 0; row < picture.rows; ++row) {
        for (int column = 0; column < picture.columns; ++column) {
            unsigned sums[3] = {0, 0, 0};
            unsigned samples = 0;
            const int bottom = std::min(height, (row + 1) * blockSize);
            const int right = std::min(width, (column + 1) * blockSize);
            // The cap at bottom - 1, like the one at right - 1, gives even a one-pixel edge block
            // a sample; without it the division below could be by zero.
            for (int y = std::min(row * blockSize + first, bottom - 1); y < bottom; y += sampleStep) {
                const std::uint8_t* line = pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride);
                for (int x = std::min(column * blockSize + first, right - 1); x < right; x += sampleStep) {
                    const std::uint8_t* pixel = line + static_cast<std::size_t>(x) * 4;
                    sums[0] += pixel[2];
                    sums[1] += pixel[1];
                    sums[2] += pixel[0];
                    ++samples;
                }
            }
            std::uint8_t* mean = picture.rgb.data() + (static_cast<std::size_t>(row) * picture.columns + column) * 3;
            // Adding half the divisor rounds to the nearest value: a sum of 7 over 4 samples gives
            // 2, not 1.
            for (int channel = 0; channel < 3; ++channel)
                mean[channel] = static_cast<std::uint8_t>((sums[channel] + samples / 2) / samples);
        }
    }
    return picture;
}

int BlockPicture::distance(const BlockPicture& other, std::size_t index) const
{
    // The largest channel is taken, not a sum, so the result stays on the same 0 to 255 scale as
    // the tolerance.
    int largest = 0;
    for (std::size_t channel = 0; channel < 3; ++channel)
        largest = std::max(largest, std::abs(int {rgb[index * 3 + channel]} - int {other.rgb[index * 3 + channel]}));
    return largest;
}
