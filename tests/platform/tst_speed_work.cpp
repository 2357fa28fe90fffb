// The workers of a long list's reading: each runs once, on the caller's thread when the pool has no idle thread,
// and the caller returns only once every one is over, so that none touches the caller's data afterwards.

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
    void workersForSharesOutTheItems();
};

void TestSpeedWork::eachWorkerRunsOnce_data()
{
    QTest::addColumn<int>("workers");
    QTest::addColumn<int>("busyPoolThreads"); // pool threads held busy while the workers run; -1: all of them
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
    std::atomic<int> onCaller {0};
    const auto caller = QThread::currentThread();
    speed::runOnWorkers(std::size_t(workers), [&](std::size_t worker) {
        ++runs[worker];
        if (QThread::currentThread() == caller)
            ++onCaller;
    });
    release.release(busy);
    for (int worker = 0; worker < workers; ++worker)
        QCOMPARE(runs[std::size_t(worker)].load(), 1);
    // With no idle thread, the caller ran every worker itself.
    if (busyPoolThreads < 0)
        QCOMPARE(onCaller.load(), workers);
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
