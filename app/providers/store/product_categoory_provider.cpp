#include "app/providers/store/product_categoory_provider.h"

#include "app/services/store/product_category_service.h"

ProdutCategoryNotifier::ProdutCategoryNotifier(state::Scope &)
    : LoadingHolder([] { return state::mapped(getCategories(), &listState<ProductCategory>); })
{ }
