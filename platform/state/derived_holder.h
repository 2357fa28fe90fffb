#pragma once
// A holder whose value is computed from another holder's state, recomputed on each of its changes.

#include "platform/state/holder.h"

#include <functional>
#include <utility>

namespace state {

/** A holder of a T computed from a source holder's state (for instance one record picked out of a
    list holder). It recomputes on every change of the source, so its watchers follow the source's
    reloads; using it (ensureStarted()) uses the source too, so a reset source loads again. */
template<class T> class DerivedHolder : public StateHolder<T>
{
public:
    /** compute is called with source.state() now and after every change of the source; it may be a
        capturing lambda (it is not a coroutine). */
    template<class Source, class Compute>
    DerivedHolder(Source &source, Compute compute)
        : StateHolder<T>(compute(source.state()))
        , _source(source)
        , _compute([&source, compute = std::move(compute)] { return T(compute(source.state())); })
    {
        QObject::connect(&source, &HolderBase::changed, this, [this] { this->setState(_compute()); });
    }

    void ensureStarted() override { _source.ensureStarted(); }

    /** Recomputes from the source's current state rather than restoring the value of the creation. */
    void reset() override { this->setState(_compute()); }

private:
    HolderBase &_source;
    std::function<T()> _compute;
};

} // namespace state
