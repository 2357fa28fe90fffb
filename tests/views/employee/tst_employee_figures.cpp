// The personnel figures: the history's order whatever way its dates are written, the pending count, and how a
// typed amount reads (a comma and grouping blanks read, anything else refused rather than sent as 0).

#include "app/views/employee/employee_figures.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Lets QVariant carry this type, which is how addColumn and QFETCH pass table values. The macro
// has to stand outside any namespace.
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

// The id is the only mark by which a transaction is recognised after sorting.
Transaction dated(qint64 id, std::optional<QString> date)
{
    Transaction t;
    t.id = id;
    t.transactionDate = std::move(date);
    return t;
}

// Amounts default to 0, so a case that is about the status alone can leave them out.
Transaction withStatus(std::optional<QString> status, double amount = 0, double paid = 0)
{
    Transaction t;
    t.status = std::move(status);
    t.amount = amount;
    t.paidAmount = paid;
    return t;
}

} // namespace

// Calls the personnel functions directly on values built in memory, with no window or server.
class TestEmployeeFigures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The order column holds ids, which are positions in dates counted from 1: {2, 1, 3} means the
    // second date comes first.
    void historyIsLatestFirst_data()
    {
        QTest::addColumn<QStringList>("dates");
        QTest::addColumn<QList<qint64>>("order");
        // The server writes year-month-day: sorting by a day/month/year reading never sorted these.
        QTest::newRow("server dates") << QStringList {u"2025-01-12"_s, u"2025-03-05"_s, u"2024-12-31"_s}
                                      << QList<qint64> {2, 1, 3};
        // Time counts within a day: 17:30 on 5 March precedes 08:00 the same day, and a blank or a
        // T may separate date and time.
        QTest::newRow("server dates with times") << QStringList {u"2025-03-05 08:00:00"_s, u"2025-03-05T17:30:00Z"_s,
            u"2025-03-04 23:59:59.999"_s} << QList<qint64> {2, 1, 3};
        // Read as 12 January and 5 March, the second is later. A month-first reading would give 1
        // December and 3 May, and the opposite order.
        QTest::newRow("day/month/year") << QStringList {u"12/1/2025"_s, u"5/3/2025"_s} << QList<qint64> {2, 1};
        QTest::newRow("both ways mixed") << QStringList {u"5/3/2025"_s, u"2025-03-06"_s, u"01/02/2025"_s}
                                         << QList<qint64> {2, 1, 3};
        // Only id 2 has a usable date. The year-month-day form does not carry over, so 2025-02-30
        // counts as unreadable and stays behind the others in its place.
        QTest::newRow("missing and unreadable dates last, in the server's order") << QStringList {
            QString(), u"2025-01-01"_s, u"hier"_s, u""_s, u"2025-02-30"_s} << QList<qint64> {2, 1, 3, 4, 5};
        // A day or month beyond its range carries over: 31/2/2025 is 3 March 2025, not an unreadable date.
        QTest::newRow("day beyond the month") << QStringList {QString(), u"2025-02-10"_s, u"31/2/2025"_s, u"5/3/2025"_s}
                                              << QList<qint64> {4, 3, 2, 1};
        // Month 13 of 2025 is January 2026, so 1/13/2025 falls on 1 January 2026, between the
        // other two.
        QTest::newRow("month beyond the year") << QStringList {u"2025-12-20"_s, u"1/13/2025"_s, u"2026-01-02"_s}
                                               << QList<qint64> {3, 2, 1};
        // Day 0 of March is 28 February 2025, one day after the 27th.
        QTest::newRow("day 0 is the month's eve") << QStringList {u"2025-02-27"_s, u"0/3/2025"_s}
                                                  << QList<qint64> {2, 1};
        // The same day written in two ways compares as equal, so the sort must be stable.
        QTest::newRow("equal dates keep the server's order")
            << QStringList {u"2025-03-05"_s, u"5/3/2025"_s, u"2025-03-05"_s} << QList<qint64> {1, 2, 3};
    }
    void historyIsLatestFirst()
    {
        QFETCH(QStringList, dates);
        QFETCH(QList<qint64>, order);
        QList<Transaction> transactions;
        // A null QString stands for a missing date and becomes nullopt, while an empty literal is
        // not null and reaches the code as an empty string.
        for (qsizetype i = 0; i < dates.size(); ++i)
            transactions.push_back(dated(i + 1, dates[i].isNull() ? std::nullopt : std::optional<QString>(dates[i])));
        QList<qint64> shown;
        // Ids start at 1, so a lost id would show as 0 and break the comparison.
        for (const Transaction &t : personnel::historyOrder(transactions))
            shown.push_back(t.id.value_or(0));
        QCOMPARE(shown, order);
    }

    void pendingAndTotals()
    {
        Employee employee;
        // An employee whose transactions were never set must give zeros.
        QCOMPARE(personnel::pendingCount(employee), 0);
        QCOMPARE(personnel::totalPaid(employee), 0.0);
        employee.salaryTransactions = QList<Transaction> {withStatus(u"pending"_s, 100, 0),
            withStatus(u"unpaid"_s, 200, 0), withStatus(u"partially_paid"_s, 300, 120), withStatus(u"paid"_s, 50, 50),
            withStatus(u"canceled"_s, 10, 0), withStatus(u"Pending"_s, 1, 0), withStatus(std::nullopt, 2, 0)};
        // Counts pending, unpaid and partially_paid. The match is case-sensitive, so "Pending" is
        // left out, as is a missing status.
        QCOMPARE(personnel::pendingCount(employee), 3);
        // Sums the full amount whatever the status, canceled included, and takes off nothing
        // already paid: 100 + 200 + 300 + 50 + 10 + 1 + 2 = 663.
        QCOMPARE(personnel::totalDue(employee), 663.0);
        // 120 from the partly paid transaction plus 50 from the paid one.
        QCOMPARE(personnel::totalPaid(employee), 170.0);
    }

    void amountReadings_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<std::optional<double>>("read");
        QTest::newRow("whole") << u"150000"_s << std::optional(150000.0);
        QTest::newRow("comma decimal") << u"12,5"_s << std::optional(12.5);
        QTest::newRow("point decimal") << u"12.5"_s << std::optional(12.5);
        QTest::newRow("grouped by blanks") << u"150 000"_s << std::optional(150000.0);
        // Both no-break blanks are dropped and the comma becomes the decimal point, giving
        // 1500000.25.
        QTest::newRow("grouped by narrow no-break blanks") << u"1\u202F500\u00A0000,25"_s << std::optional(1500000.25);
        QTest::newRow("surrounding blanks") << u"  5000 "_s << std::optional(5000.0);
        QTest::newRow("trailing separator") << u"5000,"_s << std::optional(5000.0);
        QTest::newRow("empty") << u""_s << std::optional<double>();
        QTest::newRow("blanks only") << u"   "_s << std::optional<double>();
        QTest::newRow("letters") << u"abc"_s << std::optional<double>();
        // A comma is never taken as a thousands mark, so together with a point the text has two
        // decimal separators and is refused.
        QTest::newRow("two separators") << u"1,000.5"_s << std::optional<double>();
        QTest::newRow("negative") << u"-5"_s << std::optional<double>();
        QTest::newRow("a unit after it") << u"5000 FCFA"_s << std::optional<double>();
        QTest::newRow("exponent") << u"1e5"_s << std::optional<double>();
    }
    void amountReadings()
    {
        QFETCH(QString, typed);
        QFETCH(std::optional<double>, read);
        // Compares the optionals themselves, so a refused text (no value) cannot pass for a 0.
        QCOMPARE(personnel::readAmount(typed), read);
    }

    // The initial is put in upper case, accents kept, and a name that is empty or missing gives a
    // question mark.
    void initials_data()
    {
        QTest::addColumn<std::optional<QString>>("name");
        QTest::addColumn<QString>("initial");
        QTest::newRow("name") << std::optional<QString>(u"fatou"_s) << u"F"_s;
        QTest::newRow("accented") << std::optional<QString>(u"élodie"_s) << u"É"_s;
        QTest::newRow("empty") << std::optional<QString>(u""_s) << u"?"_s;
        QTest::newRow("none") << std::optional<QString>() << u"?"_s;
    }
    void initials()
    {
        QFETCH(std::optional<QString>, name);
        QFETCH(QString, initial);
        QCOMPARE(personnel::initialOf(name), initial);
    }
};

QTEST_MAIN(TestEmployeeFigures)
#include "tst_employee_figures.moc"
