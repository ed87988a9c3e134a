#include "model/heapreuse.h"

#include <QtGlobal>

#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(Q_OS_LINUX)
#include <sys/mman.h>
#endif

namespace HeapReuse {

namespace {

// Lets the heap grow into huge pages: one fault maps 2 MB instead of 4 KB. A
// block taken from the heap and given back at once leaves its room at the top
// of the heap, untouched, marked for huge pages; what the program allocates
// next is carved from it. The pages count as resident only once touched.
void growIntoHugePages()
{
#if defined(__GLIBC__) && defined(Q_OS_LINUX) && defined(MADV_HUGEPAGE)
    // Below the mapping threshold keepFreedMemory sets, so it comes from the heap.
    constexpr std::size_t kRoom = 24 * 1024 * 1024;
    constexpr std::uintptr_t kHugePage = 2 * 1024 * 1024;
    void *block = std::malloc(kRoom);
    if (!block)
        return;
    const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(block) + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(block) + kRoom) & ~(kHugePage - 1);
    if (end > begin)
        (void)madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
    std::free(block);
#endif
}

} // namespace

void keepFreedMemory()
{
#if defined(__GLIBC__)
    // Blocks up to 32 MB (a long record list, a spreadsheet export) come from
    // the heap instead of mappings of their own that are unmapped when freed.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    // The free top of the heap goes back to the system only beyond 64 MB.
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
    growIntoHugePages();
}

void giveBackFreed()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace HeapReuse
