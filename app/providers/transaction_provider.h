#pragma once
// All transactions, the money in and out (not only the shop's sales): the application-wide list holder and the
// per-record holder taken out of it.

#include "app/models/transaction.h"
#include "app/providers/list_holder.h"

/** Created on first use, which starts its first load; getAllTransactions loads again. Either sets loading at once
    (the list held until then is dropped), then the list or the failure's text; the most recently started
    load decides. Reset (loading, loaded again on next use) by a sign-out. */
class TransactionNotifier : public state::LoadingHolder<QList<Transaction>>
{
public:
    explicit TransactionNotifier(state::Scope &scope);

    /** Never throws; completes once the new state is set (or dropped for a newer load). */
    QCoro::Task<> getAllTransactions() { return load(); }
};

inline TransactionNotifier &transactionProvider(state::Scope &scope = state::Scope::current())
{
    return scope.get<TransactionNotifier>();
}

/** One Transaction out of transactionProvider, always in data: the first record with the member's id, or the empty
   record while the list loads, after a failed load and when no record has that id. Recomputed on every change of the
   list. */
class SingleTransactionNotifier : public state::DerivedHolder<Transaction>
{
public:
    SingleTransactionNotifier(state::Scope &scope, qint64 id);
};

inline SingleTransactionNotifier &singleTransactionProvider(qint64 id, state::Scope &scope = state::Scope::current())
{
    return scope.member<SingleTransactionNotifier>(id);
}
