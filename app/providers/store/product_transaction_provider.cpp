/*
 * Loads the shop's sales and records new ones. A new sale is first given a key made of its
 * contents, under which _running lets it through or refuses it; then it is posted, and an accepted
 * one is followed by the reloads in the order they are listed.
 */
#include "app/providers/store/product_transaction_provider.h"

#include "app/providers/transaction_provider.h"
#include "app/services/store/product_sale_service.h"

using namespace Qt::StringLiterals;

ProductTransactionNotifier::ProductTransactionNotifier(state::Scope &scope)
    : LoadingHolder([] { return state::mapped(ProductSaleService::getTransactions(), &listState<Transaction>); })
    , _scope(scope)
{ }

QCoro::Task<ApiResponse<ProductSale>> ProductTransactionNotifier::creatTransaction(
    QString saleDate, QList<nlohmann::ordered_json> items, qint64 customerId, double totalAmount, double paidAmount)
{
    // The same sale (same day, lines, buyer and amounts) while it is being saved is refused: one record per sale.
    QString key = u"sale %1 %2 %3 %4"_s.arg(saleDate).arg(customerId).arg(totalAmount, 0, 'g', 17).arg(paidAmount, 0, 'g', 17);
    // Each line's JSON is part of the key, so two sales that differ in one quantity have different
    // keys and do not block each other. The same lines in another order also make another key.
    for (const nlohmann::ordered_json &item : items)
        key += u" "_s + QString::fromStdString(item.dump());
    return _running.once<ProductSale>(std::move(key), [=, this, saleDate = std::move(saleDate), items = std::move(items)]() mutable {
        return afterSuccessReloaded(ProductSaleService::creatTransaction(
                                    std::move(saleDate), std::move(items), customerId, totalAmount, paidAmount),
        {reloads::of(*this), reloads::later<TransactionNotifier>(*this, _scope)});
    });
}
