#pragma once
// Connecting a widget (or another holder) to a holder's changes.

#include "platform/state/holder.h"

#include <QObject>

#include <type_traits>
#include <utility>

namespace state {

/** Calls functor after every change of holder, for as long as receiver lives (the connection goes
    with either). functor takes the new state (const H::State &) or nothing. Watching is a use of the
    holder: a holder that loads starts its first load here when it has not yet. */
template<class H, class Functor> QMetaObject::Connection watch(H &holder, const QObject *receiver, Functor functor)
{
    static_assert(std::is_base_of_v<HolderBase, H>, "watch() takes a state::HolderBase");
    holder.ensureStarted();
    if constexpr (std::is_invocable_v<Functor &>) {
        return QObject::connect(&holder, &HolderBase::changed, receiver, std::move(functor));
    } else {
        static_assert(std::is_invocable_v<Functor &, const typename H::State &>,
            "the functor takes the holder's state or nothing");
        // Capturing the holder is safe: the connection is gone once the holder is.
        return QObject::connect(&holder, &HolderBase::changed, receiver,
            [&holder, functor = std::move(functor)]() mutable { functor(holder.state()); });
    }
}

/** As watch(), and calls functor once at once with the current state: what a view wants to draw. */
template<class H, class Functor> QMetaObject::Connection watchNow(H &holder, const QObject *receiver, Functor functor)
{
    auto connection = watch(holder, receiver, functor);
    if constexpr (std::is_invocable_v<Functor &>)
        functor();
    else
        functor(holder.state());
    return connection;
}

} // namespace state
