#pragma once
// Money in and out: every transaction, and a new one.

#include "app/models/api_response.h"
#include "app/models/transaction.h"

#include <QCoroTask>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace TransactionService {

QCoro::Task<ApiResponse<QList<Transaction>>> getTransactions();
/// The two amounts go as decimal texts; no reference goes as null.
QCoro::Task<ApiResponse<Transaction>> addTransaction(std::optional<QString> refType, std::optional<qint64> refId,
    QString direction, QString category, QString paymentMethod, QString transactionDate, double amount,
    double paidAmount, std::optional<QString> notes);

} // namespace TransactionService
