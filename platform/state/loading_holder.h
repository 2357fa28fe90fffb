#pragma once
// A holder that loads its value through an asynchronous fetch, the latest load deciding the state.

#include "platform/speed/speed_work.h"
#include "platform/state/async_value.h"
#include "platform/state/holder.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QThreadPool>

#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace state {

namespace detail {
template<class T> struct IsList : std::false_type
{
};
template<class R> struct IsList<QList<R>> : std::true_type
{
};

/** Keeps a replaced state until it goes out of scope, then lets go of it. The last copy of a long list is let
    go on a worker thread: freeing a hundred thousand records takes longer than a frame. */
template<class T> class ReleasedAside
{
public:
    explicit ReleasedAside(AsyncValue<T> value) : _value(std::move(value)) { }
    ReleasedAside(const ReleasedAside &) = delete;
    ReleasedAside &operator=(const ReleasedAside &) = delete;
    ~ReleasedAside()
    {
        if constexpr (IsList<T>::value) {
            const T *held = _value.valueOrNull();
            if (!held || std::size_t(held->size()) < speed::longListFrom)
                return;
            T list = *held;
            _value = AsyncValue<T>::loading();
            if (!list.isDetached())
                return; // someone else still holds it
            QThreadPool::globalInstance()->start([list = std::move(list)]() mutable {
                list = T();
                speed::returnFreedMemory();
            });
        }
    }

private:
    AsyncValue<T> _value;
};
} // namespace detail

/** A holder whose state is loading, data or error, filled by a fetch function. Its first load starts on
    first use (ensureStarted(), called by the scope); load() starts another one. When loads overlap, the
    most recently started one decides the state: an older answer that arrives later is dropped. */
template<class T> class LoadingHolder : public StateHolder<AsyncValue<T>>
{
public:
    using Value = AsyncValue<T>;
    /** Starts one fetch and returns its task. A plain function or a lambda that calls a free
        coroutine with its values as parameters; never a coroutine lambda with captures. */
    using Fetch = std::function<QCoro::Task<Value>()>;

    explicit LoadingHolder(Fetch fetch) : StateHolder<Value>(Value::loading()), _fetch(std::move(fetch)) { }

    /** Starts the first load unless one was started since creation or the last reset(). */
    void ensureStarted() override
    {
        if (!_started)
            load();
    }

    /** Sets loading at once (the data held until now is dropped), fetches, and sets data or error when
        the answer arrives, unless a newer load was started or reset() was called meanwhile. Never
        throws: a fetch that throws gives the error state with the exception's text. Completes when
        this load's outcome is applied or dropped; callers need not await it. */
    QCoro::Task<> load()
    {
        // Held by the scope: nothing is fetched, and the holder stays as it is, to load on its next use.
        if (this->loadsHeld())
            co_return;
        _started = true;
        const quint64 generation = ++_generation;
        QPointer<HolderBase> self(this);
        // The data shown until now outlives its replacement, so that the watchers let go of it first and its
        // last copy is freed off this thread.
        const detail::ReleasedAside<T> previous(this->state());
        this->setState(Value::loading());
        if (!self)
            co_return; // a watcher destroyed the holder while told about the loading state

        Value result;
        try {
            result = co_await _fetch();
        } catch (const std::exception &e) {
            result = Value::error(QString::fromUtf8(e.what()));
        } catch (...) {
            result = Value::error(QStringLiteral("Unknown error"));
        }
        if (!self || generation != _generation)
            co_return; // the holder is gone, or a newer load (or a reset) owns the state
        this->setState(std::move(result));
    }

    /** Back to loading with no load started; an answer still in flight is dropped. The next use
        (ensureStarted()) loads afresh. */
    void reset() override
    {
        _started = false;
        ++_generation;
        StateHolder<Value>::reset();
    }

private:
    Fetch _fetch;
    quint64 _generation = 0;
    bool _started = false;
};

namespace detail {
template<class R, class Convert>
auto mapTask(QCoro::Task<R> task, Convert convert) -> QCoro::Task<std::invoke_result_t<Convert &, R &&>>
{
    co_return convert(co_await task);
}
} // namespace detail

/** Turns the task of a client call into the task a LoadingHolder's fetch returns: awaits the call and
    passes its result to convert (a plain function, or a lambda that is not a coroutine), which returns
    the AsyncValue. Both are taken by value, so nothing dangles while the call is awaited. An exception
    thrown by convert reaches the holder, which turns it into the error state. */
template<class R, class Convert> auto mapped(QCoro::Task<R> task, Convert convert)
{
    return detail::mapTask(std::move(task), std::move(convert));
}

} // namespace state
