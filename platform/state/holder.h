#pragma once
// The base of every state holder: a state replaced whole, then the changed signal.

#include <QObject>

#include <memory>
#include <utility>

namespace state {

/** What every holder shares: the changed signal that watchers connect to, a revision that grows with
    every replacement of the state, the "used" hook the scope calls, and reset(). */
class HolderBase : public QObject
{
    Q_OBJECT

public:
    ~HolderBase() override;

    /** Grows by at least one on every replacement of the state (setState, a load starting, reset()).
        A coroutine can keep the revision it saw and later tell whether anything was published since. */
    quint64 revision() const { return _revision; }

    /** Called by the scope and by watch() on every use of the holder (read or watch). A holder that
        loads starts its first load here; the default does nothing. Cheap when there is nothing to do. */
    virtual void ensureStarted() { }

    /** Puts the holder back to the state it had at creation, keeps the object (so connections stay
        valid), bumps the revision and emits changed. A holder that loads also forgets its loads. */
    virtual void reset() = 0;

    /** Whether the scope that owns the holder holds every load for now (Scope::holdLoads): a holder that loads
        then starts none, and fetches on its first use once they are let go. */
    bool loadsHeld() const { return _loadsHeld && *_loadsHeld; }
    /** The scope's gate, shared by all of its holders. */
    void setLoadGate(std::shared_ptr<const bool> held) { _loadsHeld = std::move(held); }

    /** Emitted after every replacement of the state, the new state already in place. */
    Q_SIGNAL void changed();

protected:
    HolderBase() = default;

    /** To be called by the state replacement itself, right after the new state is in place. */
    void publish()
    {
        ++_revision;
        Q_EMIT changed();
    }

private:
    quint64 _revision = 0;
    std::shared_ptr<const bool> _loadsHeld;
};

/** A holder of a plain value of type T (a cart, a selection, a record), replaced whole by setState().
    reset() restores the value given at construction. */
template<class T> class StateHolder : public HolderBase
{
public:
    using State = T;

    explicit StateHolder(T initial = T()) : _initial(initial), _state(std::move(initial)) { }

    const T &state() const { return _state; }

    /** Replaces the state whole, then emits changed (even when the new value equals the old one). */
    void setState(T state)
    {
        _state = std::move(state);
        publish();
    }

    void reset() override { setState(_initial); }

private:
    T _initial;
    T _state;
};

} // namespace state
