// What the shop's screens compute: numbers read from what was typed, the month's money in and out of the shop, and
// the order list's day, period and status filters, in a zone ahead of UTC where "today" and UTC's day differ just
// after local midnight.

#include "app/views/store/store_figures.h"

#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace {

using Json = nlohmann::ordered_json;

/** Two hours ahead of UTC, with no daylight saving: local midnight is 22:00 UTC the day before. */
const QTimeZone aheadOfUtc(2 * 3600);

// Noon is the default hour so that a call naming just the date lands well inside that local day.
// With an hour and minute it reaches the edges: localAt(2025, 3, 1, 0, 40) is 22:40 UTC on 28
// February.
QDateTime localAt(int year, int month, int day, int hour = 12, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), aheadOfUtc);
}

// A null pointer becomes a JSON null, while an empty string stays an empty string, so rows can
// tell a missing date or status from a blank one. The id is fixed at 1, which is enough because
// the filter answers with positions in the list.
ProductOrder order(const char *date, const char *status)
{
    // Both branches are wrapped in Json because the conditional operator needs one common type for
    // a C string and a null.
    Json json = {{"id", 1}, {"order_date", date ? Json(date) : Json(nullptr)},
        {"status", status ? Json(status) : Json(nullptr)}, {"lines", Json::array()}};
    return ProductOrder::fromJson(json);
}

// The amount stays at 1000 whatever is paid, so a total that summed the amount instead of the paid
// part would not match the expected figures.
Transaction transaction(const char *direction, double paid, const char *date, const char *createdAt)
{
    Json json = {
        {"id", 1}, {"direction", direction ? Json(direction) : Json(nullptr)}, {"amount", 1000}, {"paid_amount", paid}};
    // A null date leaves its key out of the record altogether, unlike the direction above, which
    // is written as a JSON null. The rows on falling back to the creation time depend on this
    // difference between an absent key and an empty text.
    if (date)
        json["transaction_date"] = date;
    if (createdAt)
        json["created_at"] = createdAt;
    return Transaction::fromJson(json);
}

} // namespace

// Qt Test runs a slot once for each row of the slot with the same name plus "_data". The figures
// are plain functions given their "now" as an argument, so no result here depends on the day the
// test is run.
class TestStoreFigures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // An empty optional means the text is refused. The same text goes through both readers, which
    // shows where they part: a quantity must be whole and above zero, a price may have decimals
    // and may be zero.
    void readsWhatWasTyped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<qint64>>("quantity");
        QTest::addColumn<std::optional<double>>("price");
        // A row's values must have exactly the column's type, and the stream operator takes it
        // from the expression, hence the spelled-out optionals instead of a bare 3.
        QTest::newRow("whole") << u"3"_s << std::optional<qint64>(3) << std::optional<double>(3);
        QTest::newRow("decimal comma") << u"12,5"_s << std::optional<qint64>() << std::optional<double>(12.5);
        QTest::newRow("decimal point") << u"12.5"_s << std::optional<qint64>() << std::optional<double>(12.5);
        QTest::newRow("grouping blanks") << u" 5 000 "_s << std::optional<qint64>(5000) << std::optional<double>(5000);
        // The escape takes exactly four hexadecimal digits, so the text is 5, a no-break space,
        // then 000,25.
        QTest::newRow("no-break grouping")
            << u"5\u00A0000,25"_s << std::optional<qint64>() << std::optional<double>(5000.25);
        QTest::newRow("zero") << u"0"_s << std::optional<qint64>() << std::optional<double>(0);
        QTest::newRow("negative") << u"-2"_s << std::optional<qint64>() << std::optional<double>();
        QTest::newRow("empty") << QString() << std::optional<qint64>() << std::optional<double>();
        QTest::newRow("letters") << u"12a"_s << std::optional<qint64>() << std::optional<double>();
        QTest::newRow("two separators") << u"1,2.5"_s << std::optional<qint64>() << std::optional<double>();
        // The largest qint64 is 9223372036854775807, so this text has no quantity and is refused
        // rather than clamped. As a double it rounds to 1e20, which is still a price.
        QTest::newRow("beyond 64 bits") << u"99999999999999999999"_s << std::optional<qint64>()
                                        << std::optional<double>(1e20);
    }
    void readsWhatWasTyped()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<qint64>, quantity);
        QFETCH(std::optional<double>, price);
        QCOMPARE(store::readQuantity(text), quantity);
        QCOMPARE(store::readPrice(text), price);
    }

    // Zero is accepted here, whereas readQuantity refuses it.
    void receivedQuantities_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<qint64>>("received");
        QTest::newRow("zero is a quantity") << u"0"_s << std::optional<qint64>(0);
        QTest::newRow("blanks around") << u" 7 "_s << std::optional<qint64>(7);
        QTest::newRow("empty") << QString() << std::optional<qint64>();
        // This is 2 to the power 63, one more than a qint64 can hold, so it is the smallest text
        // that must be refused for its size.
        QTest::newRow("beyond 64 bits") << u"9223372036854775808"_s << std::optional<qint64>();
    }
    void receivedQuantities()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<qint64>, received);
        QCOMPARE(store::readReceivedQuantity(text), received);
    }

    // The rows are totalled for a "now" of noon on 15 March 2025 in the zone two hours ahead, so
    // March 2025 in that zone is the month that counts.
    void monthTotalsCountThePaidPartByLocalMonth_data()
    {
        QTest::addColumn<QList<Transaction>>("transactions");
        QTest::addColumn<double>("income");
        QTest::addColumn<double>("expenses");
        QTest::newRow("nothing") << QList<Transaction>() << 0.0 << 0.0;
        QTest::newRow("credit counts its paid part")
            << QList<Transaction> {transaction("credit", 400, "2025-03-10T10:00:00Z", nullptr)} << 400.0 << 0.0;
        // An expense is whatever is not a credit, a null direction included: 300 + 50 = 350.
        QTest::newRow("debit and no direction are expenses")
            << QList<Transaction> {transaction("debit", 300, "2025-03-10", nullptr),
                   transaction(nullptr, 50, "2025-03-11", nullptr)}
            << 0.0 << 350.0;
        // The second transaction is from March too, but of 2024: comparing the month number
        // without the year would count it.
        QTest::newRow("previous month and previous year left out")
            << QList<Transaction> {transaction("credit", 300, "2025-02-28T12:00:00Z", nullptr),
                   transaction("credit", 300, "2024-03-10", nullptr)}
            << 0.0 << 0.0;
        // 22:30 UTC on the last of February is 00:30 on the first of March here.
        QTest::newRow("just after local midnight on the first")
            << QList<Transaction> {transaction("credit", 700, "2025-02-28T22:30:00Z", nullptr)} << 700.0 << 0.0;
        QTest::newRow("a date-only text is its calendar day")
            << QList<Transaction> {transaction("credit", 70, "2025-03-01", nullptr)} << 70.0 << 0.0;
        // An empty date is present in the record, so the creation time is not consulted, although
        // it lies in March and would have counted.
        QTest::newRow("empty date does not fall back")
            << QList<Transaction> {transaction("credit", 500, "", "2025-03-05T10:00:00Z")} << 0.0 << 0.0;
        QTest::newRow("absent date falls back to the creation")
            << QList<Transaction> {transaction("credit", 500, nullptr, "2025-03-05T10:00:00Z")} << 500.0 << 0.0;
        QTest::newRow("unreadable date left out")
            << QList<Transaction> {transaction("credit", 500, "mars", nullptr)} << 0.0 << 0.0;
    }
    void monthTotalsCountThePaidPartByLocalMonth()
    {
        QFETCH(QList<Transaction>, transactions);
        QFETCH(double, income);
        QFETCH(double, expenses);
        // The two-hour offset reaches the totals through this argument alone, so "now" supplies
        // the zone as well as the month.
        const store::MonthTotals totals = store::monthlyTotals(transactions, localAt(2025, 3, 15));
        QCOMPARE(totals.income, income);
        QCOMPARE(totals.expenses, expenses);
    }

    // The rows are judged at 00:40 on 1 March local time, with 21 February as the chosen day and
    // 10 to 12 February as the period. The filter travels as an int and is cast back in the test.
    void orderFilters_data()
    {
        QTest::addColumn<ProductOrder>("order");
        QTest::addColumn<int>("filter");
        QTest::addColumn<std::optional<QString>>("status");
        QTest::addColumn<bool>("listed");
        const int today = int(FinanceFilter::today);
        const int day = int(FinanceFilter::specificDay);
        const int period = int(FinanceFilter::period);
        // An empty optional puts no restriction on the status.
        const std::optional<QString> all;
        QTest::newRow("today, in UTC") << order("2025-03-01T09:00:00Z", "pending") << today << all << true;
        QTest::newRow("today, just after local midnight")
            << order("2025-02-28T22:30:00Z", "pending") << today << all << true;
        // 21:30 UTC is 23:30 on 28 February here. One hour later, as in the row above, it is
        // already today.
        QTest::newRow("yesterday, just before local midnight")
            << order("2025-02-28T21:30:00Z", "pending") << today << all << false;
        QTest::newRow("today, a date-only text") << order("2025-03-01", "pending") << today << all << true;
        QTest::newRow("today, a local time without zone")
            << order("2025-03-01 00:10:00", "pending") << today << all << true;
        // An order whose date is null, empty or unreadable belongs to no day, so it is left out
        // quietly instead of counting as today.
        QTest::newRow("no date") << order(nullptr, "pending") << today << all << false;
        QTest::newRow("empty date") << order("", "pending") << today << all << false;
        QTest::newRow("unreadable date") << order("hier", "pending") << today << all << false;
        // 23:00 UTC on the 20th is 01:00 on the 21st here, the chosen day; 21:00 UTC in the next
        // row is still 23:00 on the 20th.
        QTest::newRow("chosen day") << order("2025-02-20T23:00:00Z", "pending") << day << all << true;
        QTest::newRow("another day") << order("2025-02-20T21:00:00Z", "pending") << day << all << false;
        QTest::newRow("period start, local midnight")
            << order("2025-02-09T22:00:00Z", "pending") << period << all << true;
        QTest::newRow("before the period") << order("2025-02-09T21:59:59Z", "pending") << period << all << false;
        // The range end is set to midnight at the start of the 12th, yet the whole of that day
        // belongs to the period. The first moment left out is 22:00 UTC, which is midnight on the
        // 13th here.
        QTest::newRow("period end, 23:59:59 local")
            << order("2025-02-12T21:59:59Z", "pending") << period << all << true;
        QTest::newRow("after the period") << order("2025-02-12T22:00:00Z", "pending") << period << all << false;
        QTest::newRow("status matches") << order("2025-03-01", "pending") << today
                                        << std::optional<QString>(u"pending"_s) << true;
        QTest::newRow("status differs") << order("2025-03-01", "checked") << today
                                        << std::optional<QString>(u"pending"_s) << false;
        // An order without a status matches no chosen status, though its date passes.
        QTest::newRow("no status under a status")
            << order("2025-03-01", nullptr) << today << std::optional<QString>(u"pending"_s) << false;
        QTest::newRow("cancelled under every status") << order("2025-03-01", "cancelled") << today << all << true;
    }
    void orderFilters()
    {
        QFETCH(ProductOrder, order);
        QFETCH(int, filter);
        QFETCH(std::optional<QString>, status);
        QFETCH(bool, listed);
        // Just after midnight on 1 March, here; UTC still reads 28 February.
        const QDateTime now = localAt(2025, 3, 1, 0, 40);
        // The day and the range are filled in for every row, whichever filter it uses, so a filter
        // that read the wrong field would give a wrong answer.
        store::OrderFilters filters = store::OrderFilters::initial(now);
        filters.period.filter = FinanceFilter(filter);
        filters.period.selectedDay = localAt(2025, 2, 21, 0, 0);
        filters.period.rangeStart = localAt(2025, 2, 10, 0, 0);
        filters.period.rangeEnd = localAt(2025, 2, 12, 0, 0);
        filters.status = status;
        // The answer is a list of positions, so the single order is either position 0 or absent.
        QCOMPARE(store::filterOrders({order}, filters, now), listed ? QList<int> {0} : QList<int>());
    }

    void filtersKeepTheListOrder()
    {
        const QDateTime now = localAt(2025, 3, 1);
        const QList<ProductOrder> orders {order("2025-03-01", "checked"), order("2025-02-01", "pending"),
            order("2025-03-01T08:00:00Z", "pending"), order("2025-03-01", "pending")};
        store::OrderFilters filters = store::OrderFilters::initial(now);
        // The initial filters are today and no status, so position 1, dated 1 February, drops out.
        // The extra parentheses keep the commas of the braces from splitting the macro's
        // arguments.
        QCOMPARE(store::filterOrders(orders, filters, now), (QList<int> {0, 2, 3}));
        filters.status = u"pending"_s;
        // Position 0 goes because it is checked. The positions still refer to the full list, not
        // to the earlier filtered result.
        QCOMPARE(store::filterOrders(orders, filters, now), (QList<int> {2, 3}));
    }

    // The plural s starts at two, so zero keeps the singular as French does. The two-decimal text
    // rounds 655.957 up and pads 37.5 with a zero.
    void countTexts()
    {
        QCOMPARE(store::countText(0, u"commande"_s), u"0 commande"_s);
        QCOMPARE(store::countText(1, u"commande"_s), u"1 commande"_s);
        QCOMPARE(store::countText(2, u"commande"_s), u"2 commandes"_s);
        QCOMPARE(store::twoDecimals(655.957), u"655.96"_s);
        QCOMPARE(store::twoDecimals(37.5), u"37.50"_s);
    }
};

// The figures need no window, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestStoreFigures)
#include "tst_store_figures.moc"
