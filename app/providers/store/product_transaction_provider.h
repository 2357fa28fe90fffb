#pragma once
// The shop's sales, read as the transactions they made (a holder apart from transactionProvider): the application-wide
// list holder.

#include "app/models/product_sale.h"
#include "app/models/transaction.h"
#include "app/providers/list_holder.h"

#include <nlohmann/json.hpp>

/** Created on first use, which starts its first load; getAllTransactions loads again. Either sets loading at once
    (the list held until then is dropped), then the list or the failure's text; the most recently started
    load decides. Reset (loading, loaded again on next use) by a sign-out. */
class ProductTransactionNotifier : public state::LoadingHolder<QList<Transaction>>
{
public:
    explicit ProductTransactionNotifier(state::Scope &scope);

    /** Never throws; completes once the new state is set (or dropped for a newer load). */
    QCoro::Task<> getAllTransactions() { return load(); }

    /** Records a sale (creatTransaction of the client: `items` holds one {"product_id", "qty",
        "unit_sale_price"} per line). Once the server accepted it, reloads the shop's sales and, once that
        reload has ended, all transactions, where the sale's transaction appears; the answer comes back when
        both have ended, so that the screen opens the transaction with the lists up to date. A refusal comes
        back at once and reloads nothing. The reloads run to their end even when the screen is gone. Never
        throws. */
    QCoro::Task<ApiResponse<ProductSale>> creatTransaction(QString saleDate, QList<nlohmann::ordered_json> items,
        qint64 customerId, double totalAmount, double paidAmount);

private:
    state::Scope &_scope;
    writes::Running _running;
};

inline ProductTransactionNotifier &productTransactionProvider(state::Scope &scope = state::Scope::current())
{
    return scope.get<ProductTransactionNotifier>();
}
