/*
 * Loads all transactions, and posts payments and new transactions together with the reloads each
 * one calls for. Both writes build their reload list before the post, starting with this holder
 * and adding the list that the reference type points to, then hand it to afterSuccess with the
 * client's call. Payments also pass through _running under a key made of their values.
 */
#include "app/providers/transaction_provider.h"

#include "app/providers/distribution_provider.h"
#include "app/providers/employee_provider.h"
#include "app/providers/shipment_provider.h"
#include "app/providers/store/product_order_provider.h"
#include "app/providers/store/product_transaction_provider.h"
#include "app/services/transaction/payment_service.h"
#include "app/services/transaction/transaction_service.h"

#include <algorithm>

using namespace Qt::StringLiterals;

// The scope is held by reference, for the writes to reach the other list holders, so it must
// outlive this holder.
TransactionNotifier::TransactionNotifier(state::Scope &scope)
    : LoadingHolder([] { return state::mapped(TransactionService::getTransactions(), &listState<Transaction>); })
    , _scope(scope)
{ }

QCoro::Task<ApiResponse<>> TransactionNotifier::addPayment(
    qint64 transactionId, QString refType, QString paymentMethod, QString paymentDate, double amount, ReloadOrder order)
{
    std::vector<reloads::Reload> then {reloads::of(*this)};
    // The reference type is compared exactly, as the server writes it.
    if (refType == u"shipment")
        then.push_back(reloads::later<ShipmentNotifier>(*this, _scope));
    else if (refType == u"distribution")
        then.push_back(reloads::later<DistributionNotifier>(*this, _scope));
    else if (refType == u"product_sale")
        then.push_back(reloads::later<ProductTransactionNotifier>(*this, _scope));
    else if (refType == u"product_order")
        then.push_back(reloads::later<ProductOrderNotifier>(*this, _scope));
    // Moves the first entry to the end: {transactions, shipments} becomes {shipments,
    // transactions}. With a reference type that added no list there is one entry, and the rotation
    // leaves it as it is.
    if (order == ReloadOrder::referenceListFirst)
        std::rotate(then.begin(), then.begin() + 1, then.end());
    // The same payment on the same transaction while it is being saved is refused: the remainder is paid once.
    QString key = u"payment %1 %2 %3 %4"_s.arg(transactionId).arg(paymentMethod, paymentDate).arg(amount, 0, 'g', 17);
    // The amount is in the key with 17 significant digits, enough to tell any two different
    // doubles apart. The reference type and reload order are not in it, so the same payment asked
    // for with another order is still refused.
    return _running.once<std::monostate>(std::move(key),
        [transactionId, amount, paymentMethod = std::move(paymentMethod), paymentDate = std::move(paymentDate),
            then = std::move(then)]() mutable {
            return afterSuccess(
                ::addPayment(transactionId, std::move(paymentMethod), std::move(paymentDate), amount), std::move(then));
        });
}

QCoro::Task<ApiResponse<Transaction>> TransactionNotifier::addTransaction(std::optional<QString> refType,
    std::optional<qint64> refId, QString direction, QString category, QString paymentMethod, QString transactionDate,
    double amount, double paidAmount, std::optional<QString> notes)
{
    std::vector<reloads::Reload> then {reloads::of(*this)};
    // An absent reference type compares unequal and adds nothing. The test has to come before the
    // call below, which moves refType away.
    if (refType == u"employee")
        then.push_back(reloads::later<EmployeeNotifier>(*this, _scope));
    return afterSuccess(
        TransactionService::addTransaction(std::move(refType), refId, std::move(direction), std::move(category),
            std::move(paymentMethod), std::move(transactionDate), amount, paidAmount, std::move(notes)),
        std::move(then));
}

// Getting the list holder from the scope creates it when needed, which starts its load, so a
// single record can be asked for before the list was ever used.
SingleTransactionNotifier::SingleTransactionNotifier(state::Scope &scope, qint64 id)
    : RecordHolder(scope.get<TransactionNotifier>(), id)
{ }
