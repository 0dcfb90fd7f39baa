#include "platform/linux/FreeMemory.h"

#include <malloc.h>

void returnFreedMemory()
{
    malloc_trim(0);
}
