#pragma once
// The shop's purchase orders: the application-wide list holder and the per-record holder taken out of it.

#include "app/models/product_order.h"
#include "app/providers/list_holder.h"
#include "app/providers/store/product_order_bodies.h"

#include <nlohmann/json.hpp>

/** Created on first use, which starts its first load; getAllProductOrders loads again. Either sets loading at once
    (the list held until then is dropped), then the list or the failure's text; the most recently started
    load decides. Reset (loading, loaded again on next use) by a sign-out. */
class ProductOrderNotifier : public state::LoadingHolder<QList<ProductOrder>>
{
public:
    explicit ProductOrderNotifier(state::Scope &scope);

    /** Never throws; completes once the new state is set (or dropped for a newer load). */
    QCoro::Task<> getAllProductOrders() { return load(); }

    /** Sends a new order (`payload`, the recap's JSON object). Once the server accepted it, the purchase-order
        cart is emptied, so that the same order cannot be saved twice, and a reload of the order list is started
        without waiting for it. Returns the server's answer; never throws. */
    QCoro::Task<ApiResponse<ProductOrder>> addProductOrder(nlohmann::ordered_json payload);
    /** The same for the recap's order, its body made here: a fault in making it is a failure with its text, as
        one of the write's own is. */
    QCoro::Task<ApiResponse<ProductOrder>> addProductOrder(NewProductOrder order);
    /** Posts the check of an order on receipt (`lines`: one {"id", "qty_received"} per order line). Once the
        server accepted it, starts the reload of the orders and then the one of the transactions (the check
        makes the order's transaction), awaiting neither. Returns the server's answer; never throws. */
    QCoro::Task<ApiResponse<>> controlProductOrder(
        qint64 orderId, QString receivedDate, QList<nlohmann::ordered_json> lines);

private:
    state::Scope &_scope;
    writes::Running _running;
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
