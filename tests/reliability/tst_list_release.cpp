// A long list that a reload replaces is freed off the window's thread: freeing a hundred thousand records
// there held the window for a third of a second. A short list, and one a watcher still holds, stay as
// they are.

#include "platform/state/loading_holder.h"

#include <QCoroTask>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

namespace {

/// Notes the thread it was destroyed on; every record of one list shares one.
struct Witness
{
    explicit Witness(std::atomic<QThread *> *where) : freedOn(where) { }
    Witness(const Witness &) = delete;
    Witness &operator=(const Witness &) = delete;
    ~Witness() { freedOn->store(QThread::currentThread()); }
    std::atomic<QThread *> *freedOn;
};

struct Record
{
    std::shared_ptr<Witness> witness;
};

using Holder = state::LoadingHolder<QList<Record>>;

QCoro::Task<Holder::Value> listOf(qsizetype size, std::atomic<QThread *> *freedOn)
{
    const auto witness = std::make_shared<Witness>(freedOn);
    co_return Holder::Value::data(QList<Record>(size, Record {witness}));
}

} // namespace

class TestListRelease : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void replacedListIsFreedAside_data()
    {
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<bool>("aside");
        QTest::newRow("long list") << qsizetype(20000) << true;
        QTest::newRow("short list") << qsizetype(10) << false;
    }

    void replacedListIsFreedAside()
    {
        QFETCH(qsizetype, size);
        QFETCH(bool, aside);
        static std::atomic<QThread *> firstFreedOn;
        static std::atomic<QThread *> secondFreedOn;
        firstFreedOn = nullptr;
        static qsizetype listSize;
        listSize = size;
        static int loads;
        loads = 0;
        Holder holder([] { return listOf(listSize, ++loads == 1 ? &firstFreedOn : &secondFreedOn); });
        holder.ensureStarted();
        QTRY_VERIFY(holder.state().hasData());

        // A watcher's copy, as a list model keeps one, let go when the new list is published.
        QList<Record> shown = holder.state().value();
        QObject::connect(&holder, &state::HolderBase::changed, &holder, [&] {
            if (holder.state().hasData())
                shown = holder.state().value();
        });
        holder.load();
        QTRY_VERIFY(firstFreedOn.load() != nullptr);
        QCOMPARE(firstFreedOn.load() != QThread::currentThread(), aside);
        QCOMPARE(holder.state().value().size(), size);
    }

    void listStillHeldIsNotFreed()
    {
        static std::atomic<QThread *> freedOn;
        freedOn = nullptr;
        Holder holder([] { return listOf(20000, &freedOn); });
        holder.ensureStarted();
        QTRY_VERIFY(holder.state().hasData());
        const QList<Record> kept = holder.state().value();
        holder.load();
        QTRY_VERIFY(holder.state().hasData());
        QThreadPool::globalInstance()->waitForDone();
        QCOMPARE(freedOn.load(), nullptr);
        QCOMPARE(kept.size(), 20000);
    }
};

QTEST_GUILESS_MAIN(TestListRelease)
#include "tst_list_release.moc"
