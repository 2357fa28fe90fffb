#include "app/providers/transaction_provider.h"

#include "app/services/transaction/transaction_service.h"

TransactionNotifier::TransactionNotifier(state::Scope &)
    : LoadingHolder([] { return state::mapped(TransactionService::getTransactions(), &listState<Transaction>); })
{ }

SingleTransactionNotifier::SingleTransactionNotifier(state::Scope &scope, qint64 id)
    : DerivedHolder(
        scope.get<TransactionNotifier>(), [id](const ListState<Transaction> &list) { return firstWithId(list, id); })
{ }
