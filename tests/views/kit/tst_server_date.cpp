// The one reader of server dates, on one table of every shape a text may have: what it reads (the day, the time and
// the zone as written) and what it refuses. Every screen that reads dates goes through it, so each row is also read
// by the shown date (formatDate, the calendar day), the dashboard and the finances, which must agree on whether
// the text is a date at all and, for a zoned one, on its instant. Guards against the readers drifting apart again
// (an offset whose hours are out of range taken by one as a date, refused by another).

#include "app/views/kit/dash_figures.h"
#include "app/views/kit/finance_figures.h"
#include "app/views/kit/server_date.h"
#include "app/views/kit/value_texts.h"
#include "support/ui_testing.h"

#include <QTest>

#include <algorithm>
#include <ctime>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

/** The zone of the dashboard and finance readers here: one hour ahead of UTC all year. */
const QTimeZone plusOne(3600);

/** "No zone" in the table's offset column. */
constexpr int noZone = std::numeric_limits<int>::min();

} // namespace

class TestServerDate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // formatDate reads a date and time without a zone in the machine's zone: UTC here, as written.
        qputenv("TZ", "UTC0");
        tzset();
    }
    void init() { uitesting::failOnAnyWarning(); }

    void readsOneShapeOfDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<int>("offset");
        const QDate march7(2025, 3, 7);
        const auto date
            = [&](const char *name, const QString &text, QDate day, QTime time = QTime(), int offset = noZone) {
                  QTest::newRow(name) << text << true << day << time << offset;
              };
        const auto refused = [](const char *name, const QString &text) {
            QTest::newRow(name) << text << false << QDate() << QTime() << noZone;
        };
        date("date alone", u"2025-03-07"_s, march7);
        date("29 February of a leap year", u"2024-02-29"_s, QDate(2024, 2, 29));
        date("T, minutes", u"2025-03-07T14:05"_s, march7, QTime(14, 5));
        date("blank, seconds", u"2025-03-07 14:05:09"_s, march7, QTime(14, 5, 9));
        date("fraction cut to milliseconds", u"2025-03-07T14:05:09.123999"_s, march7, QTime(14, 5, 9, 123));
        date("fraction after a comma", u"2025-03-07T14:05:09,5"_s, march7, QTime(14, 5, 9, 500));
        date("last instant of the day, Z", u"2025-03-07T23:59:59.9999Z"_s, march7, QTime(23, 59, 59, 999), 0);
        date("offset after the minutes", u"2025-03-07T14:05+02:00"_s, march7, QTime(14, 5), 7200);
        date("offset without colon", u"2025-03-07T14:05:09+0530"_s, march7, QTime(14, 5, 9), 19800);
        date("offset hours alone", u"2025-03-07T14:05:09-03"_s, march7, QTime(14, 5, 9), -10800);
        date("offset at its largest", u"2025-03-07T14:05:09+23:59"_s, march7, QTime(14, 5, 9), 86340);
        date("offset beyond any zone's, in range", u"2025-03-07T14:05:09+15:00"_s, march7, QTime(14, 5, 9), 54000);
        date("negative zero offset", u"2025-03-07T14:05:09-00:00"_s, march7, QTime(14, 5, 9), 0);

        refused("not a date", u"hier"_s);
        refused("no such day", u"2025-02-29"_s);
        refused("no such month", u"2025-13-01"_s);
        refused("year 0", u"0000-01-01"_s);
        refused("month on one digit", u"2025-3-07"_s);
        refused("full-width digits", u"２０２５-03-07"_s);
        refused("leading blank", u" 2025-03-07"_s);
        refused("T alone", u"2025-03-07T"_s);
        refused("small t", u"2025-03-07t14:05"_s);
        refused("hours alone", u"2025-03-07T14"_s);
        refused("minutes on one digit", u"2025-03-07T14:5"_s);
        refused("colon without seconds", u"2025-03-07T14:05:"_s);
        refused("seconds on one digit", u"2025-03-07T14:05:5"_s);
        refused("point without fraction", u"2025-03-07T14:05:09."_s);
        refused("hour 24", u"2025-03-07T24:00:00"_s);
        refused("minute 60", u"2025-03-07T23:60"_s);
        refused("second 60", u"2025-03-07T23:59:60"_s);
        refused("zone without a time", u"2025-03-07Z"_s);
        refused("offset hours beyond range", u"2025-03-07T14:05:09+24:00"_s);
        refused("offset far beyond range", u"2025-03-07T14:05:09-99:99"_s);
        refused("offset minutes beyond range", u"2025-03-07T14:05:09+02:60"_s);
        refused("offset with a colon alone", u"2025-03-07T14:05:09+01:"_s);
        refused("offset, then Z", u"2025-03-07T14:05:09+01Z"_s);
        refused("offset on one digit", u"2025-03-07T14:05:09+1"_s);
        refused("offset on three digits", u"2025-03-07T14:05:09+020"_s);
        refused("zone by name", u"2025-03-07T14:05:09 UTC"_s);
        refused("trailing blank", u"2025-03-07T14:05:09Z "_s);
    }
    void readsOneShapeOfDate()
    {
        QFETCH(QString, text);
        QFETCH(bool, reads);
        QFETCH(QDate, day);
        QFETCH(QTime, time);
        QFETCH(int, offset);

        const std::optional<ServerDate> read = readServerDate(text);
        QCOMPARE(read.has_value(), reads);
        if (read) {
            QCOMPARE(read->day, day);
            QCOMPARE(read->hasTime, time.isValid());
            QCOMPARE(read->time(), time.isValid() ? time : QTime(0, 0));
            QCOMPARE(read->offsetSeconds.value_or(noZone), offset);
        }

        // Every reader takes the text as a date, or none does.
        QCOMPARE(formatDate(text) != text, reads);
        QCOMPARE(serverCalendarDay(text).has_value(), reads);
        const std::optional<QDateTime> dashRead = dash::parseDate(text, plusOne);
        const std::optional<FinanceStamp> financeRead = finance::readStamp(text, plusOne);
        QCOMPARE(dashRead.has_value(), reads);
        QCOMPARE(financeRead.has_value(), reads);
        if (!reads)
            return;

        // The same instant for both: the written fields less the offset, or less the zone's hour without one.
        const qint64 fields = QDateTime(day, time.isValid() ? time : QTime(0, 0), QTimeZone::utc()).toMSecsSinceEpoch();
        const qint64 instant = fields - qint64(offset == noZone ? 3600 : offset) * 1000;
        QVERIFY(dashRead->isValid());
        QCOMPARE(dashRead->toMSecsSinceEpoch(), instant);
        QCOMPARE(financeRead->instant, instant);
    }

    void zoneOffsetsAnswerAsTheZoneDoesInAnyOrder_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::newRow("two changes a year") << QByteArray("Europe/Paris");
        QTest::newRow("changes, west of UTC") << QByteArray("America/New_York");
        QTest::newRow("none") << QByteArray("Africa/Dakar");
        QTest::newRow("UTC") << QByteArray("UTC");
    }

    void zoneOffsetsAnswerAsTheZoneDoesInAnyOrder()
    {
        QFETCH(QByteArray, zone);
        const QTimeZone timeZone(zone);
        if (!timeZone.isValid())
            QSKIP("the machine has no such zone");
        // The zone itself, asked for every day: its offset at the start of the stretch, and none when it changes
        // before the stretch's end (a change at the very end included).
        const auto expected = [&](qint64 from, qint64 to) -> std::optional<int> {
            const QDateTime start = QDateTime::fromMSecsSinceEpoch(from, QTimeZone::utc());
            const QTimeZone::OffsetData next = timeZone.nextTransition(start);
            if (timeZone.hasTransitions() && next.atUtc.isValid() && next.atUtc.toMSecsSinceEpoch() <= to)
                return std::nullopt;
            return timeZone.offsetFromUtc(start);
        };
        const qint64 first = QDate(2019, 1, 1).toJulianDay() - QDate(1970, 1, 1).toJulianDay();
        std::vector<qint64> days(3 * 366);
        std::iota(days.begin(), days.end(), first);
        std::vector<qint64> backwards(days.rbegin(), days.rend());
        std::vector<qint64> shuffled = days;
        std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
        const qint64 day = serverdate::msecsPerDay;
        for (const std::vector<qint64> *order : {&backwards, &days, &shuffled}) {
            ZoneOffsets offsets(timeZone);
            for (const qint64 each : *order) {
                QCOMPARE(offsets.steadyOnUtcDay(each), expected(each * day, (each + 1) * day));
                const QDate local = serverdate::dateOfEpochDay(each);
                QCOMPARE(offsets.steadyOnLocalDay(local), expected((each - 1) * day, (each + 2) * day));
                for (const qint64 at : {each * day, each * day + day / 2 + 1})
                    QCOMPARE(offsets.offsetAt(at),
                        timeZone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(at, QTimeZone::utc())));
            }
        }
        // Around each change, to the millisecond.
        ZoneOffsets offsets(timeZone);
        const QDateTime from(QDate(2019, 1, 1), QTime(0, 0), QTimeZone::utc());
        for (const QTimeZone::OffsetData &change : timeZone.transitions(from, from.addYears(3))) {
            const qint64 at = change.atUtc.toMSecsSinceEpoch();
            for (const qint64 instant : {at + 1, at - 1, at})
                QCOMPARE(offsets.offsetAt(instant),
                    timeZone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(instant, QTimeZone::utc())));
        }
    }
};

QTEST_GUILESS_MAIN(TestServerDate)
#include "tst_server_date.moc"
