#pragma once

#include <cstddef>

// Hands the pages of memory that were freed back to the system. The C library keeps
// freed memory for the next allocations unless it sits at the very top of the heap; a
// launcher that spends most of its life hidden should not hold on to what one showing
// (icons of pages visited, a search's results) used. Does nothing while less than
// `atLeast` bytes are free (by default, less than a showing and hiding leaves).
void returnFreedMemory(std::size_t atLeast);
void returnFreedMemory();
