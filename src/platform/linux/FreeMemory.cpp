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

void returnFreedMemory(std::size_t atLeast)
{
#if defined(__GLIBC__)
    // Summed over every thread's pool: Qt's own threads free pictures of their own.
    if (mallinfo2().fordblks >= atLeast)
        malloc_trim(0);
#else
    (void)atLeast;
#endif
}

void returnFreedMemory()
{
    returnFreedMemory(worthReturning);
}
