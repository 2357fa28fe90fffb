#include "app/providers/store/product_order_provider.h"

#include "app/services/store/product_order_service.h"

ProductOrderNotifier::ProductOrderNotifier(state::Scope &)
    : LoadingHolder([] { return state::mapped(getProductOrders(), &listState<ProductOrder>); })
{ }

SingleProductOrderNotifier::SingleProductOrderNotifier(state::Scope &scope, qint64 id)
    : RecordHolder(scope.get<ProductOrderNotifier>(), id)
{ }
