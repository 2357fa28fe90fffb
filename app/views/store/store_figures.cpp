/*
 * Turns typed text into numbers, formats counts and prices, and computes the shop's month totals
 * and filtered order rows. The readers return none instead of a default, so a caller can tell a
 * refused entry from a zero. For months and orders, the list overloads read the dates in the zone
 * of localNow and pass them to the overloads that take dates already read, so a screen that keeps
 * those dates can filter again without parsing.
 */
#include "app/views/store/store_figures.h"

#include "app/views/kit/finance_figures.h"
#include "app/views/kit/kit.h"
#include "app/views/store/product_transactions_figures.h"

#include <QRegularExpression>

#include <cmath>

using namespace Qt::StringLiterals;

namespace store {

namespace {

/** The text without its blanks (ordinary, no-break and narrow no-break spaces that group digits). */
QString withoutBlanks(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text)
        if (!c.isSpace() && c != QChar(0x00A0) && c != QChar(0x202F))
            result += c;
    return result;
}

// Accepts digits with an optional leading plus, so "-5", "1.5" and an empty text give none. The
// pattern sets no limit on length; a number such as 9223372036854775808, one above the qint64
// range, is refused by the conversion's ok flag.
std::optional<qint64> readWhole(const QString &typed)
{
    static const QRegularExpression whole(QRegularExpression::anchoredPattern(u"[+]?[0-9]+"_s));
    if (!whole.match(typed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = typed.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

} // namespace

std::optional<qint64> readQuantity(const QString &text)
{
    // Blanks are removed wherever they stand: "1 000" reads as 1000, while "0" is read and then
    // refused by the minimum of 1.
    const std::optional<qint64> value = readWhole(withoutBlanks(text));
    return value && *value >= 1 ? value : std::nullopt;
}

std::optional<double> readPrice(const QString &text)
{
    const std::optional<double> value = readAmount(text);
    return value && *value >= 0 ? value : std::nullopt;
}

std::optional<qint64> readReceivedQuantity(const QString &text)
{
    // Only the outer blanks go, so " 12 " gives 12 but "1 000" gives none, unlike in
    // readQuantity(). Zero is accepted.
    return readWhole(text.trimmed());
}

QString twoDecimals(double value)
{
    return QString::number(value, 'f', 2);
}

QString countText(qsizetype count, const QString &word, bool pluralFromTwo)
{
    const bool plural = pluralFromTwo ? count >= 2 : count > 1;
    return QString::number(count) + u' ' + word + (plural ? u"s"_s : QString());
}

MonthTotals monthlyTotals(const QList<Transaction> &transactions, const QDateTime &localNow)
{
    return monthlyTotals(journal::JournalDates(transactions, localNow.timeZone()), localNow);
}

MonthTotals monthlyTotals(const journal::JournalDates &dates, const QDateTime &localNow)
{
    // The journal's month, so that the home's header and the journal agree.
    const journal::JournalSummary month
        = journal::summarize(dates, PeriodTest(journal::initialPeriod(localNow), localNow), std::nullopt);
    return {month.income, month.expense};
}

double purchaseTotal(const ProductOrder &order)
{
    // Absent lines count as an empty list and give 0. Lines of 3 at 2.5 and 2 at 10 give 27.5.
    double total = 0;
    for (const ProductOrderLine &line : order.lines.value_or(QList<ProductOrderLine>()))
        total += double(line.qtyOrdered) * line.purchasePriceForeign;
    return total;
}

OrderFilters OrderFilters::initial(const QDateTime &localNow)
{
    return {{FinanceFilter::today, localNow, localNow, localNow}, std::nullopt};
}

QList<int> filterOrders(const QList<ProductOrder> &orders, const OrderFilters &filters, const QDateTime &localNow)
{
    return filterOrders(orders, OrderDates(orders, localNow.timeZone()), filters, localNow);
}

OrderDates::OrderDates(const QList<ProductOrder> &orders, const QTimeZone &zone) : zone(zone)
{
    // One reader for the list: a zone's offsets are looked up once per day, not once per order.
    finance::LocalDateReader reader(zone);
    dates.reserve(std::size_t(orders.size()));
    for (const ProductOrder &order : orders) {
        const std::optional<finance::LocalStamp> date = reader.read(order.orderDate);
        // An unreadable date still takes its place as none, which keeps dates[i] the date of
        // orders[i].
        dates.push_back(date ? std::optional(date->stamp) : std::nullopt);
    }
}

// The dates must come from this same list, since one row number indexes both.
QList<int> filterOrders(
    const QList<ProductOrder> &orders, const OrderDates &dates, const OrderFilters &filters, const QDateTime &localNow)
{
    const PeriodTest period(filters.period, localNow);
    QList<int> rows;
    for (int row = 0; row < orders.size(); ++row) {
        if (filters.status && orders[row].status != filters.status)
            continue;
        const std::optional<FinanceStamp> &date = dates.dates[std::size_t(row)];
        // An order without a readable date is left out whatever the period.
        if (date && period.contains(*date))
            rows << row;
    }
    return rows;
}

} // namespace store
