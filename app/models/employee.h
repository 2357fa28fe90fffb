#pragma once
// A member of the personnel, with the salary payments made to them.

#include "app/models/transaction.h"

/** Every field is none in the empty record (made without parsing) that per-record holders give. */
struct Employee
{
    std::optional<qint64> id;
    std::optional<QString> name;
    std::optional<QString> phone;
    std::optional<QString> position;
    /** Salary rate in FCFA; sent back as "salary_rate". */
    std::optional<double> baseSalary;
    std::optional<QList<Transaction>> salaryTransactions;
    /** The server's active flag as a number (1 is active), not a boolean. */
    std::optional<qint64> isActive;

    static Employee fromJson(const JsonValue &json);
};
