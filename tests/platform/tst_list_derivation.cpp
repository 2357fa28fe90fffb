// What a screen derives from a list holder's list: once per list whatever the number of changes, on a worker for a
// long list, the value of a list no longer asked about dropped, and nothing of a list kept once it is let go.

#include "platform/state/list_derivation.h"

#include <QAtomicInt>
#include <QTest>
#include <QThread>
#include <QThreadPool>

using namespace Qt::StringLiterals;

namespace {

using Derivation = state::ListDerivation<int, qint64>;

QList<int> numbers(int count, int first = 0)
{
    QList<int> list;
    for (int i = 0; i < count; ++i)
        list.append(first + i);
    return list;
}

/** Sums the list, noting how often and on which thread it ran. */
struct Sum
{
    QAtomicInt calls;
    QThread *lastThread = nullptr;

    Derivation::Derive derive()
    {
        return [this](const QList<int> &list) {
            calls.fetchAndAddOrdered(1);
            lastThread = QThread::currentThread();
            qint64 total = 0;
            for (int n : list)
                total += n;
            return total;
        };
    }
};

} // namespace

class TestListDerivation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A holder's watchers hear of every change; most leave the list as it was and must not derive it again.
    void aShortListIsDerivedAtOnceAndOncePerList()
    {
        QObject owner;
        Sum sum;
        int ready = 0;
        Derivation derivation(&owner, sum.derive(), [&ready] { ++ready; });
        const QList<int> list = numbers(10);
        const qint64 *value = derivation.forList(list);
        QVERIFY(value);
        QCOMPARE(*value, 45);
        const QList<int> sameList = list; // a copy shares the list: the same list
        QCOMPARE(*derivation.forList(sameList), 45);
        QCOMPARE(sum.calls.loadRelaxed(), 1);
        QCOMPARE(sum.lastThread, QThread::currentThread());

        // An equal list that is another list is derived again.
        QCOMPARE(*derivation.forList(numbers(10)), 45);
        QCOMPARE(sum.calls.loadRelaxed(), 2);
        QCOMPARE(ready, 0);
    }

    void aLongListIsDerivedOnAWorkerThenReady()
    {
        QObject owner;
        Sum sum;
        int ready = 0;
        Derivation derivation(&owner, sum.derive(), [&ready] { ++ready; });
        const QList<int> list = numbers(int(Derivation::asideFrom));
        QVERIFY(!derivation.forList(list));
        QVERIFY(!derivation.forList(list)); // asked again meanwhile: not derived twice
        QTRY_COMPARE(ready, 1);
        const qint64 *value = derivation.forList(list);
        QVERIFY(value);
        QCOMPARE(*value, qint64(Derivation::asideFrom) * (Derivation::asideFrom - 1) / 2);
        QCOMPARE(sum.calls.loadRelaxed(), 1);
        QVERIFY(sum.lastThread != QThread::currentThread());
    }

    // A page on screen has its user wait for the value: it derives even a long list at once when it says so.
    void aLongListIsDerivedAtOnceWhenAsked()
    {
        QObject owner;
        Sum sum;
        int ready = 0;
        bool shown = true;
        Derivation derivation(
            &owner, sum.derive(), [&ready] { ++ready; }, [&shown] { return shown; });
        const QList<int> list = numbers(int(Derivation::asideFrom));
        QVERIFY(derivation.forList(list));
        QCOMPARE(sum.lastThread, QThread::currentThread());
        shown = false;
        QVERIFY(!derivation.forList(numbers(int(Derivation::asideFrom))));
        QTRY_COMPARE(ready, 1);
        QVERIFY(sum.lastThread != QThread::currentThread());
    }

    // A reload may replace the list while the previous one is still being derived: only the latest one counts.
    void theValueOfAReplacedListIsDropped()
    {
        QObject owner;
        Sum sum;
        int ready = 0;
        Derivation derivation(&owner, sum.derive(), [&ready] { ++ready; });
        const int length = int(Derivation::asideFrom);
        const QList<int> first = numbers(length);
        const QList<int> second = numbers(length, 1);
        QVERIFY(!derivation.forList(first));
        QVERIFY(!derivation.forList(second));
        QTRY_COMPARE(ready, 1);
        QTest::qWait(50);
        QCOMPARE(ready, 1);
        QCOMPARE(*derivation.forList(second), qint64(length) * (length - 1) / 2 + length);
    }

    // The screen lets go of its copy when its holder goes to loading, so that the replaced list's last copy is the
    // holder's, which frees it off the window's thread; a value still being derived never arrives.
    void clearLetsGoOfTheListAndDropsWhatIsPending()
    {
        QObject owner;
        Sum sum;
        int ready = 0;
        Derivation derivation(&owner, sum.derive(), [&ready] { ++ready; });
        QList<int> shortList = numbers(3);
        QVERIFY(derivation.forList(shortList));
        QVERIFY(!shortList.isDetached());
        derivation.clear();
        QVERIFY(shortList.isDetached());

        const QList<int> longList = numbers(int(Derivation::asideFrom));
        QVERIFY(!derivation.forList(longList));
        derivation.clear();
        QThreadPool::globalInstance()->waitForDone();
        QTest::qWait(50);
        QCOMPARE(ready, 0);
        QVERIFY(!derivation.forList(longList)); // derived afresh
        QTRY_COMPARE(ready, 1);
    }

    // The owner goes while a worker derives: nothing is called into it afterwards.
    void anOwnerGoneWhileDerivingIsNotCalled()
    {
        int ready = 0;
        Sum sum;
        {
            QObject owner;
            Derivation derivation(&owner, sum.derive(), [&ready] { ++ready; });
            QVERIFY(!derivation.forList(numbers(int(Derivation::asideFrom))));
        }
        QThreadPool::globalInstance()->waitForDone(); // `sum` outlives the worker
        QTest::qWait(50);
        QCOMPARE(ready, 0);
    }
};

QTEST_GUILESS_MAIN(TestListDerivation)
#include "tst_list_derivation.moc"
