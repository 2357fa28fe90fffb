#pragma once
// The shop's purchase orders: the application-wide list holder and the per-record holder taken out of it.

#include "app/models/product_order.h"
#include "app/providers/list_holder.h"

/** Created on first use, which starts its first load; getAllProductOrders loads again. Either sets loading at once
    (the list held until then is dropped), then the list or the failure's text; the most recently started
    load decides. Reset (loading, loaded again on next use) by a sign-out. */
class ProductOrderNotifier : public state::LoadingHolder<QList<ProductOrder>>
{
public:
    explicit ProductOrderNotifier(state::Scope &scope);

    /** Never throws; completes once the new state is set (or dropped for a newer load). */
    QCoro::Task<> getAllProductOrders() { return load(); }
};

inline ProductOrderNotifier &productOrderProvider(state::Scope &scope = state::Scope::current())
{
    return scope.get<ProductOrderNotifier>();
}

/** One ProductOrder out of productOrderProvider, in that list's state: loading while it loads, its error after a failed
   load, then the first record with the member's id, or none when the loaded list has no such id. Recomputed on every
   change of the list. */
class SingleProductOrderNotifier : public RecordHolder<ProductOrder>
{
public:
    SingleProductOrderNotifier(state::Scope &scope, qint64 id);
};

inline SingleProductOrderNotifier &singleProductOrderProvider(qint64 id, state::Scope &scope = state::Scope::current())
{
    return scope.member<SingleProductOrderNotifier>(id);
}
