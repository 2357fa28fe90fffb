/*
 * Turns a transaction list into journal totals, rows and date lines. JournalDates does the costly
 * date reading once; summarize() then runs over its entries for each period or direction without
 * reading dates again.
 */
#include "app/views/store/product_transactions_figures.h"

#include "app/views/kit/finance_figures.h"

using namespace Qt::StringLiterals;

namespace journal {

FinancePeriod initialPeriod(const QDateTime &localNow)
{
    return {FinanceFilter::month, localNow, localNow, localNow};
}

JournalDates::JournalDates(const QList<Transaction> &transactions, const QTimeZone &zone)
{
    finance::LocalDateReader reader(zone);
    _entries.reserve(std::size_t(transactions.size()));
    for (const Transaction &transaction : transactions) {
        Entry entry;
        // Only an absent transactionDate falls back: an empty one is an absent date.
        const std::optional<finance::LocalStamp> date
            = reader.read(transaction.transactionDate ? transaction.transactionDate : transaction.createdAt);
        if (date)
            entry.date = date->stamp;
        if (const std::optional<finance::LocalStamp> created = reader.read(transaction.createdAt))
            entry.createdMinute = created->minuteOfDay;
        entry.direction = finance::isIncome(transaction) ? 1 : finance::isExpense(transaction) ? -1 : 0;
        entry.paid = transaction.paidAmount.value_or(0);
        // Undated transactions get an entry too, so an entry's index is its transaction's index,
        // which summarize() returns as a row.
        _entries.push_back(entry);
    }
}

JournalSummary summarize(const JournalDates &dates, const PeriodTest &period, const std::optional<QString> &direction)
{
    // 2 stands for no key and 3 for an unknown one. Entries hold only 1, -1 or 0, so an unknown
    // key lists no rows while the totals still add up.
    const int wanted = !direction ? 2 : *direction == u"credit"_s ? 1 : *direction == u"debit"_s ? -1 : 3;
    JournalSummary summary;
    const auto &entries = dates.entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const JournalDates::Entry &entry = entries[i];
        if (!entry.date || !period.contains(*entry.date))
            continue;
        // Everything that is not money in is money out.
        (entry.direction > 0 ? summary.income : summary.expense) += entry.paid;
        if (wanted == 2 || wanted == entry.direction)
            summary.rows.push_back(int(i));
    }
    return summary;
}

QString dateLine(const JournalDates::Entry &entry)
{
    if (!entry.date)
        return u"—"_s;
    QString text = entry.date->day.toString(u"dd-MM-yyyy"_s);
    // Minutes of the day split back into a time: 870 gives 870 / 60 = 14 and 870 % 60 = 30, hence
    // "14:30".
    if (entry.createdMinute)
        text += u" • "_s + QTime(*entry.createdMinute / 60, *entry.createdMinute % 60).toString(u"HH:mm"_s);
    return text;
}

} // namespace journal
