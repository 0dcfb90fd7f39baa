#include "graphics/WholePageImage.h"

#include <sys/mman.h>

#include <cstddef>
#include <cstdlib>

namespace whole_page_image {

namespace {

constexpr std::size_t hugePage = std::size_t {2} << 20;
// Memory left over at the end of the last huge page, at most: beyond it an ordinary
// picture is cheaper in memory than the faults it saves.
constexpr std::size_t spareAtMost = 64 << 10;

void release(void* memory)
{
    std::free(memory);
}

} // namespace

QImage make(QSize size, QImage::Format format)
{
    const int depth = static_cast<int>(QImage::toPixelFormat(format).bitsPerPixel());
    if (size.isEmpty() || depth == 0)
        return QImage(size, format);
    // Rows 32-bit aligned, as QImage lays its own out.
    const qsizetype bytesPerLine = ((static_cast<qsizetype>(size.width()) * depth + 31) / 32) * 4;
    const std::size_t bytes = static_cast<std::size_t>(bytesPerLine) * static_cast<std::size_t>(size.height());
    const std::size_t rounded = (bytes + hugePage - 1) / hugePage * hugePage;
    if (bytes < hugePage / 2 || rounded - bytes > spareAtMost)
        return QImage(size, format);
    void* memory = std::aligned_alloc(hugePage, rounded);
    if (memory == nullptr)
        return QImage(size, format);
    madvise(memory, rounded, MADV_HUGEPAGE);
    return QImage(static_cast<uchar*>(memory), size.width(), size.height(), bytesPerLine, format, release, memory);
}

} // namespace whole_page_image
