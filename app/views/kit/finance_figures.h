#pragma once
// What the finances screen computes from the transaction list for a period: the dates of transactions and
// payments, the money in and out counted from the payments dated in the period, the transactions the period
// touches (newest first), and the status and latest-payment texts of a row. The dates of a list are read once
// (FinanceDates) and every period is then tested against the values read.

#include "app/models/transaction.h"
#include "app/views/kit/finance_filter.h"

#include <QColor>
#include <QList>
#include <QTimeZone>

#include <memory>
#include <optional>
#include <vector>

namespace finance {

/**
 * A server date, read as every one is (readServerDate): an ISO 8601 date, optionally with a time after "T" or a
 * blank (seconds and a fraction optional) and "Z" or a numeric offset. Without a zone it is a date and time of
 * `zone`, and its own fields are local; with one it is an instant in UTC, whose own fields are UTC's. None for
 * none, an empty text or a text that does not read.
 */
std::optional<FinanceStamp> readStamp(const std::optional<QString> &text, const QTimeZone &zone);
/** The same date as a date-time: in `zone` without a zone in the text, in UTC with one. */
std::optional<QDateTime> readDate(const std::optional<QString> &text, const QTimeZone &zone);

class StampReader;

/** A server date seen in one zone: its instant with the calendar day of that instant in the zone, and the minute
    of that day. */
struct LocalStamp
{
    FinanceStamp stamp;
    int minuteOfDay = 0;
};

/** Reads the dates of a long list as seen in one zone: a date written without a zone is a date and time of the
    zone as it stands, one written with "Z" or an offset is taken to the zone's day and time. The zone's offsets are
    looked up once per day. None for none, an empty text or a text that does not read. */
class LocalDateReader
{
public:
    explicit LocalDateReader(const QTimeZone &zone);
    ~LocalDateReader();
    LocalDateReader(const LocalDateReader &) = delete;
    LocalDateReader &operator=(const LocalDateReader &) = delete;

    std::optional<LocalStamp> read(const std::optional<QString> &text);

private:
    std::unique_ptr<StampReader> _reader;
};

/** The transaction's date: its transactionDate, or its createdAt when transactionDate is absent (an empty
    transactionDate does not fall back). */
std::optional<QDateTime> transactionDate(const Transaction &transaction, const QTimeZone &zone);
/** The payment's paymentDate, without fall-back. */
std::optional<QDateTime> paymentDate(const Payment &payment, const QTimeZone &zone);

/** "credit" exactly is money in, "debit" exactly money out; any other direction, or none, is neither. */
bool isIncome(const Transaction &transaction);
bool isExpense(const Transaction &transaction);

/** The dates of one list, read once: what every period test of that list works from. */
class FinanceDates
{
public:
    FinanceDates() = default;
    FinanceDates(const QList<Transaction> &transactions, const QTimeZone &zone);

    struct Entry
    {
        std::optional<FinanceStamp> date;
        /** The entry's payments in `payments`: [firstPayment, firstPayment + paymentCount). */
        int firstPayment = 0;
        int paymentCount = 0;
        /** Whether its payments count in the totals: only those of a transaction with an id do. */
        bool hasId = false;
        /** +1 money in, -1 money out, 0 neither. */
        int direction = 0;
    };
    struct PaymentEntry
    {
        std::optional<FinanceStamp> date;
        double amount = 0;
    };

    const std::vector<Entry> &entries() const { return _entries; }
    const std::vector<PaymentEntry> &payments() const { return _payments; }
    /** The indices of the list sorted by transaction date, latest first, the undated after all the dated. */
    const std::vector<int> &newestFirst() const { return _order; }

private:
    std::vector<Entry> _entries;
    std::vector<PaymentEntry> _payments;
    std::vector<int> _order;
};

/** What the screen shows for one period. */
struct FinanceSummary
{
    double income = 0;
    double expense = 0;
    /** The listed transactions, as indices into the list, newest first. */
    std::vector<int> rows;
};

/**
 * The totals count the payments dated in the period, of the transactions that have an id, by their
 * transaction's direction (whatever the transaction's own date, amounts and status). The rows are the
 * transactions dated in the period or with a payment dated in it.
 */
FinanceSummary summarize(const FinanceDates &dates, const PeriodTest &period);
/** The same, read from the list at once. */
FinanceSummary summarize(
    const QList<Transaction> &transactions, const FinancePeriod &period, const QDateTime &localNow);

/** The status of a row: text, colour and icon. */
struct RowStatus
{
    QString label;
    QColor color;
    QString icon;
};
/** "Annulée" for the status "canceled"; else "Impayée" when the amount or the paid amount is 0 or less, "Payée"
    when the paid amount reaches the amount, "Partiellement payée" otherwise. */
RowStatus paymentStatus(const Transaction &transaction);

/** The latest of the transaction's dated payments (the first of those at the same instant); none without one. */
std::optional<QDateTime> latestPaymentDate(const Transaction &transaction, const QTimeZone &zone);
/** "Aucun paiement • 07-03-2025" (the transaction's own date) without a dated payment; else the latest payment's
    day, and " • 14:05" unless it was made at exactly 00:00:00. */
QString formatLatestPaymentDate(const Transaction &transaction, const QTimeZone &zone);

/** "0 transaction", "1 transaction", "2 transactions". */
QString transactionCountText(qsizetype count);

} // namespace finance
