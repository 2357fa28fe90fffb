/*
 * Fills the category list from the client's read, and has an accepted add start that same load
 * again.
 */
#include "app/providers/store/product_categoory_provider.h"

#include "app/services/store/product_category_service.h"

ProdutCategoryNotifier::ProdutCategoryNotifier(state::Scope &)
    : LoadingHolder([] { return state::mapped(getCategories(), &listState<ProductCategory>); })
{ }

QCoro::Task<ApiResponse<ProductCategory>> ProdutCategoryNotifier::addProductCategory(QString name, QString description)
{
    // The leading :: reaches the client's function; the bare name would find this member instead.
    return afterSuccess(::addProductCategory(std::move(name), std::move(description)), {reloads::of(*this)});
}
