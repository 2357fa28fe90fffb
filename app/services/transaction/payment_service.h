/*
 * Declares the call that records a payment on an existing transaction, named by its id.
 */
#pragma once
// A payment on a transaction.

#include "app/models/api_response.h"

#include <QCoroTask>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

QCoro::Task<ApiResponse<>> addPayment(qint64 transactionId, QString paymentMethod, QString paymentDate, double amount);
