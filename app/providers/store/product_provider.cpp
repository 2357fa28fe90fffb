#include "app/providers/store/product_provider.h"

#include "app/services/store/product_service.h"

ProductNotifier::ProductNotifier(state::Scope &)
    : LoadingHolder([] { return state::mapped(getProducts(), &listState<Product>); })
{ }
