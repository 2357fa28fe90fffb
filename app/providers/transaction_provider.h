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

    /** Which list a saved payment reloads first: the transactions (the transaction detail), or the list the
        transaction belongs to (the distribution detail, whose blocks follow the distributions). */
    enum class ReloadOrder { transactionsFirst, referenceListFirst };

    /** Records a payment on a transaction (addPayment of the client). Once the server accepted it, starts,
        awaiting none, the reload of the transactions and the reload of the list the transaction belongs to
        by its reference type `refType` ("shipment": the shipments, "distribution": the distributions,
        "product_sale": the shop's sales, "product_order": the purchase orders; any other: none), in the
        `order` asked. Returns the server's answer; never throws. */
    QCoro::Task<ApiResponse<>> addPayment(qint64 transactionId, QString refType, QString paymentMethod,
        QString paymentDate, double amount, ReloadOrder order = ReloadOrder::transactionsFirst);

    /** Records a new transaction (addTransaction of the client). Once the server accepted it, starts, in this
        order and awaiting none, the reload of the transactions and, for a salary (reference type "employee"),
        the reload of the personnel, whose records carry their salary transactions. Returns the server's
        answer; never throws. */
    QCoro::Task<ApiResponse<Transaction>> addTransaction(std::optional<QString> refType, std::optional<qint64> refId,
        QString direction, QString category, QString paymentMethod, QString transactionDate, double amount,
        double paidAmount, std::optional<QString> notes);

private:
    state::Scope &_scope;
    writes::Running _running;
};

inline TransactionNotifier &transactionProvider(state::Scope &scope = state::Scope::current())
{
    return scope.get<TransactionNotifier>();
}

/** One Transaction out of transactionProvider, in that list's state: loading while it loads, its error after a failed
   load, then the first record with the member's id, or none when the loaded list has no such id. Recomputed on every
   change of the list. */
class SingleTransactionNotifier : public RecordHolder<Transaction>
{
public:
    SingleTransactionNotifier(state::Scope &scope, qint64 id);
};

inline SingleTransactionNotifier &singleTransactionProvider(qint64 id, state::Scope &scope = state::Scope::current())
{
    return scope.member<SingleTransactionNotifier>(id);
}
