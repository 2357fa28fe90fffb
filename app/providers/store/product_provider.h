#pragma once
// The shop's products of the signed-in company: the application-wide list holder.

#include "app/models/product.h"
#include "app/providers/list_holder.h"

/** Created on first use, which starts its first load; getAllProducts loads again. Either sets loading at once
    (the list held until then is dropped), then the list or the failure's text; the most recently started
    load decides. Reset (loading, loaded again on next use) by a sign-out. */
class ProductNotifier : public state::LoadingHolder<QList<Product>>
{
public:
    explicit ProductNotifier(state::Scope &scope);

    /** Never throws; completes once the new state is set (or dropped for a newer load). */
    QCoro::Task<> getAllProducts() { return load(); }

    /** Sends the new product (creatProduct of the client); once the server accepted it, starts a reload of the
        list without waiting for it, so the catalogue and every product grid show it whoever asked. Returns the
        server's answer; never throws. */
    QCoro::Task<ApiResponse<Product>> creatProduct(qint64 categoryId, QString name, QString description,
        qint64 qtyStock, double transportPrice, double purchasePrice, double salePrice);
};

inline ProductNotifier &productProvider(state::Scope &scope = state::Scope::current())
{
    return scope.get<ProductNotifier>();
}
