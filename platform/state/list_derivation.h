#pragma once
// What a screen works out from a list holder's list, worked out once per list and, for a long list, on a worker.

#include <QFutureWatcher>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <functional>
#include <optional>
#include <utility>

namespace state {

/**
 * A value derived from a list (the dates of its records read once, say), kept for as long as the same list is the
 * one asked about: a holder's watchers are told of every change, and most changes leave the list as it was. A
 * short list is derived at once; a long one (unless `atOnce` says otherwise) on a worker thread, from a copy that
 * shares the records, and `ready`
 * is called on the owner's thread once its value is there, unless another list was asked about meanwhile (the
 * stale value is dropped). `derive` must read only the list it is given: it runs on another thread.
 *
 *     _dates = new state::ListDerivation<Transaction, Dates>(this, readDates, [this] { rebuild(); });
 *     if (const Dates *dates = _dates->forList(list)) show(*dates);  // else rebuild() comes back once it is there
 */
template<class Record, class Value> class ListDerivation
{
public:
    using List = QList<Record>;
    using Derive = std::function<Value(const List &)>;

    /** Lists shorter than this are derived at once: a worker is not worth its start for them. */
    static constexpr qsizetype asideFrom = 1024;

    /** `atOnce`, when given, says when a long list is derived at once all the same: a page on screen, whose user
        waits for the value, rather than the list's other watchers. */
    ListDerivation(QObject *owner, Derive derive, std::function<void()> ready, std::function<bool()> atOnce = {})
        : _owner(owner), _derive(std::move(derive)), _ready(std::move(ready)), _atOnce(std::move(atOnce))
    { }
    ~ListDerivation() { dropPending(); }
    ListDerivation(const ListDerivation &) = delete;
    ListDerivation &operator=(const ListDerivation &) = delete;

    /** The value derived from `list`, or null while a long list is derived aside (then `ready` is called). */
    const Value *forList(const List &list)
    {
        if (sameList(list)) {
            if (_value)
                return &*_value;
            if (_pending)
                return nullptr;
        }
        dropPending();
        _value.reset();
        _list = list;
        if (list.size() < asideFrom || (_atOnce && _atOnce())) {
            _value.emplace(_derive(list));
            return &*_value;
        }
        auto *watcher = new QFutureWatcher<Value>(_owner);
        _pending = watcher;
        QObject::connect(watcher, &QFutureWatcherBase::finished, _owner, [this, watcher] {
            if (watcher != _pending)
                return;
            _value.emplace(watcher->result());
            _pending = nullptr;
            watcher->deleteLater();
            _ready();
        });
        watcher->setFuture(QtConcurrent::run([derive = _derive, list = _list] { return derive(list); }));
        return nullptr;
    }

    /** Lets go of the list and of its value; a value still being derived is dropped. A screen calls it when its
        holder no longer holds a list, so that its copy does not keep the replaced list alive. */
    void clear()
    {
        dropPending();
        _value.reset();
        _list = List();
    }

private:
    bool sameList(const List &list) const
    {
        return (_value || _pending) && _list.constData() == list.constData() && _list.size() == list.size();
    }

    void dropPending()
    {
        if (_pending) {
            _pending->disconnect();
            _pending->deleteLater(); // the worker goes on and its value is let go with the watcher
            _pending = nullptr;
        }
    }

    QObject *_owner;
    Derive _derive;
    std::function<void()> _ready;
    std::function<bool()> _atOnce;
    List _list;
    std::optional<Value> _value;
    QPointer<QFutureWatcher<Value>> _pending;
};

} // namespace state
