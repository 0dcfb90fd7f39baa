#include "graphics/BlockAverage.h"

#include <algorithm>
#include <vector>

namespace block_average {

void reduceInto(const std::uint32_t* pixels, int width, int rows, std::ptrdiff_t stride, int factor,
                std::uint32_t* out, std::ptrdiff_t outStride, int rowStep)
{
    if (factor == 1) {
        // A full-size copy (the sharp screen a fade paints over): no sums and no
        // divisions, which cost tens of milliseconds over a whole screen.
        for (int line = 0; line < rows; ++line) {
            const std::uint32_t* row = pixels + static_cast<std::ptrdiff_t>(line) * stride;
            std::uint32_t* target = out + static_cast<std::ptrdiff_t>(line) * outStride;
            std::transform(row, row + width, target, [](std::uint32_t p) { return p | 0xff000000u; });
        }
        return;
    }
    rowStep = std::clamp(rowStep, 1, factor);
    const int columns = width / factor;
    const int lines = rows / factor;
    const std::uint32_t count = static_cast<std::uint32_t>(factor * ((factor + rowStep - 1) / rowStep));
    // Two channels side by side in each sum, 16 bits apart: a block of up to 16 × 16
    // pixels cannot carry one into the other.
    std::vector<std::uint32_t> sums(static_cast<std::size_t>(columns) * 2);
    for (int line = 0; line < lines; ++line) {
        std::fill(sums.begin(), sums.end(), 0u);
        for (int r = 0; r < factor; r += rowStep) {
            const std::uint32_t* row = pixels + (static_cast<std::ptrdiff_t>(line) * factor + r) * stride;
            for (int column = 0; column < columns; ++column) {
                std::uint32_t redBlue = 0;
                std::uint32_t green = 0;
                for (int i = 0; i < factor; ++i) {
                    const std::uint32_t p = row[column * factor + i];
                    redBlue += p & 0x00ff00ffu;
                    green += (p >> 8) & 0xffu;
                }
                sums[static_cast<std::size_t>(column) * 2] += redBlue;
                sums[static_cast<std::size_t>(column) * 2 + 1] += green;
            }
        }
        std::uint32_t* target = out + static_cast<std::ptrdiff_t>(line) * outStride;
        for (int column = 0; column < columns; ++column) {
            const std::uint32_t redBlue = sums[static_cast<std::size_t>(column) * 2];
            const std::uint32_t red = ((redBlue >> 16) + count / 2) / count;
            const std::uint32_t blue = ((redBlue & 0xffffu) + count / 2) / count;
            const std::uint32_t green = (sums[static_cast<std::size_t>(column) * 2 + 1] + count / 2) / count;
            target[column] = 0xff000000u | red << 16 | green << 8 | blue;
        }
    }
}

} // namespace block_average
