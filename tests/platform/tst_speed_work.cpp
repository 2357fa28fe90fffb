// The workers of a long list's reading: each runs once, on threads of their own even when Qt's global pool is busy,
// on the caller's thread when no thread began it in time (several lists read at once), and the caller returns only
// once every one is over, so that none touches the caller's data afterwards.

#include "platform/speed/speed_work.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

class TestSpeedWork : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eachWorkerRunsOnce_data();
    void eachWorkerRunsOnce();
    void returnsOnceEveryWorkerIsOver();
    void listsReadAtOnceEachRunEveryWorker();
    void startedThreadsReadAListTogether();
    void workersForSharesOutTheItems();
};

void TestSpeedWork::eachWorkerRunsOnce_data()
{
    QTest::addColumn<int>("workers");
    QTest::addColumn<int>("busyPoolThreads"); // global pool threads held busy meanwhile; -1: all of them
    QTest::newRow("one worker") << 1 << 0;
    QTest::newRow("pool idle") << 6 << 0;
    QTest::newRow("pool partly busy") << 6 << 2;
    QTest::newRow("pool all busy") << 6 << -1;
}

void TestSpeedWork::eachWorkerRunsOnce()
{
    QFETCH(int, workers);
    QFETCH(int, busyPoolThreads);
    QThreadPool *pool = QThreadPool::globalInstance();
    QVERIFY(pool->waitForDone(10000));
    const int busy = busyPoolThreads < 0 ? pool->maxThreadCount() : busyPoolThreads;
    QSemaphore holding, release;
    for (int i = 0; i < busy; ++i)
        pool->start([&] {
            holding.release();
            release.acquire();
        });
    QVERIFY(holding.tryAcquire(busy, 10000));

    std::vector<std::atomic<int>> runs(static_cast<std::size_t>(workers));
    std::atomic<int> offCaller {0};
    const auto caller = QThread::currentThread();
    speed::runOnWorkers(std::size_t(workers), [&](std::size_t worker) {
        ++runs[worker];
        if (QThread::currentThread() != caller)
            ++offCaller;
        // The caller's own worker gives the others time to begin elsewhere (bounded: with no thread to be had
        // it goes on, and the check below fails).
        if (worker == 0 && workers > 1)
            for (int waited = 0; offCaller.load() == 0 && waited < 10000; ++waited)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    release.release(busy);
    for (int worker = 0; worker < workers; ++worker)
        QCOMPARE(runs[std::size_t(worker)].load(), 1);
    // However busy Qt's global pool is, a list is not left to its caller alone.
    if (workers > 1)
        QVERIFY(offCaller.load() > 0);
    QVERIFY(pool->waitForDone(10000));
}

void TestSpeedWork::returnsOnceEveryWorkerIsOver()
{
    QThreadPool *pool = QThreadPool::globalInstance();
    QVERIFY(pool->waitForDone(10000));
    constexpr std::size_t workers = 4;
    std::atomic<int> over {0};
    speed::runOnWorkers(workers, [&](std::size_t worker) {
        // The workers on the pool end after the caller's own.
        if (worker != 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ++over;
    });
    QCOMPARE(over.load(), int(workers));
}

void TestSpeedWork::listsReadAtOnceEachRunEveryWorker()
{
    // More workers than the reading threads: some wait in the queue, and those no thread began by the time their
    // caller is done run on that caller's thread.
    constexpr std::size_t lists = 4;
    constexpr std::size_t workers = 8;
    std::vector<std::vector<std::atomic<int>>> runs(lists);
    for (auto &list : runs)
        list = std::vector<std::atomic<int>>(workers);
    std::vector<std::thread> callers;
    for (std::size_t list = 0; list < lists; ++list)
        callers.emplace_back([&, list] {
            speed::runOnWorkers(workers, [&](std::size_t worker) {
                std::this_thread::sleep_for(std::chrono::milliseconds(worker == 0 ? 1 : 20));
                ++runs[list][worker];
            });
            // Returned: every worker of this list is over.
            for (std::size_t worker = 0; worker < workers; ++worker)
                if (runs[list][worker].load() != 1)
                    runs[list][worker] = -100;
        });
    for (std::thread &caller : callers)
        caller.join();
    for (std::size_t list = 0; list < lists; ++list)
        for (std::size_t worker = 0; worker < workers; ++worker)
            QCOMPARE(runs[list][worker].load(), 1);
}

void TestSpeedWork::startedThreadsReadAListTogether()
{
    // The threads started ahead are left waiting for a list, not held by their start: a list's workers each get
    // one at once (the second call starts nothing more).
    speed::startWorkers();
    speed::startWorkers();
    const std::size_t workers = speed::workersFor(std::size_t(1) << 20, 1);
    std::atomic<std::size_t> running {0};
    std::atomic<int> together {0};
    speed::runOnWorkers(workers, [&](std::size_t) {
        ++running;
        for (int waited = 0; running.load() < workers && waited < 10000; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (running.load() == workers)
            ++together;
    });
    QCOMPARE(together.load(), int(workers));
}

void TestSpeedWork::workersForSharesOutTheItems()
{
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    QCOMPARE(speed::workersFor(0, 64), std::size_t(1));
    QCOMPARE(speed::workersFor(127, 64), std::size_t(1));
    QCOMPARE(speed::workersFor(128, 64), std::min<std::size_t>(2, cores));
    QCOMPARE(speed::workersFor(1000000, 64), std::min<std::size_t>(8, cores));
}

QTEST_GUILESS_MAIN(TestSpeedWork)
#include "tst_speed_work.moc"
