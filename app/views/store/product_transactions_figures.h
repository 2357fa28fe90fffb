#pragma once
// What the shop's journal computes from the shop's transaction list for a period: each transaction's date, read
// once per list and seen in local time; the transactions dated in the period, in the list's order; the money in
// and out of the period, from the paid amounts; and the direction chips' narrowing.

#include "app/models/transaction.h"
#include "app/views/kit/finance_filter.h"

#include <QList>
#include <QTimeZone>

#include <optional>
#include <vector>

namespace journal {

/** The journal's period: that of the finances screen, but the chosen day and the range start on the moment the
    page opens. */
FinancePeriod initialPeriod(const QDateTime &localNow);

/** The dates of one list, read once, in local time: what every period test and every row of that list works
    from. */
class JournalDates
{
public:
    JournalDates() = default;
    JournalDates(const QList<Transaction> &transactions, const QTimeZone &zone);

    struct Entry
    {
        /** transactionDate, or createdAt when transactionDate is absent (an empty one does not fall back). */
        std::optional<FinanceStamp> date;
        /** The local hour and minute of createdAt, as minutes of the day; none without a readable createdAt. */
        std::optional<int> createdMinute;
        /** +1 "credit", -1 "debit", 0 any other direction or none. */
        int direction = 0;
        /** The paid amount, 0 when absent. */
        double paid = 0;
    };

    const std::vector<Entry> &entries() const { return _entries; }

private:
    std::vector<Entry> _entries;
};

/** What the journal shows for one period and one direction key. */
struct JournalSummary
{
    /** The paid amounts of the period's money in ("credit") and of everything else. */
    double income = 0;
    double expense = 0;
    /** The listed transactions, as indices into the list, in the list's order. */
    std::vector<int> rows;
};

/** The totals count every transaction dated in the period, whatever the direction key; the rows are those of the
    period whose direction is exactly the key ("credit" or "debit"), or all of them without a key. */
JournalSummary summarize(const JournalDates &dates, const PeriodTest &period, const std::optional<QString> &direction);

/** The date line of a row: "15-06-2024", then " • 00:30" (the local time of its creation) when it has one. */
QString dateLine(const JournalDates::Entry &entry);

} // namespace journal
