#pragma once
// The shop's sales, read as the transactions they made (a holder apart from transactionProvider): the application-wide
// list holder.

#include "app/models/transaction.h"
#include "app/providers/list_holder.h"

/** Created on first use, which starts its first load; getAllTransactions loads again. Either sets loading at once
    (the list held until then is dropped), then the list or the failure's text; the most recently started
    load decides. Reset (loading, loaded again on next use) by a sign-out. */
class ProductTransactionNotifier : public state::LoadingHolder<QList<Transaction>>
{
public:
    explicit ProductTransactionNotifier(state::Scope &scope);

    /** Never throws; completes once the new state is set (or dropped for a newer load). */
    QCoro::Task<> getAllTransactions() { return load(); }
};

inline ProductTransactionNotifier &productTransactionProvider(state::Scope &scope = state::Scope::current())
{
    return scope.get<ProductTransactionNotifier>();
}
