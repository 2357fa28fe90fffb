#pragma once
// Long blocks filled at once (an answer as it arrives, the records of a long list): in pages of their own,
// given back to the system as soon as they are freed, and in huge pages where the system gives them. Filled
// in pages of 4 KB, one fault each, they cost more than the work that fills them on a virtual machine (17 MB:
// about 80 ms against 7 ms).

#include <atomic>
#include <cstddef>
#include <thread>

/// The length from which a block is long: it gets pages of its own, advised as huge.
inline constexpr std::size_t longBlockFrom = std::size_t(1) << 20;

/// The room to ask for a block of `length` bytes. With glibc, a long block's room is asked above glibc's mmap
/// ceiling (32 MB), so that it always has pages of its own: glibc raises its mmap threshold to the length of
/// the last long block freed, so a long block soon came from a thread's arena, whose top its trim never gives
/// back whole and whose pages cannot be made huge. The room beyond `length` is never touched, so it costs
/// address space only.
std::size_t roomWithPagesOfItsOwn(std::size_t length);

/// Advises huge pages for the whole huge pages within [start, start + length); advice only, which the
/// system may ignore. Nothing outside the range is touched, so that no more memory is taken than is filled.
void adviseHugePages(void *start, std::size_t length);

/**
 * Gives the whole pages within [start, start + length) their memory on a thread of its own, from the start on, as
 * writing them would but leaving what they hold as it is: whoever fills the block meanwhile then seldom waits for
 * the system at a first touch (17 MB arriving over loopback took 20 ms in median here without it, 11.5 with it).
 * Stops, and waits for its thread, when destroyed, which must come before the block moves or is freed. Where the
 * system has no such call, or no thread can be had, the pages come as they are written.
 */
class PagesAhead
{
public:
    PagesAhead(char *start, std::size_t length);
    ~PagesAhead();
    PagesAhead(const PagesAhead &) = delete;
    PagesAhead &operator=(const PagesAhead &) = delete;

private:
    std::atomic<bool> _stop {false};
    std::thread _thread;
};
