#include "platform/speed/speed_work.h"

#include <QStringList>
#include <QThreadPool>
#include <QtGlobal>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace speed {

namespace {

/// The tricks turned off by the switch, as bits of their order in Trick.
unsigned offByTheSwitch()
{
    const QString value = qEnvironmentVariable("TRAMELO_NO_SPEED_WORK");
    if (value.isEmpty() || value == u"0")
        return 0;
    static const QStringList names {QStringLiteral("hugepages"), QStringLiteral("apart"), QStringLiteral("trim"),
        QStringLiteral("workers"), QStringLiteral("readahead")};
    unsigned off = 0;
    for (const QString &name : value.split(u',', Qt::SkipEmptyParts)) {
        const qsizetype at = names.indexOf(name.trimmed());
        if (at < 0)
            return ~0u; // not a list of names: all off
        off |= 1u << at;
    }
    return off;
}

} // namespace

bool enabled(Trick trick)
{
    static const unsigned off = offByTheSwitch();
    return (off & (1u << unsigned(trick))) == 0;
}

void adviseHugePages([[maybe_unused]] void *start, [[maybe_unused]] std::size_t length)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (!enabled(Trick::HugePages))
        return;
    constexpr std::uintptr_t hugePage = std::uintptr_t(2) << 20;
    const auto begin = reinterpret_cast<std::uintptr_t>(start);
    const std::uintptr_t first = (begin + hugePage - 1) & ~(hugePage - 1);
    const std::uintptr_t last = (begin + length) & ~(hugePage - 1);
    // Where huge pages are off or the range is refused, the pages stay as they were.
    if (last > first)
        static_cast<void>(madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE));
#endif
}

std::size_t longBufferCapacity(std::size_t length)
{
#if defined(__GLIBC__)
    constexpr std::size_t aboveMmapCeiling = (std::size_t(32) << 20) + 4096;
    if (enabled(Trick::Apart) && length >= longBufferFrom && length < aboveMmapCeiling)
        return aboveMmapCeiling;
#endif
    return length;
}

void returnFreedMemory()
{
#if defined(__GLIBC__)
    if (enabled(Trick::ReturnFreed))
        malloc_trim(0);
#endif
}

namespace {

/// The most threads a long list is read on.
constexpr std::size_t mostWorkers = 8;

} // namespace

std::size_t workersFor(std::size_t items, std::size_t leastEach)
{
    if (!enabled(Trick::Workers))
        return 1;
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    return std::max<std::size_t>(1, std::min({mostWorkers, cores, items / std::max<std::size_t>(leastEach, 1)}));
}

namespace {

/// What the caller and the pool's threads share while they run the workers: a worker is taken once, by whichever
/// comes first, and the caller waits only for the workers a pool thread took.
struct Workers
{
    Workers(std::size_t count, const std::function<void(std::size_t)> &work) : taken(count, 0), work(&work) { }

    /// Takes `worker` unless it was taken, or the caller is done with the workers.
    bool take(std::size_t worker, bool onPool)
    {
        const std::lock_guard lock(mutex);
        if (closed || taken[worker])
            return false;
        taken[worker] = 1;
        running += onPool ? 1 : 0;
        return true;
    }

    void ranOnPool()
    {
        {
            const std::lock_guard lock(mutex);
            --running;
        }
        done.notify_one();
    }

    /// Waits for the workers the pool took, after which no pool thread touches `work` any more.
    void close()
    {
        std::unique_lock lock(mutex);
        closed = true;
        done.wait(lock, [this] { return running == 0; });
    }

    std::mutex mutex;
    std::condition_variable done;
    std::vector<char> taken;
    std::size_t running = 0;
    bool closed = false;
    const std::function<void(std::size_t)> *work;
};

} // namespace

namespace {

/// The threads that read long lists, apart from Qt's global pool: the program's other work there (a decode run
/// aside, the release of a replaced list, the return of freed memory, the search keys of a page) kept its threads
/// busy, so that a list often found one idle thread or none and its caller read most of it alone. One for each
/// worker a list can have; kept once started, so that a list's workers wake where they would each start a thread.
QThreadPool &readingPool()
{
    static QThreadPool *const pool = [] {
        auto *made = new QThreadPool; // never destroyed: a list may be read while statics are let go
        made->setObjectName(QStringLiteral("long-list readers"));
        made->setMaxThreadCount(int(mostWorkers));
        made->setExpiryTimeout(-1);
        return made;
    }();
    return *pool;
}

} // namespace

void startWorkers()
{
    if (!enabled(Trick::Workers))
        return;
    static std::once_flag started;
    std::call_once(started, [] {
        // As many as the longest list's workers but its caller's own: one thread each.
        const std::size_t helpers = workersFor(std::numeric_limits<std::size_t>::max(), 1) - 1;
        // Each task waits until every task has begun, so that no thread runs two; the wait is bounded, so that a
        // pool that could not start them all is never held.
        struct Start
        {
            std::mutex mutex;
            std::condition_variable all;
            std::size_t begun = 0;
        };
        const auto start = std::make_shared<Start>();
        for (std::size_t i = 0; i < helpers; ++i)
            readingPool().start([start, helpers] {
                std::unique_lock lock(start->mutex);
                if (++start->begun == helpers)
                    start->all.notify_all();
                else
                    start->all.wait_for(lock, std::chrono::seconds(1), [&] { return start->begun == helpers; });
            });
    });
}

void runOnWorkers(std::size_t workers, const std::function<void(std::size_t)> &work)
{
    if (workers <= 1 || !enabled(Trick::Workers)) {
        for (std::size_t worker = 0; worker < workers; ++worker)
            work(worker);
        return;
    }
    // Queued, not only given to idle threads: where two lists are read at once, a worker waits for a thread of the
    // pool, and one that no thread took when the caller is done with its own runs on the caller's thread.
    const auto shared = std::make_shared<Workers>(workers, work);
    shared->taken[0] = 1;
    QThreadPool &pool = readingPool();
    for (std::size_t worker = 1; worker < workers; ++worker)
        pool.start([shared, worker] {
            if (!shared->take(worker, true))
                return;
            (*shared->work)(worker);
            shared->ranOnPool();
        });
    work(0);
    for (std::size_t worker = 1; worker < workers; ++worker)
        if (shared->take(worker, false))
            work(worker);
    shared->close();
}

} // namespace speed
