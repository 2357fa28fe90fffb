#pragma once
// Reactive state holders: what screens watch and redraw from, made and kept by one application scope.
//
// - AsyncValue<T>     loading, data (a T) or error (a text): the state of a holder that loads.
// - HolderBase        changed() after every replacement of the state, revision(), ensureStarted(), reset().
// - StateHolder<T>    a plain value replaced whole by setState() (carts, selections, drafts).
// - LoadingHolder<T>  an AsyncValue<T> filled by a fetch on first use and on each load(); the most
//                     recently started load decides, an older answer is dropped. Never throws.
// - DerivedHolder<T>  a T computed from another holder's state, recomputed on its every change.
// - Family<H>         one holder H per qint64 id, made on first use, never released, stable address.
// - Scope             makes every holder (H(Scope &)) and family member (H(Scope &, qint64)) on first
//                     use and keeps it; Scope::current() in the program, a ScopeOverride per test.
// - watch / watchNow  run a functor on every change, for as long as a receiver lives.
//
// A list holder, a per-record holder taken out of it, and a page watching the latter:
//
//     class ItemNotifier : public state::LoadingHolder<QList<Item>>
//     {
//     public:
//         explicit ItemNotifier(state::Scope &)
//             : LoadingHolder([] { return state::mapped(getItems(), &toAsyncValue<QList<Item>>); }) { }
//         QCoro::Task<> getAllItems() { return load(); }
//     };
//
//     class SingleItemNotifier : public state::DerivedHolder<Item>
//     {
//     public:
//         SingleItemNotifier(state::Scope &scope, qint64 id)
//             : DerivedHolder(scope.get<ItemNotifier>(), [id](const state::AsyncValue<QList<Item>> &list) {
//                   if (const auto *items = list.valueOrNull())
//                       for (const Item &item : *items)
//                           if (item.id == id)
//                               return item;
//                   return Item(); // while loading, after an error, or when the id is missing
//               })
//         {
//         }
//     };
//
//     // In ItemPage's constructor: draw now and on every change; the connection dies with the page.
//     state::watchNow(state::Scope::current().member<SingleItemNotifier>(id), this,
//                     [this](const Item &item) { showItem(item); });
//     // Its refresh button reloads without waiting:
//     connect(refresh, &QPushButton::clicked, this, [] { state::Scope::current().get<ItemNotifier>().getAllItems(); });
//
// getItems() is a client function (QCoro::Task<ApiResponse<...>>), toAsyncValue a plain function from
// its result to AsyncValue. The fetch given to a LoadingHolder is a lambda that is not a coroutine and
// that calls a coroutine with its values as parameters: a coroutine lambda with captures loses them.

#include "platform/state/async_value.h"
#include "platform/state/derived_holder.h"
#include "platform/state/family.h"
#include "platform/state/holder.h"
#include "platform/state/loading_holder.h"
#include "platform/state/scope.h"
#include "platform/state/watch.h"
