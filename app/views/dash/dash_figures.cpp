#include "app/views/dash/dash_figures.h"

#include "app/models/payment.h"
#include "app/views/constants/constants.h"
#include "platform/ui/theme.h"

#include <QRegularExpression>

#include <QHash>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

DashClock DashClock::system()
{
    return {[] { return QDateTime::currentDateTime(); }, QTimeZone::systemTimeZone()};
}

QDateTime DashClock::localNow() const
{
    return now().toTimeZone(zone);
}

namespace dash {

QString greeting(const QTime &localTime)
{
    const int hour = localTime.hour();
    if (hour < 12)
        return u"Bonjour 👋"_s;
    if (hour < 18)
        return u"Bon après-midi 👋"_s;
    return u"Bonsoir 👋"_s;
}

std::optional<QDateTime> parseDate(const std::optional<QString> &text, const QTimeZone &zone)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        uR"(([0-9]{4})-([0-9]{2})-([0-9]{2}))" // 1-3: year, month, day
        uR"((?:[T ]([0-9]{2}):([0-9]{2}))" // 4-5: hours, minutes
        uR"((?::([0-9]{2})(?:[.,]([0-9]+))?)?)" // 6-7: seconds, fraction
        uR"((?:(Z)|([+-])([0-9]{2})(?::?([0-9]{2}))?)?)?)"_s)); // 8: Z; 9-11: sign, hours, minutes
    const QRegularExpressionMatch match = pattern.match(*text);
    if (!match.hasMatch())
        return std::nullopt;
    const auto number = [&match](int group) {
        return match.capturedView(group).toInt();
    };

    const QDate day(number(1), number(2), number(3));
    if (!day.isValid())
        return std::nullopt;
    QTime time(0, 0);
    if (match.hasCaptured(4)) {
        const int milliseconds = match.hasCaptured(7) ? match.captured(7).left(3).leftJustified(3, u'0').toInt() : 0;
        time = QTime(number(4), number(5), match.hasCaptured(6) ? number(6) : 0, milliseconds);
        if (!time.isValid())
            return std::nullopt;
    }
    if (match.hasCaptured(8))
        return QDateTime(day, time, QTimeZone::utc());
    if (match.hasCaptured(9)) {
        const int minutes = number(10) * 60 + (match.hasCaptured(11) ? number(11) : 0);
        const int sign = match.capturedView(9) == u"-" ? -1 : 1;
        return QDateTime(day, time, QTimeZone(sign * minutes * 60));
    }
    const QDateTime local(day, time, zone);
    if (!local.isValid())
        return std::nullopt;
    return local;
}

double monthTotal(const QList<Transaction> &transactions, const QString &direction, const QDateTime &localNow)
{
    const QTimeZone zone = localNow.timeZone();
    const QDate today = localNow.date();
    double total = 0;
    for (const Transaction &transaction : transactions) {
        if (transaction.direction != direction || !transaction.payments)
            continue;
        for (const Payment &payment : *transaction.payments) {
            const std::optional<QDateTime> date = parseDate(payment.paymentDate, zone);
            if (!date)
                continue;
            const QDate localDay = date->toTimeZone(zone).date();
            if (localDay.year() == today.year() && localDay.month() == today.month())
                total += payment.amount;
        }
    }
    return total;
}

std::optional<QDateTime> latestPaymentDate(const Transaction &transaction, const QTimeZone &zone)
{
    std::optional<QDateTime> latest;
    if (!transaction.payments)
        return latest;
    for (const Payment &payment : *transaction.payments) {
        const std::optional<QDateTime> date = parseDate(payment.paymentDate, zone);
        if (date && (!latest || *date > *latest))
            latest = date;
    }
    return latest;
}

QList<Transaction> lastTransactions(const QList<Transaction> &transactions, const QTimeZone &zone)
{
    struct Dated
    {
        std::optional<QDateTime> latest;
        const Transaction *transaction;
    };
    std::vector<Dated> dated;
    dated.reserve(std::size_t(transactions.size()));
    for (const Transaction &transaction : transactions)
        dated.push_back({latestPaymentDate(transaction, zone), &transaction});
    std::stable_sort(dated.begin(), dated.end(), [](const Dated &a, const Dated &b) {
        if (!a.latest || !b.latest)
            return a.latest.has_value() && !b.latest.has_value();
        return *a.latest > *b.latest;
    });
    QList<Transaction> latest;
    for (std::size_t i = 0; i < dated.size() && i < 3; ++i)
        latest.append(*dated[i].transaction);
    return latest;
}

namespace {

constexpr qint64 msPerDay = 86400000;
// The Julian day of 1 January 1970.
constexpr qint64 epochJulianDay = 2440588;
// How a date-time that is not valid (one with an offset no zone has) stands among instants: before all of them,
// as QDateTime compares it.
constexpr qint64 invalidInstant = std::numeric_limits<qint64>::min();

qint64 floorDay(qint64 milliseconds)
{
    return milliseconds >= 0 ? milliseconds / msPerDay : (milliseconds - msPerDay + 1) / msPerDay;
}

/**
 * Reads payment dates as parseDate does, without a regular expression and without a QDateTime for each: the
 * zone's offset is looked up once per day, for the days on which it does not change. A text of another shape
 * than the usual ones (an offset beyond 14 hours, a day near a change of the zone's offset) is read by parseDate
 * itself, so that every result is parseDate's.
 */
class FastReader
{
public:
    explicit FastReader(const QTimeZone &zone) : _zone(zone), _usable(zone.isValid()) { }

    /** A date as parseDate reads it: its instant as milliseconds since the epoch (invalidInstant for a date-time
        that is not valid) and its local date in the zone, as QDateTime::toTimeZone gives it. */
    struct Read
    {
        qint64 instant;
        QDate localDay;
    };

    /** None where parseDate gives none. */
    std::optional<Read> read(const std::optional<QString> &text)
    {
        if (!text || text->isEmpty())
            return std::nullopt;
        const QStringView view(*text);
        bool unusual = false;
        const std::optional<qint64> usual = readUsual(view, unusual);
        if (!unusual) {
            if (!usual)
                return std::nullopt;
            return Read {*usual, localDate(*usual)};
        }
        const std::optional<QDateTime> date = parseDate(text, _zone);
        if (!date)
            return std::nullopt;
        return Read {date->isValid() ? date->toMSecsSinceEpoch() : invalidInstant, date->toTimeZone(_zone).date()};
    }

private:
    /** The local date of an instant in the zone, as QDateTime::toTimeZone gives it. */
    QDate localDate(qint64 instant)
    {
        const qint64 utcDay = floorDay(instant);
        if (const std::optional<int> offset = steadyOffset(utcDay))
            return QDate::fromJulianDay(floorDay(instant + *offset * qint64(1000)) + epochJulianDay);
        return QDateTime::fromMSecsSinceEpoch(instant, QTimeZone::utc()).toTimeZone(_zone).date();
    }

    static bool digits(QStringView text, qsizetype at, qsizetype count, int &value)
    {
        if (at + count > text.size())
            return false;
        value = 0;
        for (qsizetype i = at; i < at + count; ++i) {
            const char16_t c = text[i].unicode();
            if (c < u'0' || c > u'9')
                return false;
            value = value * 10 + (c - u'0');
        }
        return true;
    }

    /** The text read as parseDate's pattern reads it; `unusual` set where parseDate itself must read it. */
    std::optional<qint64> readUsual(QStringView text, bool &unusual)
    {
        int year, month, day;
        if (text.size() < 10 || !digits(text, 0, 4, year) || text[4] != u'-' || !digits(text, 5, 2, month)
            || text[7] != u'-' || !digits(text, 8, 2, day))
            return std::nullopt;
        const QDate date(year, month, day);
        int hour = 0, minute = 0, second = 0, millisecond = 0;
        bool utc = false;
        std::optional<int> offsetMinutes;
        qsizetype at = 10;
        if (at < text.size()) {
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
                    int scale = 100;
                    while (at < text.size() && text[at].unicode() >= u'0' && text[at].unicode() <= u'9') {
                        millisecond += scale * (text[at].unicode() - u'0');
                        scale /= 10;
                        ++at;
                    }
                    if (at == first)
                        return std::nullopt;
                }
            }
            if (at < text.size() && text[at] == u'Z') {
                utc = true;
                ++at;
            } else if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) {
                const int sign = text[at] == u'-' ? -1 : 1;
                int hours, minutes = 0;
                if (!digits(text, at + 1, 2, hours))
                    return std::nullopt;
                at += 3;
                if (at < text.size()) {
                    if (text[at] == u':')
                        ++at;
                    if (!digits(text, at, 2, minutes))
                        return std::nullopt;
                    at += 2;
                }
                offsetMinutes = sign * (hours * 60 + minutes);
            }
            if (at != text.size())
                return std::nullopt;
        }
        if (!date.isValid())
            return std::nullopt;
        const QTime time(hour, minute, second, millisecond);
        if (!time.isValid())
            return std::nullopt;
        const qint64 fieldsAsUtc = (date.toJulianDay() - epochJulianDay) * msPerDay + time.msecsSinceStartOfDay();
        if (utc)
            return fieldsAsUtc;
        if (offsetMinutes) {
            // Offsets that no zone has make a date-time that is not valid: parseDate decides those.
            if (*offsetMinutes <= -14 * 60 || *offsetMinutes >= 14 * 60) {
                unusual = true;
                return std::nullopt;
            }
            return fieldsAsUtc - *offsetMinutes * qint64(60000);
        }
        // A local date and time: read here only on a day whose offset holds from well before to well after it.
        const qint64 localDay = date.toJulianDay() - epochJulianDay;
        const std::optional<int> offset = _usable ? steadyAround(localDay) : std::nullopt;
        if (!offset) {
            unusual = true;
            return std::nullopt;
        }
        return fieldsAsUtc - *offset * qint64(1000);
    }

    /** The zone's offset in seconds over the whole UTC day, when it does not change in it. */
    std::optional<int> steadyOffset(qint64 utcDay) { return steady(utcDay, 0, 1, _utcDays); }
    /** The zone's offset in seconds from the day before to the day after, when it does not change in them: every
        local time of the day then has it. */
    std::optional<int> steadyAround(qint64 day) { return steady(day, -1, 2, _localDays); }

    std::optional<int> steady(qint64 day, int fromDays, int toDays, QHash<qint64, int> &cache)
    {
        if (!_usable)
            return std::nullopt;
        auto found = cache.constFind(day);
        if (found == cache.constEnd()) {
            const QDateTime from = QDateTime::fromMSecsSinceEpoch((day + fromDays) * msPerDay, QTimeZone::utc());
            const qint64 to = (day + toDays) * msPerDay;
            int offset = _zone.offsetFromUtc(from);
            if (_zone.hasTransitions()) {
                const QTimeZone::OffsetData next = _zone.nextTransition(from);
                if (next.atUtc.isValid() && next.atUtc.toMSecsSinceEpoch() <= to)
                    offset = unsteady;
            }
            found = cache.insert(day, offset);
        }
        if (*found == unsteady)
            return std::nullopt;
        return *found;
    }

    static constexpr int unsteady = std::numeric_limits<int>::min();
    QTimeZone _zone;
    bool _usable;
    QHash<qint64, int> _utcDays;
    QHash<qint64, int> _localDays;
};

} // namespace

DashDates::DashDates(const QList<Transaction> &transactions, const QTimeZone &zone)
{
    FastReader reader(zone);
    struct Dated
    {
        std::optional<qint64> latest;
        int index;
    };
    std::vector<Dated> dated;
    dated.reserve(std::size_t(transactions.size()));
    for (int i = 0; i < int(transactions.size()); ++i) {
        const Transaction &transaction = transactions[i];
        const signed char direction
            = transaction.direction == u"credit" ? credit : (transaction.direction == u"debit" ? debit : 0);
        std::optional<qint64> latest;
        if (transaction.payments) {
            for (const Payment &payment : *transaction.payments) {
                const std::optional<FastReader::Read> date = reader.read(payment.paymentDate);
                if (!date)
                    continue;
                if (!latest || date->instant > *latest)
                    latest = date->instant;
                if (direction == 0)
                    continue;
                const QDate day = date->localDay;
                if (day.isValid())
                    _payments.push_back({direction, day.year() * 12 + day.month() - 1, payment.amount});
            }
        }
        dated.push_back({latest, i});
    }
    // The order lastTransactions sorts stably in: the latest payment first, the undated last, then the list's.
    const auto before = [](const Dated &a, const Dated &b) {
        if (a.latest.has_value() != b.latest.has_value())
            return a.latest.has_value();
        if (a.latest && *a.latest != *b.latest)
            return *a.latest > *b.latest;
        return a.index < b.index;
    };
    const std::size_t kept = std::min<std::size_t>(3, dated.size());
    std::partial_sort(dated.begin(), dated.begin() + std::ptrdiff_t(kept), dated.end(), before);
    for (std::size_t i = 0; i < kept; ++i)
        _latest.append(dated[i].index);
}

double DashDates::total(signed char direction, const QDate &localToday) const
{
    const int month = localToday.year() * 12 + localToday.month() - 1;
    double total = 0;
    for (const MonthPayment &payment : _payments)
        if (payment.direction == direction && payment.month == month)
            total += payment.amount;
    return total;
}

PaymentStatus paymentStatus(const Transaction &transaction)
{
    const double amount = transaction.amount.value_or(0);
    const double paid = transaction.paidAmount.value_or(0);
    if (amount <= 0 || paid <= 0)
        return {u"Impayée"_s, ui::color::red, u"warning"_s};
    if (paid >= amount)
        return {u"Payée"_s, ui::color::green, u"check_circle"_s};
    return {u"Partiellement payée"_s, ui::color::amber, u"timelapse"_s};
}

QString formatPaymentDate(const QDateTime &date, const QTimeZone &zone)
{
    return date.toTimeZone(zone).toString(u"dd/MM HH:mm"_s);
}

QString formatMoney(double amount)
{
    return wholeFrancText(amount);
}

} // namespace dash
