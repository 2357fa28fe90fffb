#pragma once
// The texts that list rows, headers and cards make of server values: dates, amounts (money_formatters.h), and
// the label and second line of a transaction row. Pure functions: no state, no widget, never a failure.

#include "app/views/kit/money_formatters.h"

#include <QDateTime>
#include <QString>

#include <optional>

struct Transaction;

/**
 * A server date or date-and-time as day-month-year, "07-03-2025" (day and month on two digits, the
 * year as a plain number); "—" for none or an empty text; the text itself when it does not read as one.
 *
 * A date and time ("2025-03-07T23:30:00+02:00", T or a blank between them, seconds, fractions and the
 * zone optional) is converted to UTC first; one without a zone is local time. A date alone names a
 * calendar day, not an instant, and is shown as that day in every time zone.
 */
QString formatDate(const std::optional<QString> &date);

/** The calendar day that formatDate shows of a server date (a date alone as it stands, a date and time as its
    UTC day); none for none, an empty text or a text that does not read as one. */
std::optional<QDate> serverCalendarDay(const std::optional<QString> &date);

/** The same date as day.month, "07.03", for the reference of a shipment without a sheet number. */
QString formatDateToRef(const QString &date);

/**
 * A date-time as the server reads it in the payment and expense forms, in local time and without a
 * zone: "2025-03-07 14:05:09.123". QDateTime stops at milliseconds; `microseconds` (0 to 999) are those
 * beyond them, written as three more digits when they are not zero ("2025-03-07 14:05:09.123456").
 */
QString localDateTimeText(const QDateTime &dateTime, int microseconds = 0);

/** The French label of a transaction category key ("sale" is "Vente"); "Transaction" for none; any other
 *  key, compared exactly, as it is. */
QString categoryLabel(const std::optional<QString> &category);

/** The French label of a payment status key: "Non payé", "Partiellement payé", "Payé", "Annulé"; `none` for
 *  none; any other key as it is. */
QString paymentStatusLabel(const std::optional<QString> &status, const QString &none = QStringLiteral("—"));

/** How much of a transaction is paid, from its amount and paid amount (the record's status plays no part): nothing
    when either is 0 or less (or none), all when the paid amount reaches the amount, else a part. */
enum class PaidShare { Nothing, Part, All };
PaidShare paidShare(const Transaction &transaction);

/** The second line of a transaction row: the customer's name, else the notes, the employee's name or the
 *  reference kind, else "—". */
QString descriptionFor(const Transaction &transaction);
