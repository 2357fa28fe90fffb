#pragma once
// The speed work: the few places where the program asks the system, its allocator or its threads for more than
// plain C++ and Qt give (long buffers in huge pages, freed memory returned to the system, a long list read on
// several threads at once). Each call has a plain fallback where the system has no such call (Windows, a C
// library other than glibc).
//
// One switch turns them off, the environment variable TRAMELO_NO_SPEED_WORK, read once: unset or "0", all are on;
// a list of their names ("hugepages,apart"), those are off, each then taking its plain fallback; anything else
// ("1"), all are off. So a benchmark measures each side by side with and without it, and a fault or a figure is
// told to come from here or not.

#include <cstddef>
#include <functional>

namespace speed {

/// The speed work, each by the name the switch knows it by.
enum class Trick {
    HugePages, ///< "hugepages": long buffers in huge pages (adviseHugePages)
    Apart, ///< "apart": long buffers asked so that glibc maps them apart (longBufferCapacity)
    ReturnFreed, ///< "trim": freed memory returned to the system (returnFreedMemory)
    Workers, ///< "workers": a long list read on several threads (workersFor, runOnWorkers)
    ReadAhead, ///< "readahead": a long answer's JSON read on a thread of its own while it arrives
};

/// Whether `trick` is on (see the switch above).
bool enabled(Trick trick);

/// A buffer at least this long is a long buffer: it is given huge pages, and its memory goes back to the system
/// as soon as it is freed.
inline constexpr std::size_t longBufferFrom = std::size_t(1) << 20;

/// The capacity to allocate for a long buffer of `length` bytes, so that glibc maps it apart: glibc raises its
/// threshold for that to the length of the last long block freed, up to 32 MB, so a long block soon came from a
/// thread's arena, whose top its trim never gives back whole and whose pages cannot be made huge; asked above that
/// ceiling, a block always has pages of its own. What lies beyond `length` is never written, so it costs address
/// space only. Elsewhere `length` itself.
std::size_t longBufferCapacity(std::size_t length);

/// Asks for huge pages (2 MB) for the whole huge pages within the buffer [start, start + length), to be called
/// before the buffer is first written. Filled in pages of 4 KB, one fault each, a long buffer costs more than the
/// work that fills it on a virtual machine (an answer of 17 MB arrived in 60-84 ms that way, 10-14 ms in huge
/// pages). Advice only: Linux may refuse it; elsewhere nothing is done.
void adviseHugePages(void *start, std::size_t length);

/// Returns freed memory to the system. glibc keeps what a long decode or a replaced list freed in its arenas, and
/// the process then holds it until it ends (malloc_trim gives it back); other allocators (Windows' heap) give
/// back long blocks as they are freed, and nothing is done there. Takes milliseconds after a long list: called on
/// a worker thread.
void returnFreedMemory();

/// A list of this many records or more is a long list: once it is decoded, and once it is let go, what was freed
/// is returned to the system (returnFreedMemory). A shorter list leaves little behind it, which the next read of
/// a list takes again, where after a return it would take its pages from the system one first touch at a time
/// (a thousand shipments: 3 of their 6 ms on a virtual machine).
inline constexpr std::size_t longListFrom = 1024;

/// How many threads to share `items` among, at least `leastEach` each, at most one per core and eight: 1 when the
/// workers are off.
std::size_t workersFor(std::size_t items, std::size_t leastEach);

/// Starts the threads that read long lists, each waiting for its first list from then on, and returns at once:
/// called at start-up, so that the first list, the first load's, is not read by a caller alone while they start.
/// Nothing is done when the workers are off, or where the threads are started already.
void startWorkers();

/**
 * Runs `work(worker)` once for each worker in [0, workers), at once where threads are free, and returns once
 * every one ran: worker 0 on the caller's thread, the others queued on a pool of threads kept for long lists alone
 * (not Qt's global pool, whose threads the program's other work keeps busy); a worker no thread began by the time
 * the caller is done with its own runs on the caller's thread. So `work` must never wait for another worker. It
 * must not throw.
 */
void runOnWorkers(std::size_t workers, const std::function<void(std::size_t worker)> &work);

} // namespace speed
