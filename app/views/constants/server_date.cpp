/*
 * Reads server dates by walking the text by hand, and answers quickly which UTC offset a time zone
 * has. readServerDate keeps the fields as written, with the offset beside them, and converts
 * nothing. ZoneOffsets remembers for each day whether the offset stays constant around it, so that
 * the zone is asked again for single instants only near a transition. Days are counted from 1
 * January 1970 throughout.
 */
#include "app/views/constants/server_date.h"

#include <limits>

namespace {

// The Julian day of 1 January 1970.
constexpr qint64 epochJulianDay = 2440588;

// ASCII digits only, since `digits` gets the value by subtracting '0'.
bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

/** The `count` digits at `at`, none where the text is shorter or holds anything else there. */
bool digits(QStringView text, qsizetype at, qsizetype count, int &value)
{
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
    // Treats the written fields as if they were UTC and applies no offset: 2 January 1970 at 01:00
    // gives one day plus 3600000 ms.
    return (day.toJulianDay() - epochJulianDay) * serverdate::msecsPerDay + msecsOfDay;
}

std::optional<ServerDate> readServerDate(QStringView text)
{
    int year, month, dayOfMonth;
    // The size test comes first, so that text[4] and text[7] exist when they are read.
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
    if ((text[at] != u'T' && text[at] != u' ') || !digits(text, at + 1, 2, hour) || at + 3 >= text.size()
        || text[at + 3] != u':' || !digits(text, at + 4, 2, minute))
        return std::nullopt;
    // Past the separator and "hh:mm", six characters.
    at += 6;
    if (at < text.size() && text[at] == u':') {
        if (!digits(text, at + 1, 2, second))
            return std::nullopt;
        at += 3;
        if (at < text.size() && (text[at] == u'.' || text[at] == u',')) {
            ++at;
            const qsizetype first = at;
            // ".25" gives 200 + 50 = 250. After three digits the scale is 0, so further digits are
            // consumed without effect: the fraction is cut, not rounded.
            for (int scale = 100; at < text.size() && isDigit(text[at]); ++at, scale /= 10)
                millisecond += scale * (text[at].unicode() - u'0');
            if (at == first)
                return std::nullopt;
        }
    }
    // Without "Z" or a sign, offsetSeconds keeps its initial value.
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
        // "-03:30" gives -(3 * 3600 + 30 * 60) = -12600.
        read.offsetSeconds = sign * (hours * 3600 + minutes * 60);
    }
    // Characters left over make the whole text unreadable, as does a second of 60.
    if (at != text.size() || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    read.hasTime = true;
    read.msecsOfDay = ((hour * 60 + minute) * 60 + second) * 1000 + millisecond;
    return read;
}

QDate serverdate::dateOfEpochDay(qint64 day)
{
    return QDate::fromJulianDay(day + epochJulianDay);
}

namespace {

// Marks a cached day with a transition; no real offset comes near this value.
constexpr int unsteady = std::numeric_limits<int>::min();

} // namespace

// _valid is computed from _zone, not from the moved parameter, so _zone must stay declared first.
ZoneOffsets::ZoneOffsets(QTimeZone zone) : _zone(std::move(zone)), _valid(_zone.isValid()) { }

std::optional<int> ZoneOffsets::steadyOnLocalDay(const QDate &day)
{
    // From the UTC day before to the UTC day after, which hold every instant of the local day in any zone.
    return steady(day.toJulianDay() - epochJulianDay, -1, 2, _localDays);
}

int ZoneOffsets::offsetAt(qint64 instant)
{
    // The remembered answer for the whole UTC day serves first; the zone is asked about the exact
    // instant only when that day has none.
    if (const std::optional<int> offset = steadyOnUtcDay(serverdate::epochDay(instant)))
        return *offset;
    return _zone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(instant, QTimeZone::utc()));
}

// The offset that holds from the start of day + fromDays to the start of day + toDays, or none if
// a transition falls in between. With -1 and 2 the window is three UTC days. The cache is keyed by
// the day alone, so each cache must be used with one window only.
std::optional<int> ZoneOffsets::steady(qint64 day, int fromDays, int toDays, QHash<qint64, int> &cache)
{
    if (!_valid)
        return std::nullopt;
    auto found = cache.constFind(day);
    if (found == cache.constEnd()) {
        const QDateTime from
            = QDateTime::fromMSecsSinceEpoch((day + fromDays) * serverdate::msecsPerDay, QTimeZone::utc());
        const qint64 to = (day + toDays) * serverdate::msecsPerDay;
        int offset = _zone.offsetFromUtc(from);
        if (_zone.hasTransitions()) {
            const QTimeZone::OffsetData next = _zone.nextTransition(from);
            // The search starts after `from`, whose own offset is already taken. A transition
            // exactly at `to` also counts as unsteady, which merely costs the exact lookup.
            if (next.atUtc.isValid() && next.atUtc.toMSecsSinceEpoch() <= to)
                offset = unsteady;
        }
        found = cache.insert(day, offset);
    }
    if (*found == unsteady)
        return std::nullopt;
    return *found;
}
