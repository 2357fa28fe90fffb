#include "app/models/huge_pages.h"

#include <cstdint>

#if defined(__GLIBC__)
#include <sys/mman.h>
#endif

std::size_t roomWithPagesOfItsOwn(std::size_t length)
{
#if defined(__GLIBC__)
    constexpr std::size_t aboveMmapCeiling = (std::size_t(32) << 20) + 4096;
    if (length >= longBlockFrom && length < aboveMmapCeiling)
        return aboveMmapCeiling;
#endif
    return length;
}

void adviseHugePages([[maybe_unused]] void *start, [[maybe_unused]] std::size_t length)
{
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t hugePage = std::uintptr_t(2) << 20;
    const auto begin = reinterpret_cast<std::uintptr_t>(start);
    const std::uintptr_t first = (begin + hugePage - 1) & ~(hugePage - 1);
    const std::uintptr_t last = (begin + length) & ~(hugePage - 1);
    // Where huge pages are off or the range is refused, the pages stay as they were.
    if (last > first)
        static_cast<void>(madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE));
#endif
}
