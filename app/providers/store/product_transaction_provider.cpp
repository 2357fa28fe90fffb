#include "app/providers/store/product_transaction_provider.h"

#include "app/providers/transaction_provider.h"
#include "app/services/store/product_sale_service.h"

ProductTransactionNotifier::ProductTransactionNotifier(state::Scope &scope)
    : LoadingHolder([] { return state::mapped(ProductSaleService::getTransactions(), &listState<Transaction>); })
    , _scope(scope)
{ }

QCoro::Task<ApiResponse<ProductSale>> ProductTransactionNotifier::creatTransaction(
    QString saleDate, QList<nlohmann::ordered_json> items, qint64 customerId, double totalAmount, double paidAmount)
{
    return afterSuccessReloaded(ProductSaleService::creatTransaction(
                                    std::move(saleDate), std::move(items), customerId, totalAmount, paidAmount),
        {reloads::of(*this), reloads::later<TransactionNotifier>(*this, _scope)});
}
