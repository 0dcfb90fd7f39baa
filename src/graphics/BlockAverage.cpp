#include "graphics/BlockAverage.h"

#include <algorithm>
#include <vector>

namespace block_average {

namespace {

// Adds one row's red and blue, and its green, to the sums of its pixels. In runs of a
// fixed length, so that the compiler makes vector code of them without a scalar copy.
void addRow(const std::uint32_t* __restrict row, int span, std::uint32_t* __restrict redBlue,
            std::uint32_t* __restrict green)
{
    constexpr int run = 16;
    int x = 0;
    for (; x + run <= span; x += run) {
        for (int i = 0; i < run; ++i) {
            redBlue[x + i] += row[x + i] & 0x00ff00ffu;
            green[x + i] += (row[x + i] >> 8) & 0xffu;
        }
    }
    for (; x < span; ++x) {
        redBlue[x] += row[x] & 0x00ff00ffu;
        green[x] += (row[x] >> 8) & 0xffu;
    }
}

} // namespace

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
    const int span = columns * factor;
    const std::uint32_t count = static_cast<std::uint32_t>(factor * ((factor + rowStep - 1) / rowStep));
    // The rows of a block are summed first, pixel by pixel, and each block's columns
    // after: the first sums are straight runs along a row, which the compiler turns into
    // vector instructions, and they are nearly all of the work. Two channels side by side
    // in each sum, 16 bits apart: a block of up to 16 × 16 pixels cannot carry one into
    // the other.
    std::vector<std::uint32_t> redBlue(static_cast<std::size_t>(span));
    std::vector<std::uint32_t> green(static_cast<std::size_t>(span));
    for (int line = 0; line < lines; ++line) {
        std::fill(redBlue.begin(), redBlue.end(), 0u);
        std::fill(green.begin(), green.end(), 0u);
        for (int r = 0; r < factor; r += rowStep)
            addRow(pixels + (static_cast<std::ptrdiff_t>(line) * factor + r) * stride, span, redBlue.data(),
                   green.data());
        std::uint32_t* target = out + static_cast<std::ptrdiff_t>(line) * outStride;
        for (int column = 0; column < columns; ++column) {
            std::uint32_t redBlueSum = 0;
            std::uint32_t greenSum = 0;
            for (int i = column * factor; i < (column + 1) * factor; ++i) {
                redBlueSum += redBlue[static_cast<std::size_t>(i)];
                greenSum += green[static_cast<std::size_t>(i)];
            }
            const std::uint32_t red = ((redBlueSum >> 16) + count / 2) / count;
            const std::uint32_t blue = ((redBlueSum & 0xffffu) + count / 2) / count;
            const std::uint32_t greenAverage = (greenSum + count / 2) / count;
            target[column] = 0xff000000u | red << 16 | greenAverage << 8 | blue;
        }
    }
}

} // namespace block_average
