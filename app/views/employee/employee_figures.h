#pragma once
// What the personnel screens and the expense form compute from the records: what an employee was paid and is
// owed, how many salary transactions still wait, the order of the history, and how a typed amount reads.
// Pure functions: no state, no widget.

#include "app/models/employee.h"

#include <QColor>
#include <QDateTime>
#include <QString>

#include <optional>

namespace personnel {

/** The sum of the paid amounts of the employee's salary transactions; a missing list or amount counts 0. */
double totalPaid(const Employee &employee);
/** The sum of the amounts of the employee's salary transactions; a missing list or amount counts 0. */
double totalDue(const Employee &employee);
/** How many salary transactions have the status "pending", "unpaid" or "partially_paid" (exact keys). */
int pendingCount(const Employee &employee);

/** The first character of the name, upper-cased; "?" for none or an empty name. */
QString initialOf(const std::optional<QString> &name);

/** The day a transaction date stands for, as the server writes it ("2025-03-07", "2025-03-07 14:05:09",
    "2025-03-07T14:05:09Z") or as day/month/year ("5/3/2025", where a day or month beyond its range carries over:
    "31/2/2025" is 3 March 2025); none for a missing or unreadable text. */
std::optional<QDateTime> historyDate(const std::optional<QString> &date);
/** The salary transactions latest first by historyDate; those without a readable date come last; equal
    dates keep the server's order. */
QList<Transaction> historyOrder(QList<Transaction> transactions);

/** The label and colour of a salary transaction's status chip. */
struct StatusChip
{
    QString label;
    QColor color;
};
StatusChip statusChip(const std::optional<QString> &status);

/** A typed amount: blanks (also the narrow and non-breaking ones that group thousands) are dropped and a comma
    is the decimal point, so "150 000" and "12,5" read; none for an empty or any other unreadable text. */
std::optional<double> readAmount(const QString &text);

} // namespace personnel
