#pragma once
// One payment made against a transaction.

#include "app/models/json_read.h"

struct Payment
{
    std::optional<qint64> id;
    double amount = 0;
    std::optional<QString> paymentDate;
    /** "cash", "mobile_money", "bank_transfer" or "check". */
    QString paymentMethod = QStringLiteral("cash");

    static Payment fromJson(const JsonValue &json);
};
