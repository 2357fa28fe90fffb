// The texts that rows and headers make of server dates, amounts and transactions, exactly as the user
// reads them. Dates are checked in several time zones, since a date and time is shown as its UTC day
// while a date alone is shown as itself; amounts under the French locale the program runs with, so a
// formatter that follows the locale (narrow no-break spaces, a decimal comma) shows up here.

#include "app/models/transaction.h"
#include "app/views/kit/value_texts.h"
#include "support/ui_testing.h"

#include <QTest>

#include <cmath>
#include <ctime>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// POSIX zone rules, so the tests need no zone database: east of UTC with summer time, UTC, west of UTC.
constexpr const char *paris = "CET-1CEST,M3.5.0,M10.5.0/3";
constexpr const char *utc = "UTC0";
// POSIX writes the offset with the opposite sign to ISO 8601: 5 means five hours to add to reach
// UTC, and <-05> is just the zone's name. In the same way CET-1 is one hour ahead. With no second
// name there is no summer time.
constexpr const char *newYorkWinter = "<-05>5";

// TZ belongs to the whole process: the zone stays in force for later tests until the next call, so
// the date tests set their own before formatting. tzset makes the C library read the changed
// variable.
void useTimeZone(const QByteArray &zone)
{
    qputenv("TZ", zone);
    tzset();
}

/** The local offset from UTC, in hours, on the 7th of March 2025 at noon. */
int marchOffsetHours()
{
    // offsetFromUtc is in seconds and positive east of UTC, so Paris gives 3600 / 3600 = 1. 7
    // March comes before the last Sunday of March, when summer time starts.
    return QDateTime(QDate(2025, 3, 7), QTime(12, 0)).offsetFromUtc() / 3600;
}

struct ZoneCase
{
    const char *name;
    const char *input;
    // What is shown with the machine in Paris, at UTC and in New York (winter time all year).
    const char *inParis;
    const char *atUtc;
    const char *inNewYork;
};

// Declares the columns and adds three rows for each case, so a _data function that calls it must
// not add these columns itself. Names such as "date alone, Paris" tell which zone failed.
void addZoneRows(std::initializer_list<ZoneCase> cases)
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    for (const ZoneCase &c : cases) {
        QTest::addRow("%s, Paris", c.name)
            << QByteArray(paris) << QString::fromUtf8(c.input) << QString::fromUtf8(c.inParis);
        QTest::addRow("%s, UTC", c.name) << QByteArray(utc) << QString::fromUtf8(c.input) << QString::fromUtf8(c.atUtc);
        QTest::addRow("%s, New York", c.name)
            << QByteArray(newYorkWinter) << QString::fromUtf8(c.input) << QString::fromUtf8(c.inNewYork);
    }
}

} // namespace

// Many slots bear the names of the functions they test, so inside this class a plain formatDate
// would mean the slot; the leading :: in the tests reaches the free function.
class TestFormatting : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { uitesting::failOnAnyWarning(); }
    void initTestCase();
    void cleanupTestCase();

    void zonesTakeEffect();
    void formatDate_data();
    void formatDate();
    void formatDateOfNothingIsADash();
    void unreadableDateIsShownAsItIs_data();
    void unreadableDateIsShownAsItIs();
    void formatDateToRef_data();
    void formatDateToRef();

    void formatAmount_data();
    void formatAmount();
    void wholeFrancText_data();
    void wholeFrancText();
    void moneyText_data();
    void moneyText();

    void localDateTimeText_data();
    void localDateTimeText();

    void categoryLabel_data();
    void categoryLabel();
    void categoryLabelOfNoKey();

    void descriptionFor_data();
    void descriptionFor();
    void descriptionOfTheEmptyTransaction();

private:
    QByteArray _savedZone;
    // Tells a TZ that was not set from one set to nothing, which the saved bytes alone would make
    // easy to confuse; cleanup must remove the variable in the first case.
    bool _hadZone = false;
};

// Qt Test runs this once, before the first test, so the zone is saved before any useTimeZone call
// replaces it.
void TestFormatting::initTestCase()
{
    _hadZone = qEnvironmentVariableIsSet("TZ");
    _savedZone = qgetenv("TZ");
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
}

void TestFormatting::cleanupTestCase()
{
    if (_hadZone)
        qputenv("TZ", _savedZone);
    else
        qunsetenv("TZ");
    tzset();
}

// The date tests below mean nothing unless a zone set while the process runs changes local time.
void TestFormatting::zonesTakeEffect()
{
    // Slots run in the order they are declared, so this check comes before the tests that rely on
    // it. The zones follow one another in a single run, which shows that a second and a third
    // change are noticed too.
    useTimeZone(paris);
    QCOMPARE(marchOffsetHours(), 1);
    // July must be two hours ahead: this shows that the summer rule in the zone text is read, not
    // just its base offset.
    QCOMPARE(QDateTime(QDate(2025, 7, 1), QTime(12, 0)).offsetFromUtc(), 2 * 3600);
    useTimeZone(utc);
    QCOMPARE(marchOffsetHours(), 0);
    useTimeZone(newYorkWinter);
    QCOMPARE(marchOffsetHours(), -5);
}

// The expected day is found by taking the input to UTC and reading the day there. 00:30 local on 7
// March is 23:30 UTC on the 6th in Paris, but 05:30 UTC on the 7th in New York. 20:30 local in New
// York is 01:30 UTC on the 8th. An input with Z or an offset gives one instant, so its three
// columns agree.
void TestFormatting::formatDate_data()
{
    // In the repeated hour, 02:30 in Paris on 26 October is either 00:30 or 01:30 UTC; both lie on
    // the 26th, so the row holds whichever is taken.
    addZoneRows({
        // A date alone is a calendar day: the day before east of UTC would be wrong.
        {"date alone", "2025-03-07", "07-03-2025", "07-03-2025", "07-03-2025"},
        {"first day of the year", "2025-01-01", "01-01-2025", "01-01-2025", "01-01-2025"},
        {"leap day", "2024-02-29", "29-02-2024", "29-02-2024", "29-02-2024"},
        {"year below 1000 unpadded", "0999-06-15", "15-06-999", "15-06-999", "15-06-999"},

        {"late in the day, UTC", "2025-03-07T23:30:00Z", "07-03-2025", "07-03-2025", "07-03-2025"},
        {"early in the day, UTC", "2025-03-07T00:30:00Z", "07-03-2025", "07-03-2025", "07-03-2025"},
        {"offset east, same day in UTC", "2025-03-07T23:30:00+02:00", "07-03-2025", "07-03-2025", "07-03-2025"},
        {"offset east, day before in UTC", "2025-03-07T01:30:00+02:00", "06-03-2025", "06-03-2025", "06-03-2025"},
        {"offset west, day after in UTC", "2025-03-07T22:30:00-02:00", "08-03-2025", "08-03-2025", "08-03-2025"},
        {"offset without colon", "2025-03-07T01:30:00+0200", "06-03-2025", "06-03-2025", "06-03-2025"},
        {"offset in hours, no seconds", "2025-03-07T01:30+02", "06-03-2025", "06-03-2025", "06-03-2025"},
        {"offset with minutes", "2025-03-07T00:20:00+00:30", "06-03-2025", "06-03-2025", "06-03-2025"},
        {"into the next year", "2025-12-31T23:30:00-01:00", "01-01-2026", "01-01-2026", "01-01-2026"},
        {"blank and fraction, UTC", "2025-03-07 23:59:59.999999Z", "07-03-2025", "07-03-2025", "07-03-2025"},

        // Without a zone, the time is the machine's local time.
        {"local, just after midnight", "2025-03-07T00:30:00", "06-03-2025", "07-03-2025", "07-03-2025"},
        {"local, evening, blank", "2025-03-07 20:30:00", "07-03-2025", "07-03-2025", "08-03-2025"},
        {"local, microseconds", "2025-03-07T00:30:00.123456", "06-03-2025", "07-03-2025", "07-03-2025"},
        {"local, no seconds", "2025-03-07T00:30", "06-03-2025", "07-03-2025", "07-03-2025"},
        {"local, summer time", "2025-07-01T01:30:00", "30-06-2025", "01-07-2025", "01-07-2025"},
        {"local, midnight as pickers give it", "2025-03-07T00:00:00.000", "06-03-2025", "07-03-2025", "07-03-2025"},
        // 02:30 does not exist in Paris that night; the day is still read, not given up.
        {"local, skipped hour", "2025-03-30T02:30:00", "30-03-2025", "30-03-2025", "30-03-2025"},
        {"local, repeated hour", "2025-10-26T02:30:00", "26-10-2025", "26-10-2025", "26-10-2025"},
    });
}

void TestFormatting::formatDate()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, input);
    QFETCH(QString, expected);
    // The zone must be set first, because an input without one is read as local time at the moment
    // of the call.
    useTimeZone(zone);

    QCOMPARE(::formatDate(input), expected);
}

void TestFormatting::formatDateOfNothingIsADash()
{
    QCOMPARE(::formatDate(std::nullopt), u"—"_s);
    QCOMPARE(::formatDate(QString()), u"—"_s);
    QCOMPARE(::formatDate(u""_s), u"—"_s);
    QCOMPARE(::formatDateToRef(u""_s), u"—"_s);
}

// Reading is strict: fixed digit counts, a real calendar day, a capital T, and nothing before or
// after. What fails is handed back whole, so the user still sees the text that was given.
void TestFormatting::unreadableDateIsShownAsItIs_data()
{
    QTest::addColumn<QString>("input");

    QTest::newRow("word") << u"abc"_s;
    QTest::newRow("dash") << u"—"_s;
    QTest::newRow("French order") << u"07/03/2025"_s;
    QTest::newRow("one-digit month and day") << u"2025-3-7"_s;
    QTest::newRow("no such day") << u"2025-02-30"_s;
    QTest::newRow("not a leap year") << u"2025-02-29"_s;
    QTest::newRow("month 13") << u"2025-13-01"_s;
    QTest::newRow("month 0") << u"2025-00-10"_s;
    QTest::newRow("hour 25") << u"2025-03-07T25:00:00"_s;
    QTest::newRow("minute 60") << u"2025-03-07T12:60:00"_s;
    QTest::newRow("separator without time") << u"2025-03-07T"_s;
    // A zone makes sense after a time; a bare day followed by Z is neither a calendar day nor a
    // date-time.
    QTest::newRow("zone without time") << u"2025-03-07Z"_s;
    QTest::newRow("offset of 25 hours") << u"2025-03-07T10:00:00+25:00"_s;
    QTest::newRow("lower-case separator") << u"2025-03-07t10:00:00"_s;
    QTest::newRow("leading blank") << u" 2025-03-07"_s;
    // In many regular expressions $ also matches before a final newline, so a pattern ending that
    // way would let this through.
    QTest::newRow("trailing newline") << u"2025-03-07\n"_s;
    QTest::newRow("trailing text") << u"2025-03-07 à midi"_s;
    // These count as digits in Unicode, so a check such as QChar::isDigit would accept them; ASCII
    // digits are required.
    QTest::newRow("Arabic-Indic digits") << u"٢٠٢٥-٠٣-٠٧"_s;
}

void TestFormatting::unreadableDateIsShownAsItIs()
{
    QFETCH(QString, input);
    useTimeZone(paris);

    QCOMPARE(::formatDate(input), input);
    QCOMPARE(::formatDateToRef(input), input);
}

// Day and month with a dot, without the year, by the same UTC-day rule as formatDate. 00:30 in
// Paris on 1 December is still 30 November in UTC, and 23:30 at -01:00 on 31 December is 00:30 on
// 1 January, shown as 01.01.
void TestFormatting::formatDateToRef_data()
{
    addZoneRows({
        {"date alone", "2025-12-01", "01.12", "01.12", "01.12"},
        {"local, just after midnight", "2025-12-01T00:30:00", "30.11", "01.12", "01.12"},
        {"local, evening", "2025-12-01 20:30:00", "01.12", "01.12", "02.12"},
        {"offset west, next year in UTC", "2025-12-31T23:30:00-01:00", "01.01", "01.01", "01.01"},
        {"UTC", "2025-03-07T23:30:00Z", "07.03", "07.03", "07.03"},
    });
}

void TestFormatting::formatDateToRef()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, input);
    QFETCH(QString, expected);
    useTimeZone(zone);

    QCOMPARE(::formatDateToRef(input), expected);
}

// Amounts are rounded to a whole number first, with halves away from zero, then cut into groups of
// three from the right; the sign counts in no group, as -999 shows.
void TestFormatting::formatAmount_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("expected");

    QTest::newRow("zero") << 0.0 << u"0"_s;
    QTest::newRow("three digits") << 999.0 << u"999"_s;
    QTest::newRow("four digits") << 1000.0 << u"1 000"_s;
    QTest::newRow("seven digits") << 1234567.0 << u"1 234 567"_s;
    QTest::newRow("six digits") << 123456.0 << u"123 456"_s;
    QTest::newRow("negative") << -1234.0 << u"-1 234"_s;
    QTest::newRow("negative, three digits") << -999.0 << u"-999"_s;
    // Rounding halves to the even neighbour would give 1234 here, and 12 in the next row.
    QTest::newRow("half up") << 1234.5 << u"1 235"_s;
    QTest::newRow("small half") << 12.5 << u"13"_s;
    QTest::newRow("negative half away from zero") << -12.5 << u"-13"_s;
    QTest::newRow("below a half") << 1234.49 << u"1 234"_s;
    QTest::newRow("rounding adds a group") << 999999.5 << u"1 000 000"_s;
    // Rounding gives a negative zero, whose sign must not reach the text.
    QTest::newRow("small negative is zero, unsigned") << -0.4 << u"0"_s;
    QTest::newRow("negative zero") << -0.0 << u"0"_s;
    // Adding 0.5 and flooring gets these two wrong.
    QTest::newRow("largest below a half") << 0.49999999999999994 << u"0"_s;
    // At this size doubles are one apart, so adding 0.5 lands halfway and rounds to the even
    // neighbour, ending in 498. In the row above, adding 0.5 gives 1.0, and the result would be 1.
    QTest::newRow("2^52 + 1") << 4503599627370497.0 << u"4 503 599 627 370 497"_s;
    QTest::newRow("10^15") << 1e15 << u"1 000 000 000 000 000"_s;
    // Beyond the range of a signed 64-bit integer, which ends near 9.2 x 10^18, so the digits
    // cannot come from a conversion to one.
    QTest::newRow("10^21, every digit written") << 1e21 << u"1 000 000 000 000 000 000 000"_s;
    // There are no digits to show for NaN or an infinity, so the text is the dash used for a
    // missing value.
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << u"—"_s;
    QTest::newRow("infinite") << -std::numeric_limits<double>::infinity() << u"—"_s;
}

void TestFormatting::formatAmount()
{
    QFETCH(double, amount);
    QFETCH(QString, expected);

    QCOMPARE(::formatAmount(amount), expected);
}

void TestFormatting::wholeFrancText_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("expected");

    QTest::newRow("whole") << 1500.0 << u"1500 FCFA"_s;
    QTest::newRow("no grouping") << 1234567.0 << u"1234567 FCFA"_s;
    QTest::newRow("half up") << 2.5 << u"3 FCFA"_s;
    QTest::newRow("negative half away from zero") << -2.5 << u"-3 FCFA"_s;
    QTest::newRow("below a half") << 1500.49 << u"1500 FCFA"_s;
    QTest::newRow("largest below a half") << 0.49999999999999994 << u"0 FCFA"_s;
    QTest::newRow("small negative") << -0.4 << u"0 FCFA"_s;
    QTest::newRow("overpaid remainder") << -250.0 << u"-250 FCFA"_s;
    QTest::newRow("10^15") << 1e15 << u"1000000000000000 FCFA"_s;
    QTest::newRow("2^52 + 1") << 4503599627370497.0 << u"4503599627370497 FCFA"_s;
}

void TestFormatting::wholeFrancText()
{
    QFETCH(double, amount);
    QFETCH(QString, expected);

    QCOMPARE(::wholeFrancText(amount), expected);
    // wholeNumberText must be exactly the number part, so the two functions cannot drift apart in
    // rounding or sign.
    QCOMPARE(::wholeNumberText(amount) + u" FCFA"_s, expected);
}

// The grouped money text of the cards and totals: formatAmount's digits, then " FCFA".
void TestFormatting::moneyText_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("expected");

    QTest::newRow("grouped") << 1500.0 << u"1 500 FCFA"_s;
    QTest::newRow("three digits, no group") << 999.0 << u"999 FCFA"_s;
    QTest::newRow("half away from zero, regrouped") << -999999.5 << u"-1 000 000 FCFA"_s;
    QTest::newRow("small negative is zero") << -0.4 << u"0 FCFA"_s;
}

void TestFormatting::moneyText()
{
    QFETCH(double, amount);
    QFETCH(QString, expected);

    QCOMPARE(::moneyText(amount), expected);
}

// The fraction has three digits when microseconds is 0 and six otherwise. The int holds just the
// digits after the milliseconds: 123 ms and 456 give .123456.
void TestFormatting::localDateTimeText_data()
{
    QTest::addColumn<QDateTime>("dateTime");
    QTest::addColumn<int>("microseconds");
    QTest::addColumn<QString>("expected");

    const QDate day(2025, 3, 7);
    QTest::newRow("milliseconds") << QDateTime(day, QTime(14, 5, 9, 123)) << 0 << u"2025-03-07 14:05:09.123"_s;
    QTest::newRow("microseconds") << QDateTime(day, QTime(14, 5, 9, 123)) << 456 << u"2025-03-07 14:05:09.123456"_s;
    // 7 must be padded to 007, with the zero milliseconds kept in front: .000007, not .0007.
    QTest::newRow("microseconds padded") << QDateTime(day, QTime(14, 5, 9, 0)) << 7 << u"2025-03-07 14:05:09.000007"_s;
    QTest::newRow("picked day") << QDateTime(day, QTime(0, 0)) << 0 << u"2025-03-07 00:00:00.000"_s;
    QTest::newRow("afternoon on 24 hours")
        << QDateTime(day, QTime(23, 59, 59, 999)) << 0 << u"2025-03-07 23:59:59.999"_s;
    // An instant held in UTC is sent as the local time it is in Paris.
    QTest::newRow("UTC instant in local time")
        << QDateTime(day, QTime(23, 30), Qt::UTC) << 0 << u"2025-03-08 00:30:00.000"_s;
}

void TestFormatting::localDateTimeText()
{
    QFETCH(QDateTime, dateTime);
    QFETCH(int, microseconds);
    QFETCH(QString, expected);
    useTimeZone(paris);

    QCOMPARE(::localDateTimeText(dateTime, microseconds), expected);
}

// Keys are matched exactly, including case and blanks. A key with no label of its own is returned
// as it is, so an unknown category still shows something.
void TestFormatting::categoryLabel_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    QTest::newRow("sale") << u"sale"_s << u"Vente"_s;
    QTest::newRow("purchase") << u"purchase"_s << u"Achat marchandises"_s;
    QTest::newRow("transport_fee") << u"transport_fee"_s << u"Frais de transport"_s;
    QTest::newRow("parcel_fee") << u"parcel_fee"_s << u"Transport de colis"_s;
    QTest::newRow("customer_sale") << u"customer_sale"_s << u"Paiement client"_s;
    QTest::newRow("salary") << u"salary"_s << u"Salaire"_s;
    QTest::newRow("rent") << u"rent"_s << u"Loyer"_s;
    QTest::newRow("contractor_payment") << u"contractor_payment"_s << u"Paiement prestataire"_s;
    QTest::newRow("refund") << u"refund"_s << u"Remboursement"_s;
    QTest::newRow("unloading_fee") << u"unloading_fee"_s << u"Déchargement de camion"_s;
    QTest::newRow("product_purchase") << u"product_purchase"_s << u"Achat produits"_s;
    QTest::newRow("product_transport") << u"product_transport"_s << u"Transport"_s;
    QTest::newRow("product_sale") << u"product_sale"_s << u"Vente produits"_s;
    QTest::newRow("other_income") << u"other_income"_s << u"Autre encaissement"_s;
    QTest::newRow("other_expense") << u"other_expense"_s << u"Autre dépense"_s;

    QTest::newRow("capital letter kept") << u"Sale"_s << u"Sale"_s;
    QTest::newRow("blank around kept") << u" sale"_s << u" sale"_s;
    // The transaction detail has its own "distribution" and "other"; the rows do not.
    QTest::newRow("distribution kept") << u"distribution"_s << u"distribution"_s;
    QTest::newRow("other kept") << u"other"_s << u"other"_s;
    QTest::newRow("unknown kept") << u"bonus"_s << u"bonus"_s;
    QTest::newRow("empty kept") << u""_s << u""_s;
}

void TestFormatting::categoryLabel()
{
    QFETCH(QString, key);
    QFETCH(QString, expected);

    QCOMPARE(::categoryLabel(key), expected);
}

void TestFormatting::categoryLabelOfNoKey()
{
    QCOMPARE(::categoryLabel(std::nullopt), u"Transaction"_s);
}

// The order of choice is: the customer's name, then for an employee the name on the record, then
// the notes of another kind, then the kind itself. Without a kind, notes count for other_expense
// alone; otherwise the dash is shown.
void TestFormatting::descriptionFor_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("expected");

    QTest::newRow("named customer first")
        << R"({"customer": {"id": 3, "name": "Awa"}, "notes": "avance", "ref_type": "employee",
               "ref_model": {"id": 9, "name": "Moussa"}})"_ba
        << u"Awa"_s;
    // A name that is present but empty still wins: neither the notes nor the kind replaces it.
    QTest::newRow("customer with an empty name")
        << R"({"customer": {"name": ""}, "notes": "avance", "ref_type": "shipment"})"_ba << u""_s;
    QTest::newRow("customer without a name goes on") << R"({"customer": {"id": 3}, "notes": "avance",
                                                           "ref_type": "shipment"})"_ba
                                                     << u"avance"_s;

    QTest::newRow("notes of a shipment") << R"({"notes": "acompte", "ref_type": "shipment"})"_ba << u"acompte"_s;
    QTest::newRow("empty notes of a shipment") << R"({"notes": "", "ref_type": "shipment"})"_ba << u""_s;
    QTest::newRow("no notes, the kind") << R"({"ref_type": "shipment"})"_ba << u"shipment"_s;
    QTest::newRow("unknown kind") << R"({"ref_type": "loan"})"_ba << u"loan"_s;

    // The notes "mars" are passed over for an employee; without a record the kind itself is shown.
    QTest::newRow("employee without record")
        << R"({"category": "salary", "notes": "mars", "ref_type": "employee"})"_ba << u"employee"_s;
    QTest::newRow("named employee") << R"({"category": "salary", "notes": "mars", "ref_type": "employee",
               "ref_model": {"id": 9, "name": "Moussa"}})"_ba
                                    << u"Moussa"_s;
    QTest::newRow("employee without a name")
        << R"({"category": "salary", "ref_type": "employee", "ref_model": {"id": 9}})"_ba << u"employee"_s;

    QTest::newRow("expense notes without kind")
        << R"({"category": "other_expense", "notes": "carburant"})"_ba << u"carburant"_s;
    QTest::newRow("expense notes, kind null")
        << R"({"category": "other_expense", "notes": "carburant", "ref_type": null})"_ba << u"carburant"_s;
    // An empty kind is not an absent one: it stops the use of the notes that the two rows above
    // allow.
    QTest::newRow("expense notes, empty kind")
        << R"({"category": "other_expense", "notes": "carburant", "ref_type": ""})"_ba << u"—"_s;
    QTest::newRow("income notes without kind") << R"({"category": "other_income", "notes": "don"})"_ba << u"—"_s;
    QTest::newRow("nothing") << R"({"category": "sale"})"_ba << u"—"_s;
}

void TestFormatting::descriptionFor()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, expected);

    const Transaction transaction = Transaction::fromJson(Json::parse(json.toStdString()));
    QCOMPARE(::descriptionFor(transaction), expected);
}

// The per-record holders give this record while they load.
void TestFormatting::descriptionOfTheEmptyTransaction()
{
    QCOMPARE(::descriptionFor(Transaction {}), u"—"_s);
    QCOMPARE(::categoryLabel(Transaction {}.category), u"Transaction"_s);
}

// A QCoreApplication is enough, since the functions tested here return plain text and draw
// nothing.
QTEST_GUILESS_MAIN(TestFormatting)
#include "tst_formatting.moc"
