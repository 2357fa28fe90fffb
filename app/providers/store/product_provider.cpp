/*
 * Loads the product list from the client's read; an accepted creation starts that load again, and
 * the new product comes in with it.
 */
#include "app/providers/store/product_provider.h"

#include "app/services/store/product_service.h"

ProductNotifier::ProductNotifier(state::Scope &)
    : LoadingHolder([] { return state::mapped(getProducts(), &listState<Product>); })
{ }

QCoro::Task<ApiResponse<Product>> ProductNotifier::creatProduct(qint64 categoryId, QString name, QString description,
    qint64 qtyStock, double transportPrice, double purchasePrice, double salePrice)
{
    // The three prices are all doubles, so two of them swapped would still compile.
    return afterSuccess(::creatProduct(categoryId, std::move(name), std::move(description), qtyStock, transportPrice,
                            purchasePrice, salePrice),
        {reloads::of(*this)});
}
