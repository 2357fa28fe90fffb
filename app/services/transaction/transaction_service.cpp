/*
 * Reads the list of transactions and adds a new one, both on "/transactions". The new record is
 * read under "transaction", the list under "transactions". The namespace keeps getTransactions
 * apart from the function of the same name and signature in ProductSaleService.
 */
#include "app/services/transaction/transaction_service.h"

#include "app/services/bases/api_call.h"

using namespace Qt::StringLiterals;

namespace TransactionService {

QCoro::Task<ApiResponse<QList<Transaction>>> getTransactions()
{
    return api::fetchList<Transaction>(
        {api::Method::Get, api::path(u"/transactions"_s), api::HeaderSet::Token}, "transactions");
}

QCoro::Task<ApiResponse<Transaction>> addTransaction(std::optional<QString> refType, std::optional<qint64> refId,
    QString direction, QString category, QString paymentMethod, QString transactionDate, double amount,
    double paidAmount, std::optional<QString> notes)
{
    // The three optional values keep their keys in every body: an absent one goes as null, so a
    // transaction without notes still sends "notes".
    return api::sendForRecord<Transaction>(
        {api::Method::Post, api::path(u"/transactions"_s), api::HeaderSet::FullJson,
            api::jsonObject({{"direction", api::jsonText(direction)}, {"category", api::jsonText(category)},
                {"amount", api::decimalTextJson(amount)}, {"paid_amount", api::decimalTextJson(paidAmount)},
                {"transaction_date", api::jsonText(transactionDate)}, {"payment_method", api::jsonText(paymentMethod)},
                {"notes", jsonValue(notes)}, {"ref_id", jsonValue(refId)}, {"ref_type", jsonValue(refType)}})},
        api::Families::record, "transaction");
}

} // namespace TransactionService
