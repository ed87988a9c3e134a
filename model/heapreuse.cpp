#include "model/heapreuse.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace HeapReuse {

void keepFreedMemory()
{
#if defined(__GLIBC__)
    // Blocks up to 32 MB (a long record list, a spreadsheet export) come from
    // the heap instead of mappings of their own that are unmapped when freed.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    // The free top of the heap goes back to the system only beyond 64 MB.
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
}

void giveBackFreed()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace HeapReuse
