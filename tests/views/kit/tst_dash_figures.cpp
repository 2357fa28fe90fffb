// The dashboard's figures: the greeting of the hour, the month totals in local time, the three latest paid
// transactions and the payment status of a row. The clock and the zone are given, never the machine's.

#include "app/models/payment.h"
#include "app/views/kit/dash_figures.h"
#include "app/views/kit/money_formatters.h"
#include "support/ui_testing.h"

#include <QTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(std::optional<double>)

namespace {

Payment payment(double amount, std::optional<QString> date)
{
    Payment p;
    p.amount = amount;
    p.paymentDate = std::move(date);
    return p;
}

Transaction transaction(qint64 id, const QString &direction, QList<Payment> payments)
{
    Transaction t;
    t.id = id;
    t.direction = direction;
    t.payments = std::move(payments);
    return t;
}

/** One hour ahead of UTC all year. */
const QTimeZone plusOne(3600);

} // namespace

class TestDashFigures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { uitesting::failOnAnyWarning(); }
    void greetingFollowsTheLocalHour_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("greeting");
        QTest::newRow("midnight") << QTime(0, 0) << u"Bonjour 👋"_s;
        QTest::newRow("11:59") << QTime(11, 59) << u"Bonjour 👋"_s;
        QTest::newRow("12:00") << QTime(12, 0) << u"Bon après-midi 👋"_s;
        QTest::newRow("17:59") << QTime(17, 59) << u"Bon après-midi 👋"_s;
        QTest::newRow("18:00") << QTime(18, 0) << u"Bonsoir 👋"_s;
        QTest::newRow("23:59") << QTime(23, 59) << u"Bonsoir 👋"_s;
    }
    void greetingFollowsTheLocalHour()
    {
        QFETCH(QTime, time);
        QFETCH(QString, greeting);
        QCOMPARE(dash::greeting(time), greeting);
    }

    // The clock gives an instant; the greeting reads the hour in the dashboard's zone, not in UTC.
    void clockGivesTheHourOfItsZone()
    {
        const DashClock clock {[] { return QDateTime(QDate(2024, 6, 1), QTime(11, 30), QTimeZone::utc()); }, plusOne};
        QCOMPARE(clock.localNow().time(), QTime(12, 30));
        QCOMPARE(dash::greeting(clock.localNow().time()), u"Bon après-midi 👋"_s);
    }

    void readsPaymentDates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("instant");
        const QDateTime none;
        QTest::newRow("date alone, local midnight")
            << u"2024-06-01"_s << QDateTime(QDate(2024, 6, 1), QTime(0, 0), plusOne);
        QTest::newRow("blank, no zone") << u"2024-06-01 00:30:00"_s
                                        << QDateTime(QDate(2024, 6, 1), QTime(0, 30), plusOne);
        QTest::newRow("T, Z") << u"2024-05-31T23:30:00Z"_s
                              << QDateTime(QDate(2024, 5, 31), QTime(23, 30), QTimeZone::utc());
        QTest::newRow("offset, fraction") << u"2024-05-31T23:30:00.123456+02:00"_s
                                          << QDateTime(QDate(2024, 5, 31), QTime(21, 30, 0, 123), QTimeZone::utc());
        QTest::newRow("no seconds") << u"2024-05-31T23:30"_s << QDateTime(QDate(2024, 5, 31), QTime(23, 30), plusOne);
        QTest::newRow("empty") << QString(u""_s) << none;
        QTest::newRow("not a date") << u"hier"_s << none;
        QTest::newRow("no such day") << u"2024-02-30"_s << none;
        QTest::newRow("no such hour") << u"2024-02-03T25:00:00"_s << none;
    }
    void readsPaymentDates()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, instant);
        const std::optional<QDateTime> read = dash::parseDate(text, plusOne);
        QCOMPARE(read.has_value(), instant.isValid());
        if (read)
            QCOMPARE(read->toUTC(), instant.toUTC());
        QVERIFY(!dash::parseDate(std::nullopt, plusOne));
    }

    // A payment at 00:30 local time on the first belongs to that month, although UTC still reads the day before.
    void monthTotalsCompareInLocalTime()
    {
        const QDateTime now(QDate(2024, 6, 1), QTime(0, 30), plusOne);
        const QList<Transaction> list {
            transaction(1, u"credit"_s, {payment(100, u"2024-05-31T23:30:00Z"_s)}), // 00:30 on 1 June here
            transaction(2, u"credit"_s, {payment(20, u"2024-06-01 00:30:00"_s)}),
            transaction(3, u"credit"_s, {payment(4, u"2024-05-31T22:59:59Z"_s)}), // 23:59:59 on 31 May here
            transaction(4, u"credit"_s, {payment(8, u"2025-06-10"_s)}), // another year
            transaction(5, u"debit"_s, {payment(1000, u"2024-06-15"_s), payment(500, u"2024-06-02T10:00:00Z"_s)}),
            transaction(6, u"refund"_s, {payment(7777, u"2024-06-15"_s)}), // neither direction
            transaction(7, u"Credit"_s, {payment(9999, u"2024-06-15"_s)}), // directions compare exactly
            transaction(8, u"credit"_s, {payment(3, std::nullopt), payment(3, u""_s), payment(3, u"bientôt"_s)}),
        };
        QCOMPARE(dash::monthTotal(list, u"credit"_s, now), 120.0);
        QCOMPARE(dash::monthTotal(list, u"debit"_s, now), 1500.0);
    }

    // Only the payments count: a cancelled credit transaction's payment of the month is income all the same.
    void monthTotalsCountPaymentsWhateverTheTransaction()
    {
        const QDateTime now(QDate(2024, 6, 20), QTime(9, 0), plusOne);
        Transaction cancelled = transaction(1, u"credit"_s, {payment(250, u"2024-06-03"_s)});
        cancelled.status = u"canceled"_s;
        cancelled.amount = 0;
        Transaction withoutPayments = transaction(2, u"credit"_s, {});
        withoutPayments.payments.reset();
        withoutPayments.amount = 5000;
        QCOMPARE(dash::monthTotal({cancelled, withoutPayments}, u"credit"_s, now), 250.0);
        QCOMPARE(dash::monthTotal({}, u"credit"_s, now), 0.0);
    }

    void latestThreeMostRecentlyPaidFirstUndatedLast()
    {
        const QList<Transaction> list {
            transaction(1, u"credit"_s, {}),
            transaction(2, u"credit"_s, {payment(1, u"2024-01-05"_s)}), // only an old month: still before undated
            transaction(3, u"credit"_s, {payment(1, u"2024-06-02"_s), payment(1, u"2024-06-09"_s)}), // sorts by 9th
            transaction(4, u"debit"_s, {payment(1, u"2024-06-08T23:00:00Z"_s)}), // 9 June 00:00 here, before 3's
            transaction(5, u"credit"_s, {payment(1, u"illisible"_s)}),
        };
        QCOMPARE(*dash::latestPaymentDate(list[2], plusOne), QDateTime(QDate(2024, 6, 9), QTime(0, 0), plusOne));
        QVERIFY(!dash::latestPaymentDate(list[4], plusOne));

        QList<qint64> ids;
        for (const Transaction &t : dash::lastTransactions(list, plusOne))
            ids.append(*t.id);
        QCOMPARE(ids, (QList<qint64> {3, 4, 2}));
    }

    void latestThreeFillUpWithUndatedInListOrder()
    {
        QList<Transaction> list;
        for (qint64 id = 1; id <= 5; ++id)
            list.append(transaction(id, u"credit"_s, {}));
        list.append(transaction(6, u"credit"_s, {payment(1, u"2024-03-01"_s)}));
        QList<qint64> ids;
        for (const Transaction &t : dash::lastTransactions(list, plusOne))
            ids.append(*t.id);
        QCOMPARE(ids, (QList<qint64> {6, 1, 2}));
        QVERIFY(dash::lastTransactions({}, plusOne).isEmpty());
    }

    // The dates of a list read once give the figures that reading the list for each figure gives: every payment
    // with an amount of its own power of two, so that a total tells exactly which payments it counted, and the
    // latest three taken off again and again until none is left, so that the whole order is compared. Texts of
    // every shape are read in zones with a clock change, on the days of the change and around the months' ends.
    void datesReadOnceGiveTheSameFigures_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDate>("today");
        const QList<std::pair<QByteArray, QDate>> cases {
            {"Europe/Paris", QDate(2025, 3, 30)}, // spring forward: 02:00 to 03:00 local
            {"Europe/Paris", QDate(2025, 4, 1)},
            {"Europe/Paris", QDate(2025, 10, 26)}, // fall back: 03:00 to 02:00 local
            {"Europe/Paris", QDate(2025, 11, 1)},
            {"America/New_York", QDate(2025, 3, 9)},
            {"America/New_York", QDate(2025, 11, 2)},
            {"UTC", QDate(2025, 3, 30)},
        };
        for (const auto &[zone, today] : cases)
            QTest::addRow("%s %s", zone.constData(), qPrintable(today.toString(Qt::ISODate))) << zone << today;
        QTest::newRow("one hour ahead all year") << QByteArray() << QDate(2025, 10, 31);
    }
    void datesReadOnceGiveTheSameFigures()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDate, today);
        const QTimeZone tz = zone.isEmpty() ? plusOne : QTimeZone(zone);
        QVERIFY(tz.isValid());
        const QStringList texts {
            u"2025-03-30 02:30:00"_s, // no such local time in Paris
            u"2025-03-30T02:30"_s,
            u"2025-03-30 01:59:59"_s,
            u"2025-03-30 03:00:00"_s,
            u"2025-03-30"_s,
            u"2025-03-30T00:59:59Z"_s,
            u"2025-03-30T01:00:00Z"_s,
            u"2025-03-31T22:30:00Z"_s, // 1 April in Paris, still March in UTC
            u"2025-03-31T23:30:00+01:00"_s,
            u"2025-10-26 02:30:00"_s, // twice in Paris
            u"2025-10-26 01:30:00"_s,
            u"2025-10-26T00:30:00Z"_s,
            u"2025-10-26T01:30:00.5Z"_s,
            u"2025-10-31T23:30:00Z"_s, // 1 November in Paris
            u"2025-10-31 23:30:00"_s,
            u"2025-11-01 00:00:00"_s,
            u"2025-11-02 01:30:00"_s, // twice in New York
            u"2025-03-09 02:30:00"_s, // no such local time in New York
            u"2025-10-26T02:30:00,123456+02:00"_s,
            u"2025-10-26T02:30:00+0530"_s,
            u"2025-10-26T02:30:00-03"_s,
            u"2025-10-26T02:30:00+14:00"_s,
            u"2025-10-26T02:30:00+15:00"_s, // an offset no zone has
            u"2025-10-26T02:30:00-99:99"_s,
            u"2025-10-26T02:30:00+01:"_s,
            u"2025-10-26T02:30:00+01Z"_s,
            u"2025-10-26T02:30:"_s,
            u"2025-10-26T02:30:5"_s,
            u"2025-10-26T02:30:00."_s,
            u"2025-10-26T24:00:00"_s,
            u"2025-10-26T23:60"_s,
            u"2025-10-26t02:30"_s,
            u"2025-10-26T"_s,
            u"2025-02-29"_s,
            u"2024-02-29"_s,
            u"0000-01-01"_s,
            u"2025-1-01"_s,
            u"２０２５-10-26"_s,
            u"hier"_s,
            u""_s,
        };
        QList<Transaction> list;
        double amount = 1;
        for (qsizetype i = 0; i < texts.size(); ++i) {
            const QString direction = i % 3 == 0 ? u"credit"_s : i % 3 == 1 ? u"debit"_s : u"refund"_s;
            list.append(transaction(i + 1, direction, {payment(amount, texts[i]), payment(amount, std::nullopt)}));
            amount *= 2;
        }
        // Two payments at one instant and a transaction without payments: the list's order decides among them.
        list.append(transaction(100, u"credit"_s, {payment(1, u"2025-10-26T00:30:00Z"_s)}));
        list.append(transaction(101, u"credit"_s, {}));
        list[list.size() - 1].payments.reset();

        const QDateTime localNow(today, QTime(12, 0), tz);
        const dash::DashDates dates(list, tz);
        QCOMPARE(dates.income(localNow.date()), dash::monthTotal(list, u"credit"_s, localNow));
        QCOMPARE(dates.expenses(localNow.date()), dash::monthTotal(list, u"debit"_s, localNow));

        for (QList<Transaction> left = list; !left.isEmpty();) {
            const dash::DashDates leftDates(left, tz);
            QList<qint64> read, expected;
            for (const int index : leftDates.latest())
                read.append(*left[index].id);
            for (const Transaction &t : dash::lastTransactions(left, tz))
                expected.append(*t.id);
            QCOMPARE(read, expected);
            QVERIFY(!read.isEmpty());
            left.removeIf([&read](const Transaction &t) { return read.contains(*t.id); });
        }
    }

    void paymentStatusFromTheAmounts_data()
    {
        QTest::addColumn<std::optional<double>>("amount");
        QTest::addColumn<std::optional<double>>("paid");
        QTest::addColumn<QString>("label");
        QTest::newRow("paid in full") << std::optional(12000.0) << std::optional(12000.0) << u"Payée"_s;
        QTest::newRow("overpaid") << std::optional(12000.0) << std::optional(13000.0) << u"Payée"_s;
        QTest::newRow("part") << std::optional(12000.0) << std::optional(5000.0) << u"Partiellement payée"_s;
        QTest::newRow("nothing paid") << std::optional(12000.0) << std::optional(0.0) << u"Impayée"_s;
        QTest::newRow("paid none") << std::optional(12000.0) << std::optional<double>() << u"Impayée"_s;
        QTest::newRow("amount 0") << std::optional(0.0) << std::optional(500.0) << u"Impayée"_s;
        QTest::newRow("amount none") << std::optional<double>() << std::optional(500.0) << u"Impayée"_s;
    }
    void paymentStatusFromTheAmounts()
    {
        QFETCH(std::optional<double>, amount);
        QFETCH(std::optional<double>, paid);
        QFETCH(QString, label);
        Transaction t;
        t.amount = amount;
        t.paidAmount = paid;
        t.status = u"canceled"_s; // the record's status plays no part
        QCOMPARE(dash::paymentStatus(t).label, label);
    }

    void formatsMoneyAndPaymentDates()
    {
        QCOMPARE(wholeFrancText(12.5), u"13 FCFA"_s);
        QCOMPARE(wholeFrancText(1234567), u"1234567 FCFA"_s);
        QCOMPARE(wholeFrancText(0), u"0 FCFA"_s);
        QCOMPARE(
            dash::formatPaymentDate(QDateTime(QDate(2024, 3, 5), QTime(9, 7), plusOne), plusOne), u"05/03 09:07"_s);
        // Shown in local time, as the month totals count it.
        QCOMPARE(
            dash::formatPaymentDate(*dash::parseDate(u"2024-05-31T23:30:00Z"_s, plusOne), plusOne), u"01/06 00:30"_s);
        QCOMPARE(dash::formatPaymentDate(*dash::parseDate(u"2024-03-05"_s, plusOne), plusOne), u"05/03 00:00"_s);
    }
};

QTEST_GUILESS_MAIN(TestDashFigures)
#include "tst_dash_figures.moc"
