#pragma once

// Hands memory that the program has freed back to the system. Large images (the screen
// copy behind the launcher) freed after showing otherwise stay in the C library's heap
// for the rest of a long run.
void returnFreedMemory();
