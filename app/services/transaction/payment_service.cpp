/*
 * Posts one payment as a form to the fixed path "/transactions/payments"; the transaction it
 * belongs to is named by the "transaction_id" field, and the result carries a message, no record.
 */
#include "app/services/transaction/payment_service.h"

#include "app/services/bases/api_call.h"

using namespace Qt::StringLiterals;

QCoro::Task<ApiResponse<>> addPayment(qint64 transactionId, QString paymentMethod, QString paymentDate, double amount)
{
    return api::sendForMessage({api::Method::Post, api::path(u"/transactions/payments"_s), api::HeaderSet::Token,
                                   api::FormBody {{{u"transaction_id"_s, transactionId}, {u"amount"_s, amount},
                                       {u"payment_method"_s, paymentMethod}, {u"payment_date"_s, paymentDate}}}},
        api::Families::payment);
}
