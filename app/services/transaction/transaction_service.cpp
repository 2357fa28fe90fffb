#include "app/services/transaction/transaction_service.h"

#include "app/services/bases/api_call.h"

using namespace Qt::StringLiterals;

namespace TransactionService {

QCoro::Task<ApiResponse<QList<Transaction>>> getTransactions()
{
    return fetchList<Transaction>({Method::Get, path(u"/transactions"_s), HeaderSet::Token}, "transactions");
}

QCoro::Task<ApiResponse<Transaction>> addTransaction(std::optional<QString> refType, std::optional<qint64> refId,
    QString direction, QString category, QString paymentMethod, QString transactionDate, double amount,
    double paidAmount, std::optional<QString> notes)
{
    return sendForRecord<Transaction>(
        {Method::Post, path(u"/transactions"_s), HeaderSet::FullJson,
            jsonObject({{"direction", jsonText(direction)}, {"category", jsonText(category)},
                {"amount", decimalTextJson(amount)}, {"paid_amount", decimalTextJson(paidAmount)},
                {"transaction_date", jsonText(transactionDate)}, {"payment_method", jsonText(paymentMethod)},
                {"notes", jsonValue(notes)}, {"ref_id", jsonValue(refId)}, {"ref_type", jsonValue(refType)}})},
        Families::record, "transaction");
}

} // namespace TransactionService
