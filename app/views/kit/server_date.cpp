/*
 * Turns a server's date text into fields checked against the calendar and the clock, and finds a
 * time zone's offsets without asking the zone again for a stretch it already knows. The reader
 * moves one position through the text from day to time to zone, and gives nothing as soon as a
 * part does not fit. The offset lookups meet in spanAt, which keeps the stretches between
 * transitions sorted by time and remembers the last one that matched. Since lookups change that
 * store, a ZoneOffsets shared between threads would need a lock.
 */
#include "app/views/kit/server_date.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace {

// The Julian day of 1 January 1970.
constexpr qint64 epochJulianDay = 2440588;

bool isDigit(QChar c)
{
    // ASCII digits only: QChar::isDigit also accepts those of other scripts, for which subtracting
    // u'0' would give a wrong value.
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

/** The `count` digits at `at`, none where the text is shorter or holds anything else there. */
bool digits(QStringView text, qsizetype at, qsizetype count, int &value)
{
    // Tested before any character is read, so callers may pass a position at or past the end and
    // simply get false.
    if (at + count > text.size())
        return false;
    value = 0;
    for (qsizetype i = at; i < at + count; ++i) {
        if (!isDigit(text[i]))
            return false;
        value = value * 10 + (text[i].unicode() - u'0');
    }
    return true;
}

} // namespace

qint64 ServerDate::fieldsAsUtc() const
{
    // 1970-01-02 at 01:00 gives 1 * 86400000 + 3600000 = 90000000; days before 1970 count
    // negative.
    return (day.toJulianDay() - epochJulianDay) * serverdate::msecsPerDay + msecsOfDay;
}

std::optional<ServerDate> readServerDate(QStringView text)
{
    int year, month, dayOfMonth;
    // The size test comes first because text[4] and text[7] are read without a check of their own.
    if (text.size() < 10 || !digits(text, 0, 4, year) || text[4] != u'-' || !digits(text, 5, 2, month)
        || text[7] != u'-' || !digits(text, 8, 2, dayOfMonth))
        return std::nullopt;
    ServerDate read;
    read.day = QDate(year, month, dayOfMonth);
    if (!read.day.isValid())
        return std::nullopt;
    qsizetype at = 10;
    if (at == text.size())
        return read;

    int hour, minute, second = 0, millisecond = 0;
    // The hour's digits may end the text, so the bound on at + 3 must be tested before the colon
    // is read there.
    if ((text[at] != u'T' && text[at] != u' ') || !digits(text, at + 1, 2, hour) || at + 3 >= text.size()
        || text[at + 3] != u':' || !digits(text, at + 4, 2, minute))
        return std::nullopt;
    at += 6;
    if (at < text.size() && text[at] == u':') {
        if (!digits(text, at + 1, 2, second))
            return std::nullopt;
        at += 3;
        if (at < text.size() && (text[at] == u'.' || text[at] == u',')) {
            ++at;
            const qsizetype first = at;
            // Each digit weighs a tenth of the one before: ".25" gives 200 + 50 = 250. From the
            // fourth digit on scale is 0, so further digits are passed over without adding
            // anything.
            for (int scale = 100; at < text.size() && isDigit(text[at]); ++at, scale /= 10)
                millisecond += scale * (text[at].unicode() - u'0');
            if (at == first)
                return std::nullopt;
        }
    }
    if (at < text.size() && text[at] == u'Z') {
        read.offsetSeconds = 0;
        ++at;
    } else if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) {
        const int sign = text[at] == u'-' ? -1 : 1;
        int hours, minutes = 0;
        if (!digits(text, at + 1, 2, hours))
            return std::nullopt;
        at += 3;
        if (at < text.size()) {
            // The minutes, with or without a colon before them; a colon alone is no offset.
            if (text[at] == u':')
                ++at;
            if (!digits(text, at, 2, minutes))
                return std::nullopt;
            at += 2;
        }
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        // "-03:30" gives -(3 * 3600 + 30 * 60) = -12600; the sign covers the minutes too.
        read.offsetSeconds = sign * (hours * 3600 + minutes * 60);
    }
    // Whatever is left after the zone refuses the whole text.
    if (at != text.size() || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    read.hasTime = true;
    // 14:05 gives 845 minutes, so 50700000; the largest value, 86399999, fits an int.
    read.msecsOfDay = ((hour * 60 + minute) * 60 + second) * 1000 + millisecond;
    return read;
}

QDate serverdate::dateOfEpochDay(qint64 day)
{
    return QDate::fromJulianDay(day + epochJulianDay);
}

// _valid asks _zone, not the moved-from parameter, and so relies on _zone being declared before
// it.
ZoneOffsets::ZoneOffsets(QTimeZone zone) : _zone(std::move(zone)), _valid(_zone.isValid()) { }

std::optional<int> ZoneOffsets::steadyOnLocalDay(const QDate &day)
{
    // From the UTC day before to the UTC day after, which hold every instant of the local day in any zone.
    return steady(day.toJulianDay() - epochJulianDay, -1, 2);
}

int ZoneOffsets::offsetAt(qint64 instant)
{
    if (!_valid)
        return _zone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(instant, QTimeZone::utc()));
    return spanAt(instant).offset;
}

std::optional<int> ZoneOffsets::steady(qint64 day, int fromDays, int toDays)
{
    if (!_valid)
        return std::nullopt;
    const qint64 to = (day + toDays) * serverdate::msecsPerDay;
    // The stretch found starts at or before the first instant asked about, so comparing its end is
    // enough.
    const Span &span = spanAt((day + fromDays) * serverdate::msecsPerDay);
    // A transition at the very end of the stretch asked about counts: its last instant has the new offset.
    if (span.to <= to)
        return std::nullopt;
    return span.offset;
}

const ZoneOffsets::Span &ZoneOffsets::spanAt(qint64 instant)
{
    const auto holds = [instant](const Span &span) {
        return span.from <= instant && instant < span.to;
    };
    // The size test also covers the first call, when nothing is stored yet.
    if (_lastFound < _spans.size() && holds(_spans[_lastFound]))
        return _spans[_lastFound];
    // Finds the first stretch that starts after the instant; as stretches never overlap, only the
    // one before it can hold the instant. If that fails, this is also where the new one belongs.
    auto at = std::upper_bound(
        _spans.begin(), _spans.end(), instant, [](qint64 value, const Span &span) { return value < span.from; });
    if (at != _spans.begin() && holds(*std::prev(at))) {
        _lastFound = std::size_t(std::prev(at) - _spans.begin());
        return _spans[_lastFound];
    }
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(instant, QTimeZone::utc());
    // The bounds stay open where the zone reports no transition, so a zone without any needs a
    // single stretch.
    Span span {std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), _zone.offsetFromUtc(when)};
    if (_zone.hasTransitions()) {
        const QTimeZone::OffsetData next = _zone.nextTransition(when);
        if (next.atUtc.isValid())
            span.to = next.atUtc.toMSecsSinceEpoch();
        // previousTransition looks strictly before the time given; the extra millisecond lets a
        // transition exactly at the instant start the stretch.
        const QTimeZone::OffsetData last = _zone.previousTransition(when.addMSecs(1));
        if (last.atUtc.isValid())
            span.from = last.atUtc.toMSecsSinceEpoch();
    }
    // Inserting here keeps the order that the search needs, but may move the elements: a reference
    // returned earlier must not be used after another lookup.
    const auto inserted = _spans.insert(at, span);
    _lastFound = std::size_t(inserted - _spans.begin());
    return *inserted;
}
