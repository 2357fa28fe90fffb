#include "app/models/huge_pages.h"

#include <algorithm>
#include <cstdint>
#include <system_error>

#if defined(__GLIBC__) || defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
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

PagesAhead::PagesAhead([[maybe_unused]] char *start, [[maybe_unused]] std::size_t length)
{
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    if (page == 0 || (page & (page - 1)) != 0)
        return;
    const auto begin = reinterpret_cast<std::uintptr_t>(start);
    const std::uintptr_t first = (begin + page - 1) & ~(page - 1);
    const std::uintptr_t last = (begin + length) & ~(page - 1);
    if (last <= first)
        return;
    try {
        _thread = std::thread([this, first, last] {
            // A huge page at a time, so that a stop comes soon.
            constexpr std::uintptr_t step = std::uintptr_t(2) << 20;
            for (std::uintptr_t at = first; at < last && !_stop.load(std::memory_order_relaxed); at += step)
                if (madvise(reinterpret_cast<void *>(at), std::min(step, last - at), MADV_POPULATE_WRITE) != 0)
                    return; // refused (a system older than the call): the pages come as they are written
        });
    } catch (const std::system_error &) {
        // No thread to be had: the same.
    }
#endif
}

PagesAhead::~PagesAhead()
{
    _stop = true;
    if (_thread.joinable())
        _thread.join();
}
