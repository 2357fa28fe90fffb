#pragma once
// What the shop's screens compute: numbers read from what the user typed, the texts of prices and quantities,
// the month's money in and out of the shop, and which purchase orders a day or period and a status let through.
// Pure functions over a "now" that the screens read from the clock, so that tests choose the day and the zone.

#include "app/models/product_order.h"
#include "app/models/transaction.h"
#include "app/views/kit/finance_filter.h"
#include "app/views/store/product_transactions_figures.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace store {

/** A quantity as typed: a whole number of at least 1, blanks around and between groups of digits ignored
    ("1 000"); none otherwise. */
std::optional<qint64> readQuantity(const QString &text);
/** A price as typed: a decimal number of 0 or more, a comma read as the decimal point ("12,5") and grouping
    blanks ignored ("5 000"); none otherwise. */
std::optional<double> readPrice(const QString &text);
/** A received quantity as typed: a whole number of 0 or more, blanks around it ignored; none otherwise (beyond the
    range of a 64-bit whole number included). */
std::optional<qint64> readReceivedQuantity(const QString &text);

/** The number with exactly two decimals after a point: "37.50". */
QString twoDecimals(double value);
/** "1 produit", "2 produits": the count, the word, and "s" from 2 on (or above 1 when pluralFromTwo is false). */
QString countText(qsizetype count, const QString &word, bool pluralFromTwo = true);

/** The shop's money in and out of the month of `localNow`. */
struct MonthTotals
{
    double income = 0;
    double expenses = 0;
};
/**
 * Each transaction counts by its transactionDate, or its createdAt when transactionDate is absent (an empty
 * transactionDate does not fall back; an unreadable date leaves the transaction out), taken in the zone of
 * `localNow` before its month is compared with the local month. Its paid part counts: "credit" as income, any
 * other direction as expenses.
 */
MonthTotals monthlyTotals(const QList<Transaction> &transactions, const QDateTime &localNow);
/** The same from the journal's dates of the list, read beforehand in the zone of `localNow`. */
MonthTotals monthlyTotals(const journal::JournalDates &dates, const QDateTime &localNow);

/** The sum over the lines of qtyOrdered × purchasePriceForeign, in the order's currency. */
double purchaseTotal(const ProductOrder &order);

/** The filters of the order list: a day, today or a period (the finances' period kinds, without the month), and
    a status (none: every status). */
struct OrderFilters
{
    FinancePeriod period;
    std::optional<QString> status;

    /** Today and every status; the chosen day and both ends of the period are localNow. */
    static OrderFilters initial(const QDateTime &localNow);
};

/**
 * The rows of the orders the filters let through, in the list's order. An order passes when its status equals the
 * filter's (an order without status passes only without a status filter) and its orderDate reads as a date: taken
 * in the zone of `localNow`, its local day is today's or the chosen day, or its instant lies from local midnight
 * of the period's first day to 23:59:59 local of its last, both included. A date-only text is that calendar day.
 */
QList<int> filterOrders(const QList<ProductOrder> &orders, const OrderFilters &filters, const QDateTime &localNow);

/** The order dates of one list read once, in one zone: what the filters are tested against whatever they are. */
struct OrderDates
{
    OrderDates() = default;
    OrderDates(const QList<ProductOrder> &orders, const QTimeZone &zone);

    QTimeZone zone;
    /** Each order's orderDate seen in the zone; none where it does not read. */
    std::vector<std::optional<FinanceStamp>> dates;
};
/** filterOrders from the dates of the list read beforehand in the zone of `localNow`. */
QList<int> filterOrders(
    const QList<ProductOrder> &orders, const OrderDates &dates, const OrderFilters &filters, const QDateTime &localNow);

} // namespace store
