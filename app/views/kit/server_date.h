#pragma once
// The one reader of the dates the server writes, and the offsets of a time zone looked up once per day for the
// screens that read the dates of long lists. What a date then means (a UTC day, an instant in the user's zone, the
// fields as written) is each screen's: formatDate, the dashboard's and the finances' figures.

#include <QDate>
#include <QDateTime>
#include <QStringView>
#include <QTime>
#include <QTimeZone>

#include <optional>
#include <vector>

/**
 * A server date as written: an ISO 8601 date ("2025-03-07"), optionally followed by a time after "T" or a blank
 * ("14:05"; seconds, then a fraction of them after "." or ",", optional) and, after a time only, a zone: "Z" or an
 * offset ("+02:00", "+0200", "+02"). The day must be one of the calendar, the time one of a day (00:00:00 to
 * 23:59:59), the offset's hours at most 23 and its minutes at most 59.
 */
struct ServerDate
{
    QDate day;
    /** The time written, in milliseconds from the day's start (a fraction finer than a millisecond is cut, not
        rounded, so that it never moves the day); 0 for a date alone. */
    int msecsOfDay = 0;
    bool hasTime = false;
    /** The offset east of UTC written, in seconds ("Z" is 0); none without a zone. */
    std::optional<int> offsetSeconds;

    bool zoned() const { return offsetSeconds.has_value(); }
    QTime time() const { return QTime::fromMSecsSinceStartOfDay(msecsOfDay); }
    /** The day and time written as milliseconds since the epoch, as though they were UTC's. */
    qint64 fieldsAsUtc() const;
    /** The instant of a date written with a zone, in milliseconds since the epoch. */
    qint64 instant() const { return fieldsAsUtc() - qint64(offsetSeconds.value_or(0)) * 1000; }
};

/** The text read as a server date; none for a text of another shape, or a day, a time or an offset out of range. */
std::optional<ServerDate> readServerDate(QStringView text);

namespace serverdate {

inline constexpr qint64 msecsPerDay = 86400000;

/** The day since the epoch in which the instant (milliseconds since the epoch) falls, counted down before it. */
constexpr qint64 epochDay(qint64 msecs)
{
    return msecs >= 0 ? msecs / msecsPerDay : (msecs - msecsPerDay + 1) / msecsPerDay;
}

/** The calendar day of a day since the epoch. */
QDate dateOfEpochDay(qint64 day);

} // namespace serverdate

/**
 * The offsets of one time zone from UTC for the readers of the dates of a long list, which would otherwise ask the
 * zone for each date: the zone is asked once for each stretch of time between two of its transitions that a date
 * falls in. A day on which the offset changes is not answered: its dates are read through the zone itself.
 */
class ZoneOffsets
{
public:
    explicit ZoneOffsets(QTimeZone zone);

    const QTimeZone &zone() const { return _zone; }
    /** The offset in seconds over the whole UTC day (a day since the epoch) when it does not change in it; none
        otherwise, and for a zone that is not valid. */
    std::optional<int> steadyOnUtcDay(qint64 day) { return steady(day, 0, 1); }
    /** The offset in seconds that every local time of the calendar day has: none when the offset changes between
        the day before and the day after, and for a zone that is not valid. */
    std::optional<int> steadyOnLocalDay(const QDate &day);
    /** The offset in seconds at an instant (milliseconds since the epoch). */
    int offsetAt(qint64 instant);

private:
    /** A stretch of time in which the zone's offset does not change, [from, to) in milliseconds since the epoch:
        from its last transition at or before an instant to its first one after it. */
    struct Span
    {
        qint64 from;
        qint64 to;
        int offset;
    };

    /** Whether the offset stays the same from the start of day + fromDays to the start of day + toDays. */
    std::optional<int> steady(qint64 day, int fromDays, int toDays);
    const Span &spanAt(qint64 instant);

    QTimeZone _zone;
    bool _valid;
    /** The stretches asked about so far, in order of time; they never overlap. */
    std::vector<Span> _spans;
    std::size_t _lastFound = 0;
};
