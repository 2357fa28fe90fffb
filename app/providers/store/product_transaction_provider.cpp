#include "app/providers/store/product_transaction_provider.h"

#include "app/services/store/product_sale_service.h"

ProductTransactionNotifier::ProductTransactionNotifier(state::Scope &)
    : LoadingHolder([] { return state::mapped(ProductSaleService::getTransactions(), &listState<Transaction>); })
{ }
