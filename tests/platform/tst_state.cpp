// The reactive state holders: the order in which watchers see states, the latest load deciding, loads
// that throw, reset() and destroying a scope while answers are still on their way.
//
// ItemList and SingleItem below are the pattern the application's holders follow: a list holder fed by
// a client call, and a per-record holder that takes one record out of it.

#include "platform/state/state.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using state::AsyncValue;

namespace {

struct Item
{
    std::optional<qint64> id;
    QString name;
};

/** Stands for a client function's response: the data, or the text of the failure. */
struct Reply
{
    QList<Item> data;
    std::optional<QString> errorMessage;
};

/** One call of the fake client, waiting until the test answers it. */
class PendingCall : public QObject
{
    Q_OBJECT

public:
    Q_SIGNAL void answered();

    Reply reply;
    QString thrown; // when set, the call throws this text instead of answering
    bool resumed = false;
};

QCoro::Task<Reply> awaitAnswer(PendingCall *call)
{
    co_await qCoro(call, &PendingCall::answered);
    call->resumed = true;
    if (!call->thrown.isEmpty())
        throw std::runtime_error(call->thrown.toStdString());
    co_return call->reply;
}

/** A client whose every call waits for the test: answers arrive in whatever order the test picks. */
class FakeClient
{
public:
    QCoro::Task<Reply> getItems()
    {
        _calls.push_back(std::make_unique<PendingCall>());
        return awaitAnswer(_calls.back().get());
    }

    int callCount() const { return int(_calls.size()); }
    PendingCall &call(int index) { return *_calls.at(index); }

    void answer(int index, Reply reply)
    {
        call(index).reply = std::move(reply);
        Q_EMIT call(index).answered();
    }

private:
    std::vector<std::unique_ptr<PendingCall>> _calls;
};

FakeClient *g_client = nullptr;

Reply itemsReply(const QList<Item> &items)
{
    return Reply {items, std::nullopt};
}

AsyncValue<QList<Item>> toAsyncValue(Reply reply)
{
    if (reply.errorMessage)
        return AsyncValue<QList<Item>>::error(*reply.errorMessage);
    return AsyncValue<QList<Item>>::data(std::move(reply.data));
}

// --- The pattern to copy ------------------------------------------------------------------------

class ItemList : public state::LoadingHolder<QList<Item>>
{
public:
    explicit ItemList(state::Scope &) : LoadingHolder([] { return state::mapped(g_client->getItems(), &toAsyncValue); })
    { }
    QCoro::Task<> getAllItems() { return load(); }
};

class SingleItem : public state::DerivedHolder<Item>
{
public:
    SingleItem(state::Scope &scope, qint64 id)
        : DerivedHolder(scope.get<ItemList>(), [id](const AsyncValue<QList<Item>> &list) {
            if (const auto *items = list.valueOrNull())
                for (const Item &item : *items)
                    if (item.id == id)
                        return item;
            return Item();
        })
    { }
};

// ------------------------------------------------------------------------------------------------

class Counter : public state::StateHolder<int>
{
public:
    Counter() : StateHolder(5) { }
};

QString describe(int value)
{
    return QString::number(value);
}

QString describe(const AsyncValue<QList<Item>> &value)
{
    if (value.isLoading())
        return QStringLiteral("loading");
    if (value.hasError())
        return QStringLiteral("error:") + value.errorText();
    QStringList names;
    for (const Item &item : value.value())
        names << item.name;
    return QStringLiteral("data:") + names.join(u',');
}

QString describe(const Item &item)
{
    return item.id ? item.name : QStringLiteral("<empty>");
}

/** Records every state a holder publishes, as text, through the watch helper. */
template<class H> class Recorder : public QObject
{
public:
    explicit Recorder(H &holder)
    {
        state::watch(holder, this, [this](const auto &s) { seen << describe(s); });
    }
    QStringList seen;
};

enum class Fault { ThrownAfterAwait, ThrownByFetchFunction, ThrownByConverter, NotAnException };

QCoro::Task<AsyncValue<QList<Item>>> throwLater(Fault fault)
{
    co_await QCoro::sleepFor(1ms);
    if (fault == Fault::NotAnException)
        throw 42;
    throw std::runtime_error("connection reset");
}

QCoro::Task<Reply> answerAtOnce()
{
    co_return itemsReply({});
}

state::LoadingHolder<QList<Item>>::Fetch fetchFor(Fault fault)
{
    switch (fault) {
    case Fault::ThrownByFetchFunction:
        return []() -> QCoro::Task<AsyncValue<QList<Item>>> {
            throw std::logic_error("no client");
        };
    case Fault::ThrownByConverter:
        return [] {
            return state::mapped(
                answerAtOnce(), [](Reply) -> AsyncValue<QList<Item>> { throw std::invalid_argument("not a list"); });
        };
    default:
        return [fault] {
            return throwLater(fault);
        };
    }
}

} // namespace

Q_DECLARE_METATYPE(Fault)
Q_DECLARE_METATYPE(Reply)

class TestState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        _client = std::make_unique<FakeClient>();
        g_client = _client.get();
        _scope.emplace();
    }

    void cleanup()
    {
        _scope.reset(); // holders first: unanswered calls simply never resume
        g_client = nullptr;
        _client.reset();
    }

    // A check on "no error text" or "empty list" in place of the kind would mix the three states up.
    void asyncValueKeepsItsKind()
    {
        const auto emptyError = AsyncValue<QList<Item>>::error(QString());
        QVERIFY(emptyError.hasError() && !emptyError.isLoading() && !emptyError.valueOrNull());
        const auto emptyData = AsyncValue<QList<Item>>::data({});
        QVERIFY(emptyData.hasData() && !emptyData.isLoading() && emptyData.valueOrNull());
        QCOMPARE(emptyData.errorText(), QString());
        QVERIFY(AsyncValue<int>().isLoading());
    }

    // Watchers must see the new state when told, each replacement once, even an equal one; reset()
    // goes back to the value of the creation without starting the revision over.
    void stateHolderPublishesEveryReplacement()
    {
        auto &counter = scope().get<Counter>();
        Recorder recorder(counter);
        std::vector<quint64> revisions {counter.revision()};
        for (const int value : {6, 6, 9}) {
            counter.setState(value);
            revisions.push_back(counter.revision());
        }
        counter.reset();
        revisions.push_back(counter.revision());

        QCOMPARE(recorder.seen, (QStringList {u"6"_s, u"6"_s, u"9"_s, u"5"_s}));
        QVERIFY(std::adjacent_find(revisions.begin(), revisions.end(), std::greater_equal<>()) == revisions.end());
        QCOMPARE(&scope().get<Counter>(), &counter);
    }

    void watchEndsWithItsReceiver()
    {
        auto &counter = scope().get<Counter>();
        int calls = 0;
        auto receiver = std::make_unique<QObject>();
        state::watch(counter, receiver.get(), [&calls] { ++calls; });
        counter.setState(1);
        receiver.reset();
        counter.setState(2);
        QCOMPARE(calls, 1);
    }

    void firstUseLoadsOnce_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<QString>("expected");
        QTest::newRow("records") << itemsReply({{1, u"a"_s}, {2, u"b"_s}, {1, u"a again"_s}}) << u"data:a,b,a again"_s;
        QTest::newRow("empty list is data") << itemsReply({}) << u"data:"_s;
        QTest::newRow("failure") << Reply {{}, u"Autorisation refusée"_s} << u"error:Autorisation refusée"_s;
    }

    // Every reader and watcher shares the first load: one call, whatever the number of uses.
    void firstUseLoadsOnce()
    {
        QFETCH(Reply, reply);
        QFETCH(QString, expected);
        auto &list = scope().get<ItemList>();
        QVERIFY(list.state().isLoading());
        Recorder recorder(list);
        QCOMPARE(&scope().get<ItemList>(), &list);
        QCOMPARE(_client->callCount(), 1);

        _client->answer(0, reply);
        QTRY_COMPARE(recorder.seen, QStringList {expected});
        QCOMPARE(_client->callCount(), 1);
    }

    // A reload must not show the old list meanwhile: loading is set before load() returns.
    void reloadDropsTheOldListAtOnce()
    {
        auto &list = scope().get<ItemList>();
        _client->answer(0, itemsReply({{1, u"old"_s}}));
        QTRY_VERIFY(list.state().hasData());
        Recorder recorder(list);

        list.getAllItems();
        QVERIFY(list.state().isLoading());
        QVERIFY(!list.state().valueOrNull());
        _client->answer(1, itemsReply({{1, u"new"_s}}));
        QTRY_COMPARE(recorder.seen, (QStringList {u"loading"_s, u"data:new"_s}));
    }

    void newestLoadDecides_data()
    {
        QTest::addColumn<bool>("olderAnswersFirst");
        QTest::newRow("older answer arrives last") << false;
        QTest::newRow("older answer arrives first") << true;
    }

    // The first use starts one load and the explicit load a second one; only the second may publish.
    void newestLoadDecides()
    {
        QFETCH(bool, olderAnswersFirst);
        auto &list = scope().get<ItemList>();
        Recorder recorder(list);
        list.getAllItems();
        QCOMPARE(_client->callCount(), 2);

        const int first = olderAnswersFirst ? 0 : 1;
        const int second = 1 - first;
        _client->answer(first, itemsReply({{first, first == 0 ? u"older"_s : u"newer"_s}}));
        QTRY_VERIFY(_client->call(first).resumed);
        _client->answer(second, itemsReply({{second, second == 0 ? u"older"_s : u"newer"_s}}));
        QTRY_VERIFY(_client->call(second).resumed);

        QCOMPARE(recorder.seen, (QStringList {u"loading"_s, u"data:newer"_s}));
    }

    void throwingFetchBecomesError_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QString>("expected");
        QTest::newRow("thrown after an await") << Fault::ThrownAfterAwait << u"error:connection reset"_s;
        QTest::newRow("thrown before any task") << Fault::ThrownByFetchFunction << u"error:no client"_s;
        QTest::newRow("thrown taking the answer over") << Fault::ThrownByConverter << u"error:not a list"_s;
        QTest::newRow("not an exception") << Fault::NotAnException << u"error:Unknown error"_s;
    }

    // A load never throws, so awaiting it completes (QCoro::waitFor on a throwing task would hang).
    void throwingFetchBecomesError()
    {
        QFETCH(Fault, fault);
        QFETCH(QString, expected);
        state::LoadingHolder<QList<Item>> holder(fetchFor(fault));
        Recorder recorder(holder); // watching starts the first load
        QCoro::waitFor(holder.load());
        QCOMPARE(recorder.seen, (QStringList {u"loading"_s, expected}));
    }

    // After reset() the answer of a load started before it must be dropped, and the holder must load
    // again when next used, also when that use goes through a per-record holder built on it.
    void resetDropsLoadsInFlightAndRestartsOnNextUse()
    {
        auto &list = scope().get<ItemList>();
        _client->answer(0, itemsReply({{2, u"b"_s}}));
        QTRY_VERIFY(list.state().hasData());
        list.getAllItems();
        Recorder recorder(list);
        const quint64 before = list.revision();

        scope().reset();
        QVERIFY(list.state().isLoading());
        QVERIFY(list.revision() > before);
        _client->answer(1, itemsReply({{2, u"stale"_s}}));
        QTRY_VERIFY(_client->call(1).resumed);
        QCOMPARE(recorder.seen, QStringList {u"loading"_s});
        QCOMPARE(_client->callCount(), 2);

        auto &item = scope().member<SingleItem>(2);
        QCOMPARE(_client->callCount(), 3);
        QCOMPARE(&scope().get<ItemList>(), &list);
        _client->answer(2, itemsReply({{2, u"fresh"_s}}));
        QTRY_COMPARE(describe(item.state()), u"fresh"_s);
        // reset() publishes loading, and so does the load that the next use starts
        QCOMPARE(recorder.seen, (QStringList {u"loading"_s, u"loading"_s, u"data:fresh"_s}));
    }

    // A member made through a hash of values or a vector would move as others are added.
    void familyMakesEachMemberOnceAndKeepsIt()
    {
        int made = 0;
        state::Family<state::StateHolder<qint64>> family([&made](qint64 id) {
            ++made;
            return std::make_unique<state::StateHolder<qint64>>(id * 10);
        });
        auto *seven = &family.member(7);
        seven->setState(-1);
        for (qint64 id = 0; id < 1000; ++id)
            family.member(id);

        QCOMPARE(&family.member(7), seven);
        QCOMPARE(seven->state(), qint64(-1));
        QCOMPARE(made, 1000);
        QCOMPARE(family.size(), 1000);
        QVERIFY(!family.find(5000));

        family.reset();
        QCOMPARE(seven->state(), qint64(70));
        QCOMPARE(family.member(999).state(), qint64(9990));
    }

    // The first watch of a member makes the list holder and starts its one load; the member follows
    // every state of the list, the empty record standing for loading, errors and missing ids.
    void memberFollowsItsList()
    {
        auto &item = scope().member<SingleItem>(2);
        auto &missing = scope().member<SingleItem>(3);
        QCOMPARE(&scope().member<SingleItem>(2), &item);
        QCOMPARE(_client->callCount(), 1);
        QStringList seen;
        QObject page;
        state::watchNow(item, &page, [&seen](const Item &record) { seen << describe(record); });

        _client->answer(0, itemsReply({{std::nullopt, u"no id"_s}, {2, u"first"_s}, {2, u"second"_s}}));
        QTRY_COMPARE(seen.size(), 2);
        scope().get<ItemList>().getAllItems();
        _client->answer(1, Reply {{}, u"Erreur de connexion"_s});
        QTRY_COMPARE(seen.size(), 4);
        scope().get<ItemList>().getAllItems();
        _client->answer(2, itemsReply({{2, u"renamed"_s}}));
        QTRY_COMPARE(seen.size(), 6);

        QCOMPARE(
            seen, (QStringList {u"<empty>"_s, u"first"_s, u"<empty>"_s, u"<empty>"_s, u"<empty>"_s, u"renamed"_s}));
        QCOMPARE(describe(missing.state()), u"<empty>"_s);
    }

    // The loads resume after their holders are gone; without the guard after the await this is a
    // use after free that AddressSanitizer reports.
    void destroyingAScopeWithLoadsInFlight()
    {
        auto *outer = &state::Scope::current();
        {
            state::ScopeOverride inner;
            QCOMPARE(&state::Scope::current(), &inner.scope());
            auto &item = state::Scope::current().member<SingleItem>(1);
            QObject page;
            state::watch(item, &page, [] {});
            state::Scope::current().get<ItemList>().getAllItems();
            QCOMPARE(_client->callCount(), 2);
        }
        QCOMPARE(&state::Scope::current(), outer);

        _client->answer(1, itemsReply({{1, u"late"_s}}));
        _client->answer(0, itemsReply({{1, u"later"_s}}));
        QTRY_VERIFY(_client->call(0).resumed && _client->call(1).resumed);
        QVERIFY(!outer->find<ItemList>());
    }

private:
    state::Scope &scope() { return _scope->scope(); }

    std::unique_ptr<FakeClient> _client;
    std::optional<state::ScopeOverride> _scope;
};

QTEST_GUILESS_MAIN(TestState)
#include "tst_state.moc"
