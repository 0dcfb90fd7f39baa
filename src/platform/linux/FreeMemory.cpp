#include "platform/linux/FreeMemory.h"

#include <cstddef>
#include <cstdlib> // defines __GLIBC__ where the C library is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// A showing and hiding on its own leaves about a megabyte free in the heap; returning
// that costs the next showing more (each page is faulted in again) than it saves.
// Paging through many applications, or a long search, leaves tens of megabytes.
constexpr std::size_t worthReturning = std::size_t {4} << 20;

} // namespace

void returnFreedMemory()
{
#if defined(__GLIBC__)
    if (mallinfo2().fordblks >= worthReturning)
        malloc_trim(0);
#endif
}
