// What the finances screen computes, in a zone one hour ahead of UTC: dates read with and without a zone, the
// totals counted from the payments by their own dates, the listed transactions and their order, the row status,
// the latest-payment text, the period bounds and the period label.

#include "app/views/kit/finance_figures.h"
#include "platform/ui/theme.h"
#include "support/ui_testing.h"

#include <QTest>

using namespace Qt::StringLiterals;
using Json = nlohmann::ordered_json;

namespace {

// A fixed offset of 3600 seconds without summer time, so the expected values need no zone database
// and the same one-hour shift applies in May and in June.
const QTimeZone zone(3600);

/** 15 June 2024 at 10:00 local. */
QDateTime juneNow()
{
    return QDateTime(QDate(2024, 6, 15), QTime(10, 0), zone);
}

// Takes the JSON by value, so the kind added below stays out of the caller's object. Data rows as
// bare as {} pass through here too and become a shipment.
Transaction transaction(Json json)
{
    if (!json.contains("ref_type"))
        json["ref_type"] = "shipment";
    return Transaction::fromJson(json);
}

// The two inner pairs start with a string, which makes nlohmann build an object here and not an
// array of arrays. Amounts go in as text.
Json pay(const char *amount, const char *date)
{
    return {{"amount", amount}, {"payment_date", date}};
}

// Turns row numbers, which are indexes into the list, into transaction ids, so that an expected
// order can be written as ids. A transaction without an id shows as -1.
QList<qint64> ids(const QList<Transaction> &list, const std::vector<int> &rows)
{
    QList<qint64> shown;
    for (const int row : rows)
        shown.append(list[row].id.value_or(-1));
    return shown;
}

} // namespace

// Qt Test pairs a test with the function of the same name ending in _data: the table is filled
// first, then the test runs once for each row and fetches the columns by name. The period tests
// share one pattern: start from FinancePeriod::initial, change the fields that matter, and pass
// "now" separately.
class TestFinanceFigures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { uitesting::failOnAnyWarning(); }
    void readsDates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        QTest::addColumn<QDate>("ownDay");
        const QDateTime none;
        QTest::newRow("date alone is local midnight")
            << u"2024-06-01"_s << QDateTime(QDate(2024, 6, 1), QTime(0, 0), zone) << QDate(2024, 6, 1);
        QTest::newRow("blank, no seconds")
            << u"2024-06-01 08:15"_s << QDateTime(QDate(2024, 6, 1), QTime(8, 15), zone) << QDate(2024, 6, 1);
        QTest::newRow("T, fraction") << u"2024-06-01T08:15:30.123456"_s
                                     << QDateTime(QDate(2024, 6, 1), QTime(8, 15, 30, 123), zone) << QDate(2024, 6, 1);
        // A zone makes a UTC date-time: its own day is UTC's, not converted to local time.
        QTest::newRow("Z keeps UTC fields")
            << u"2024-05-31T23:30:00Z"_s << QDateTime(QDate(2024, 5, 31), QTime(23, 30), QTimeZone::utc())
            << QDate(2024, 5, 31);
        // 01:30 minus two hours is 23:30 UTC on the day before, so both the instant and the own
        // day move to 31 May.
        QTest::newRow("offset becomes UTC")
            << u"2024-06-01T01:30:00+02:00"_s << QDateTime(QDate(2024, 5, 31), QTime(23, 30), QTimeZone::utc())
            << QDate(2024, 5, 31);
        QTest::newRow("negative offset without colon")
            << u"2024-06-01T22:00:00-0300"_s << QDateTime(QDate(2024, 6, 2), QTime(1, 0), QTimeZone::utc())
            << QDate(2024, 6, 2);
        QTest::newRow("empty") << QString() << none << QDate();
        QTest::newRow("not a date") << u"hier"_s << none << QDate();
        QTest::newRow("impossible day") << u"2024-02-30"_s << none << QDate();
        QTest::newRow("hour 24") << u"2024-06-01 24:00:00"_s << none << QDate();
        QTest::newRow("trailing text") << u"2024-06-01 10:00:00 UTC"_s << none << QDate();
    }
    void readsDates()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        QFETCH(QDate, ownDay);
        const std::optional<QString> given = text.isNull() ? std::optional<QString>(u""_s) : text;
        const std::optional<QDateTime> read = finance::readDate(given, zone);
        // The validity of the expected date says whether reading must succeed. The return that
        // follows keeps an empty optional from being dereferenced.
        QCOMPARE(read.has_value(), expected.isValid());
        if (!read)
            return;
        // The instant and the day are checked apart, because equal instants can carry different
        // days: 2024-05-31T23:30:00Z equals 00:30 local on 1 June, yet its day must stay 31 May.
        QCOMPARE(read->toMSecsSinceEpoch(), expected.toMSecsSinceEpoch());
        QCOMPARE(read->date(), ownDay);
        QCOMPARE(finance::readStamp(given, zone)->day, ownDay);
    }

    // On the days the clock changes, the offset of the morning is not the one of the evening: a date is read with
    // the offset of its own hour, whether it was written in local time or in UTC, and whether the reader has
    // already read another hour of that day (it keeps the offsets of the days it has seen).
    void readsDatesOnTheDaysTheClockChanges()
    {
        const QTimeZone paris("Europe/Paris");
        if (!paris.isValid())
            QSKIP("no time-zone data for Europe/Paris");
        // One text with what it must give in Paris: the instant, the Paris day and the minutes on
        // the wall clock. The minutes are not time elapsed: 03:30 on 30 March 2025 is 210, though
        // the skipped hour leaves 150 minutes since midnight.
        struct Case
        {
            const char *text;
            QDateTime instant;
            QDate day;
            int minuteOfDay;
        };
        const auto utc = [](int month, int day, int hour, int minute) {
            return QDateTime(QDate(2025, month, day), QTime(hour, minute), QTimeZone::utc());
        };
        // The local texts avoid 02:30 on both days, a time that does not exist in March and occurs
        // twice in October. In UTC it is unambiguous: 2025-10-26T00:30:00Z is the first 02:30,
        // minute 150. Texts ending in Z get the Paris day here, so 23:30 UTC on 29 March belongs
        // to 30 March.
        const Case cases[] = {
            // 30 March 2025: 02:00 CET becomes 03:00 CEST.
            {"2025-03-30 01:30:00", utc(3, 30, 0, 30), QDate(2025, 3, 30), 90},
            {"2025-03-30 03:30:00", utc(3, 30, 1, 30), QDate(2025, 3, 30), 210},
            {"2025-03-30 23:00:00", utc(3, 30, 21, 0), QDate(2025, 3, 30), 1380},
            {"2025-03-29T23:30:00Z", utc(3, 29, 23, 30), QDate(2025, 3, 30), 30},
            {"2025-03-30T00:30:00Z", utc(3, 30, 0, 30), QDate(2025, 3, 30), 90},
            {"2025-03-30T01:30:00Z", utc(3, 30, 1, 30), QDate(2025, 3, 30), 210},
            {"2025-03-30T22:30:00Z", utc(3, 30, 22, 30), QDate(2025, 3, 31), 30},
            // 26 October 2025: 03:00 CEST becomes 02:00 CET.
            {"2025-10-26 01:30:00", utc(10, 25, 23, 30), QDate(2025, 10, 26), 90},
            {"2025-10-26 03:30:00", utc(10, 26, 2, 30), QDate(2025, 10, 26), 210},
            {"2025-10-25T22:30:00Z", utc(10, 25, 22, 30), QDate(2025, 10, 26), 30},
            {"2025-10-26T00:30:00Z", utc(10, 26, 0, 30), QDate(2025, 10, 26), 150},
            {"2025-10-26T02:30:00Z", utc(10, 26, 2, 30), QDate(2025, 10, 26), 210},
            {"2025-10-26T23:30:00Z", utc(10, 26, 23, 30), QDate(2025, 10, 27), 30},
        };
        // This reader lives through the whole loop and so meets both offsets of each changing day,
        // while the one made inside the loop starts with nothing remembered. Both must give the
        // same result.
        finance::LocalDateReader everyDay(paris);
        for (const Case &c : cases) {
            const QString text = QString::fromLatin1(c.text);
            finance::LocalDateReader fresh(paris);
            for (finance::LocalDateReader *reader : {&everyDay, &fresh}) {
                const std::optional<finance::LocalStamp> read = reader->read(text);
                QVERIFY2(read, c.text);
                QCOMPARE(QDateTime::fromMSecsSinceEpoch(read->stamp.instant, QTimeZone::utc()), c.instant);
                QCOMPARE(read->stamp.day, c.day);
                QCOMPARE(read->minuteOfDay, c.minuteOfDay);
            }
            if (!text.endsWith(u'Z'))
                QCOMPARE(finance::readDate(text, paris)->toMSecsSinceEpoch(), c.instant.toMSecsSinceEpoch());
        }
    }

    // An empty transactionDate is no date: it does not fall back to createdAt, only an absent one does.
    void transactionDateFallsBackOnlyWhenAbsent()
    {
        const auto absent = transaction({{"id", 1}, {"created_at", "2024-06-02"}});
        const auto empty = transaction({{"id", 2}, {"transaction_date", ""}, {"created_at", "2024-06-02"}});
        QCOMPARE(finance::transactionDate(absent, zone)->date(), QDate(2024, 6, 2));
        QVERIFY(!finance::transactionDate(empty, zone));
    }

    // Two separate questions: a payment counts in a total by its own date and its transaction's
    // direction, while a transaction is listed when either its date or one of its payments falls
    // in June.
    void totalsCountPaymentsByTheirOwnDate()
    {
        const QList<Transaction> list {
            // Dated in May, paid in June: the June payment counts, the transaction is listed.
            transaction({{"id", 1}, {"direction", "credit"}, {"amount", "9000"}, {"transaction_date", "2024-05-20"},
                {"payments", {pay("4000", "2024-06-03 09:00:00"), pay("5000", "2024-05-21")}}}),
            transaction({{"id", 2}, {"direction", "debit"}, {"amount", "700"}, {"transaction_date", "2024-06-10"},
                {"payments", {pay("700.4", "2024-06-10T12:00:00Z")}}}),
            // Neither credit nor debit: listed, counted in neither total.
            transaction({{"id", 3}, {"direction", "Credit"}, {"amount", "300"}, {"transaction_date", "2024-06-11"},
                {"payments", {pay("300", "2024-06-11")}}}),
            // No id: listed through its payment, which counts in no total.
            transaction({{"direction", "credit"}, {"amount", "50"}, {"transaction_date", "2024-04-01"},
                {"payments", {pay("50", "2024-06-12")}}}),
            // In June without any payment: listed, totals unchanged.
            transaction({{"id", 5}, {"direction", "credit"}, {"amount", "80"}, {"transaction_date", "2024-06-01"}}),
            // Empty date, paid in June: listed after every dated one.
            transaction({{"id", 6}, {"direction", "debit"}, {"amount", "20"}, {"transaction_date", ""},
                {"created_at", "2024-06-14"}, {"payments", {pay("20", "2024-06-13")}}}),
            // Outside June entirely (a payment without date counts nowhere).
            transaction({{"id", 7}, {"direction", "credit"}, {"amount", "10"}, {"transaction_date", "2024-05-02"},
                {"payments", {pay("10", ""), pay("10", "2024-05-31T23:30:00Z")}}}),
        };
        const FinancePeriod june = FinancePeriod::initial(juneNow());
        const finance::FinanceSummary summary = finance::summarize(list, june, juneNow());
        // Income is the June payment of the first transaction alone: its 5000 of 21 May is
        // outside, and the 50 of the record without an id is left out.
        QCOMPARE(summary.income, 4000.0);
        // 700.4 + 20: the payment's own amount is summed, not the transaction's 700. QCOMPARE
        // allows a tiny relative difference between doubles, so the sum need not match 720.4 to
        // the last bit.
        QCOMPARE(summary.expense, 720.4);
        // Newest transaction date first: 11 June, 10 June, 1 June, 20 May, 1 April, then the
        // undated one, which its created_at of 14 June would have put first. Transaction 7 is
        // missing because its payment at 23:30 UTC on 31 May is dated in May, though locally it is
        // June.
        QCOMPARE(ids(list, summary.rows), (QList<qint64> {3, 2, 5, 1, -1, 6}));

        const finance::FinanceSummary empty = finance::summarize({}, june, juneNow());
        QCOMPARE(empty.income, 0.0);
        QCOMPARE(empty.expense, 0.0);
        QVERIFY(empty.rows.empty());
    }

    // A long list's dates are read in runs on several threads and joined: each transaction must keep its own
    // payments, whichever run read it.
    void longListKeepsEachTransactionsPayments()
    {
        QList<Transaction> list;
        double income = 0;
        double expense = 0;
        // The periods 3, 5 and 14 have no common factor, so direction, payment month and day
        // combine in changing ways along the list. For example, 9 is a debit of 10 June paid that
        // day, and 10 is a credit whose payment in May counts nowhere.
        for (int i = 0; i < 7000; ++i) {
            const bool credit = i % 3 != 0;
            const bool paidInJune = i % 5 != 0;
            // i % 14 runs from 0 to 13 and gives days 01 to 14; the zero is needed up to 8, so
            // that the texts stay ten characters long and sort as dates.
            const std::string day = "2024-06-" + std::string(i % 14 < 9 ? "0" : "") + std::to_string(i % 14 + 1);
            const std::string amount = std::to_string(i);
            list.append(transaction(
                {{"id", i}, {"direction", credit ? "credit" : "debit"}, {"amount", amount}, {"transaction_date", day},
                    {"payments", {pay(amount.c_str(), paidInJune ? day.c_str() : "2024-05-30")}}}));
            if (paidInJune)
                (credit ? income : expense) += i;
        }
        const finance::FinanceSummary summary = finance::summarize(list, FinancePeriod::initial(juneNow()), juneNow());
        QCOMPARE(summary.income, income);
        QCOMPARE(summary.expense, expense);
        QCOMPARE(summary.rows.size(), std::size_t(list.size()));
        // Dates are compared as text, which works because they are all written yyyy-MM-dd. Equal
        // neighbours are allowed: 500 transactions share each day.
        for (std::size_t row = 1; row < summary.rows.size(); ++row)
            QVERIFY(*list[summary.rows[row - 1]].transactionDate >= *list[summary.rows[row]].transactionDate);
    }

    // Cancellation comes before the figures, and the figures before any other status text. Nothing
    // paid is unpaid even if nothing is due; otherwise an amount paid in full or more is paid, and
    // less than that is partly paid.
    void statuses_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("nothing") << u"{}"_s << u"Impayée"_s << QColor(ui::color::red);
        QTest::newRow("amount 0, paid 0")
            << uR"({"amount": "0", "paid_amount": "0"})"_s << u"Impayée"_s << QColor(ui::color::red);
        QTest::newRow("paid 0") << uR"({"amount": "100", "paid_amount": "0"})"_s << u"Impayée"_s
                                << QColor(ui::color::red);
        QTest::newRow("overpaid") << uR"({"amount": "100", "paid_amount": "150"})"_s << u"Payée"_s
                                  << QColor(ui::color::green);
        QTest::newRow("part") << uR"({"amount": "100", "paid_amount": "40", "status": "paid"})"_s
                              << u"Partiellement payée"_s << QColor(0xD9, 0x73, 0x0D);
        QTest::newRow("canceled, fully paid") << uR"({"amount": "100", "paid_amount": "100", "status": "canceled"})"_s
                                              << u"Annulée"_s << QColor(ui::color::grey);
        QTest::newRow("cancelled, two l, is not read")
            << uR"({"amount": "100", "paid_amount": "100", "status": "cancelled"})"_s << u"Payée"_s
            << QColor(ui::color::green);
    }
    void statuses()
    {
        QFETCH(QString, json);
        QFETCH(QString, label);
        QFETCH(QColor, colour);
        const finance::RowStatus status = finance::paymentStatus(transaction(Json::parse(json.toStdString())));
        QCOMPARE(status.label, label);
        QCOMPARE(status.color, colour);
    }

    void latestPaymentText_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("text");
        QTest::newRow("none: the transaction's own date")
            << uR"({"transaction_date": "2024-06-03", "created_at": "2024-06-01", "payments": [{"amount": "1"}]})"_s
            << u"Aucun paiement • 03-06-2024"_s;
        QTest::newRow("none and no transaction date, createdAt not used")
            << uR"({"created_at": "2024-06-01"})"_s << u"Aucun paiement • —"_s;
        QTest::newRow("exactly midnight: the day alone")
            << uR"({"payments": [{"amount": "1", "payment_date": "2024-06-03 00:00:00"}]})"_s << u"03-06-2024"_s;
        // The test for midnight looks at the seconds too, though the text prints hours and minutes
        // alone. 00:00:30 is therefore shown with a time that reads 00:00.
        QTest::newRow("thirty seconds past midnight")
            << uR"({"payments": [{"amount": "1", "payment_date": "2024-06-03 00:00:30"}]})"_s
            << u"03-06-2024 • 00:00"_s;
        // The payment of 4 June is the latest by instant. It is printed on its UTC fields, 07:05,
        // not as 08:05 local.
        QTest::newRow("latest of several, unparsable skipped")
            << uR"({"payments": [{"amount": "1", "payment_date": "2024-06-03 09:00"},
                   {"amount": "1", "payment_date": "n/a"},
                   {"amount": "1", "payment_date": "2024-06-02T23:30:00Z"},
                   {"amount": "1", "payment_date": "2024-06-04T07:05:00Z"}]})"_s
            << u"04-06-2024 • 07:05"_s;
        // Local 00:30 on the 1st: the day and the time printed are the same moment's.
        QTest::newRow("local just after midnight")
            << uR"({"payments": [{"amount": "1", "payment_date": "2024-06-01 00:30:00"}]})"_s
            << u"01-06-2024 • 00:30"_s;
    }
    void latestPaymentText()
    {
        QFETCH(QString, json);
        QFETCH(QString, text);
        QCOMPARE(finance::formatLatestPaymentDate(transaction(Json::parse(json.toStdString())), zone), text);
    }

    // The filter is carried as an int and cast back in periodBounds. Dates are tested against a
    // "now" of 15 June 10:00, a selected day of 5 June and a range of 3 to 7 June, all filled in
    // whichever filter is on.
    void periodBounds_data()
    {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("date");
        QTest::addColumn<bool>("inside");
        const int month = int(FinanceFilter::month);
        const int today = int(FinanceFilter::today);
        const int day = int(FinanceFilter::specificDay);
        const int range = int(FinanceFilter::period);
        QTest::newRow("month: first local instant") << month << u"2024-06-01 00:00:00"_s << true;
        QTest::newRow("month: 23:30 local on the last day before") << month << u"2024-05-31 23:30:00"_s << false;
        // 23:30 UTC on 31 May is June locally, but the UTC fields are read: May.
        QTest::newRow("month: Z read on UTC fields") << month << u"2024-05-31T23:30:00Z"_s << false;
        QTest::newRow("today") << today << u"2024-06-15 23:59:59"_s << true;
        QTest::newRow("today: yesterday") << today << u"2024-06-14 23:59:59"_s << false;
        QTest::newRow("specific day") << day << u"2024-06-05 12:00:00"_s << true;
        QTest::newRow("specific day: Z on UTC fields") << day << u"2024-06-04T23:30:00Z"_s << false;
        // The start is set to 18:00 in periodBounds, so midnight is inside only if that hour is
        // dropped.
        QTest::newRow("range: start midnight") << range << u"2024-06-03 00:00:00"_s << true;
        QTest::newRow("range: just before") << range << u"2024-06-02 23:59:59.999"_s << false;
        QTest::newRow("range: 23:59:59.000 on the last day") << range << u"2024-06-07 23:59:59.000"_s << true;
        QTest::newRow("range: 23:59:59.500 on the last day") << range << u"2024-06-07 23:59:59.500"_s << false;
        // Under a range a Z date is tested on its instant: 22:30 UTC is 23:30 local on the last day.
        QTest::newRow("range: Z on its instant") << range << u"2024-06-07T22:30:00Z"_s << true;
        QTest::newRow("range: Z past the end") << range << u"2024-06-07T23:30:00Z"_s << false;
    }
    void periodBounds()
    {
        QFETCH(int, filter);
        QFETCH(QString, date);
        QFETCH(bool, inside);
        FinancePeriod period = FinancePeriod::initial(juneNow());
        period.filter = FinanceFilter(filter);
        period.selectedDay = QDateTime(QDate(2024, 6, 5), QTime(0, 0), zone);
        period.rangeStart = QDateTime(QDate(2024, 6, 3), QTime(18, 0), zone); // its day counts from midnight
        period.rangeEnd = QDateTime(QDate(2024, 6, 7), QTime(0, 0), zone);
        QCOMPARE(isInSelectedPeriod(*finance::readDate(date, zone), period, juneNow()), inside);
    }

    void oneDayRange()
    {
        FinancePeriod period = FinancePeriod::initial(juneNow());
        period.filter = FinanceFilter::period;
        // Start and end are the same midnight, which would leave one instant if the end were not
        // stretched over its day. Noon on the 9th must be inside and midnight of the 10th outside.
        period.rangeStart = period.rangeEnd = QDateTime(QDate(2024, 6, 9), QTime(0, 0), zone);
        QVERIFY(isInSelectedPeriod(QDateTime(QDate(2024, 6, 9), QTime(12, 0), zone), period, juneNow()));
        QVERIFY(!isInSelectedPeriod(QDateTime(QDate(2024, 6, 10), QTime(0, 0), zone), period, juneNow()));
    }

    // The month and the day follow "now" at each test: a screen left open over midnight moves on.
    void monthAndTodayFollowNow()
    {
        FinancePeriod period = FinancePeriod::initial(juneNow());
        const QDateTime lastEvening(QDate(2024, 6, 30), QTime(23, 0), zone);
        const QDateTime nextMorning(QDate(2024, 7, 1), QTime(0, 5), zone);
        const QDateTime evening(QDate(2024, 6, 30), QTime(22, 0), zone);
        // The same period and the same date give two answers: inside at 23:00 on 30 June, outside
        // 65 minutes later on 1 July. Nothing in the period is updated in between.
        QVERIFY(isInSelectedPeriod(evening, period, lastEvening));
        QVERIFY(!isInSelectedPeriod(evening, period, nextMorning));
        period.filter = FinanceFilter::today;
        QVERIFY(isInSelectedPeriod(evening, period, lastEvening));
        QVERIFY(!isInSelectedPeriod(evening, period, nextMorning));
    }

    void labels_data()
    {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("label");
        QTest::newRow("month") << int(FinanceFilter::month) << juneNow() << u"Juin 2024"_s;
        // 00:10 local on 1 March is 23:10 UTC on 28 February, so the month must be read in local
        // time. The period itself was made in June 2024, which shows that the label follows "now".
        QTest::newRow("March") << int(FinanceFilter::month) << QDateTime(QDate(2025, 3, 1), QTime(0, 10), zone)
                               << u"Mars 2025"_s;
        QTest::newRow("August") << int(FinanceFilter::month) << QDateTime(QDate(2025, 8, 31), QTime(23, 0), zone)
                                << u"Août 2025"_s;
        QTest::newRow("today") << int(FinanceFilter::today) << juneNow() << u"Aujourd'hui"_s;
        // A day chosen an hour ahead of UTC keeps its own day in the label (not the UTC day before).
        QTest::newRow("day") << int(FinanceFilter::specificDay) << juneNow() << u"05-06-2024"_s;
        // The start is the one given by FinancePeriod::initial, 1 June, as labels() sets the end
        // but not the start.
        QTest::newRow("range") << int(FinanceFilter::period) << juneNow() << u"01-06-2024 → 07-06-2024"_s;
    }
    void labels()
    {
        QFETCH(int, filter);
        QFETCH(QDateTime, now);
        QFETCH(QString, label);
        FinancePeriod period = FinancePeriod::initial(juneNow());
        period.filter = FinanceFilter(filter);
        period.selectedDay = QDateTime(QDate(2024, 6, 5), QTime(0, 0), zone);
        period.rangeEnd = QDateTime(QDate(2024, 6, 7), QTime(0, 0), zone);
        QCOMPARE(filterLabel(period, now), label);
    }

    // The range starts out as the month so far, from the first at local midnight to now. The end
    // keeps the 10:00 of juneNow and is not moved to the end of the day.
    void initialPeriod()
    {
        const FinancePeriod period = FinancePeriod::initial(juneNow());
        QCOMPARE(period.filter, FinanceFilter::month);
        QCOMPARE(period.rangeStart, QDateTime(QDate(2024, 6, 1), QTime(0, 0), zone));
        QCOMPARE(period.rangeEnd, juneNow());
        QCOMPARE(period.selectedDay, juneNow());
    }

    void countText()
    {
        // French uses the singular for zero as well as for one; the plural starts at two.
        QCOMPARE(finance::transactionCountText(0), u"0 transaction"_s);
        QCOMPARE(finance::transactionCountText(1), u"1 transaction"_s);
        QCOMPARE(finance::transactionCountText(2), u"2 transactions"_s);
    }
};

// Runs with a QCoreApplication, so no display is needed. The moc file is included after it because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestFinanceFigures)
#include "tst_finance_figures.moc"
