#pragma once
// The shop's product categories: the application-wide list holder.

#include "app/models/product_category.h"
#include "app/providers/list_holder.h"

/** Created on first use, which starts its first load; getAllCategories loads again. Either sets loading at once
    (the list held until then is dropped), then the list or the failure's text; the most recently started
    load decides. Reset (loading, loaded again on next use) by a sign-out. */
class ProdutCategoryNotifier : public state::LoadingHolder<QList<ProductCategory>>
{
public:
    explicit ProdutCategoryNotifier(state::Scope &scope);

    /** Never throws; completes once the new state is set (or dropped for a newer load). */
    QCoro::Task<> getAllCategories() { return load(); }

    /** Sends the new category (addProductCategory of the client, a form-encoded body); once the server accepted
        it, starts a reload of the list without waiting for it. Returns the server's answer; never throws. */
    QCoro::Task<ApiResponse<ProductCategory>> addProductCategory(QString name, QString description);
};

inline ProdutCategoryNotifier &productCategoryProvider(state::Scope &scope = state::Scope::current())
{
    return scope.get<ProdutCategoryNotifier>();
}
