#pragma once
// What the home dashboard computes from the transaction list: the greeting of the hour, the month's money in and
// out from the payments of the month, the latest paid transactions and the payment status of a row. Pure
// functions over a clock and a time zone that the dashboard is given, so that tests choose both.

#include "app/models/transaction.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>

#include <functional>
#include <optional>
#include <vector>

/** The clock and the time zone the dashboard reads "now" and "local time" from. */
struct DashClock
{
    /** The current instant. */
    std::function<QDateTime()> now;
    /** The zone whose calendar the greeting and the month totals follow, and in which a date written without a
        zone was written. */
    QTimeZone zone;

    /** The system clock in the system's time zone. */
    static DashClock system();
    /** The current date and time in the zone. */
    QDateTime localNow() const;
};

namespace dash {

/** "Bonjour 👋" before noon, "Bon après-midi 👋" from 12 to 17 o'clock, "Bonsoir 👋" from 18. */
QString greeting(const QTime &localTime);

/**
 * A payment date as an instant, read as every server date is (readServerDate): an ISO 8601 date, optionally with a
 * time after "T" or a blank (seconds and fractions optional) and a zone ("Z" or an offset). A date written without
 * a zone is a local date and time of `zone`. None for none, an empty text, a text that does not read, and a local
 * time the zone does not have.
 */
std::optional<QDateTime> parseDate(const std::optional<QString> &text, const QTimeZone &zone);

/**
 * The sum of the payments dated in the month of `localNow`, over the transactions whose direction is exactly
 * `direction` ("credit" for the income, "debit" for the expenses). Each payment's date is taken in the zone of
 * `localNow` before its month is compared, so a payment made at 00:30 local time on the first counts in that
 * month even where UTC still reads the day before. The transactions' own amounts and states play no part.
 */
double monthTotal(const QList<Transaction> &transactions, const QString &direction, const QDateTime &localNow);

/** The latest instant among the transaction's dated payments; none without one. */
std::optional<QDateTime> latestPaymentDate(const Transaction &transaction, const QTimeZone &zone);

/** At most three transactions, the most recently paid first; those without a dated payment after all the
    others, in the list's order. */
QList<Transaction> lastTransactions(const QList<Transaction> &transactions, const QTimeZone &zone);

/**
 * The payment dates of one transaction list read once, in one zone: the month totals and the latest three of any
 * day are then worked out from the values read. Each figure is the one monthTotal and lastTransactions give for
 * the same list and zone (the same dates read the same way, the same sums in the same order).
 */
class DashDates
{
public:
    DashDates() = default;
    DashDates(const QList<Transaction> &transactions, const QTimeZone &zone);

    /** monthTotal(transactions, "credit", localNow) for a localNow in the zone read whose day is `localToday`. */
    double income(const QDate &localToday) const { return total(credit, localToday); }
    /** The same for "debit". */
    double expenses(const QDate &localToday) const { return total(debit, localToday); }
    /** The positions in the list of the transactions lastTransactions gives, in its order. */
    const QList<int> &latest() const { return _latest; }

private:
    static constexpr signed char credit = 1;
    static constexpr signed char debit = -1;
    /** A dated payment of a transaction of either direction: its direction, the month of its date in the zone
        (year * 12 + month - 1) and its amount. */
    struct MonthPayment
    {
        signed char direction;
        int month;
        double amount;
    };
    double total(signed char direction, const QDate &localToday) const;

    std::vector<MonthPayment> _payments;
    QList<int> _latest;
};

/** The payment status of a row, from the amount due and the amount paid. */
struct PaymentStatus
{
    QString label;
    QColor color;
    QString icon;
};
/** "Impayée" when the amount or the paid amount is 0 or less, "Payée" when the paid amount reaches the amount,
    "Partiellement payée" otherwise. */
PaymentStatus paymentStatus(const Transaction &transaction);

/** "05/03 09:07": day, month, hour and minute of the date in `zone`. */
QString formatPaymentDate(const QDateTime &date, const QTimeZone &zone);

} // namespace dash
