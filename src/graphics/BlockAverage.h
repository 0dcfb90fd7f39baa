#pragma once

#include <cstddef>
#include <cstdint>

// Averaging 32-bit pixels in square blocks: how the screen grab shrinks the desktop on
// its way from the X server, band by band, before anything else sees it.
namespace block_average {

// The largest block side reduceInto() takes.
constexpr int maxFactor = 16;

// Pixels of 32 bits (premultiplied ARGB, or RGB with an unused top byte), averaged in
// blocks of factor × factor: `rows` rows of `width` pixels, `stride` pixels apart, add
// rows / factor lines of width / factor pixels to `out` (`outStride` apart), each
// pixel made opaque. Pixels beyond whole blocks are left out. Lines can be fed in bands
// whose row counts are multiples of `factor`. With a `rowStep` above 1 only every
// rowStep-th row of a block is read: for pictures blurred afterwards, as good for a
// fraction of the memory traffic.
void reduceInto(const std::uint32_t* pixels, int width, int rows, std::ptrdiff_t stride, int factor,
                std::uint32_t* out, std::ptrdiff_t outStride, int rowStep = 1);

} // namespace block_average
