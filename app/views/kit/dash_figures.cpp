/*
 * Turns the payment dates of transactions into dashboard figures: month totals, latest payments, a
 * greeting and a status. There are two routes to the same numbers. The free functions parse the
 * dates anew on each call, while DashDates reads them once through FastReader and keeps month
 * numbers and list positions. The two must agree, so a change to a date, sum or ordering rule in
 * one has to be made in the other.
 */
#include "app/views/kit/dash_figures.h"

#include "app/models/payment.h"
#include "app/views/kit/server_date.h"
#include "app/views/kit/value_texts.h"
#include "platform/ui/theme.h"

#include <algorithm>

using namespace Qt::StringLiterals;

DashClock DashClock::system()
{
    // The zone is read once, here, while the time is read anew at each call of now.
    return {[] { return QDateTime::currentDateTime(); }, QTimeZone::systemTimeZone()};
}

QDateTime DashClock::localNow() const
{
    // The instant stays the same; only its calendar changes. monthTotal later takes its zone from
    // this result.
    return now().toTimeZone(zone);
}

namespace dash {

QString greeting(const QTime &localTime)
{
    // Only the hour counts, so 11:59 is still morning. An invalid time has hour -1 and gets the
    // morning greeting too.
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
    const std::optional<ServerDate> read = readServerDate(*text);
    if (!read)
        return std::nullopt;
    // The result is in UTC here and in the given zone below. Comparing two results works across
    // both, but a caller must convert to its zone before reading a day or an hour.
    if (read->zoned())
        return QDateTime::fromMSecsSinceEpoch(read->instant(), QTimeZone::utc());
    const QDateTime local(read->day, read->time(), zone);
    if (!local.isValid())
        return std::nullopt;
    return local;
}

double monthTotal(const QList<Transaction> &transactions, const QString &direction, const QDateTime &localNow)
{
    // The zone comes from localNow itself, so the caller must pass a time already converted to the
    // intended zone.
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
            // The year is compared as well, or March 2024 would count in March 2025.
            if (localDay.year() == today.year() && localDay.month() == today.month())
                total += payment.amount;
        }
    }
    return total;
}

// Payments whose date does not read are passed over, so one bad date does not hide the others.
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
        // Points into the caller's list, so that sorting moves small records and at most three
        // transactions are copied at the end.
        const Transaction *transaction;
    };
    std::vector<Dated> dated;
    dated.reserve(std::size_t(transactions.size()));
    for (const Transaction &transaction : transactions)
        dated.push_back({latestPaymentDate(transaction, zone), &transaction});
    // Two undated entries compare as equal, and the stable sort then keeps their list order.
    // Latest dates of none, 5 March, 8 March and none give positions 2, 1, 0.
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

/**
 * Reads payment dates as parseDate does, without a QDateTime for each: the zone's offset is looked up once per
 * day, for the days on which it does not change. A date written without a zone on a day whose offset changes is
 * read by parseDate itself, so that every result is parseDate's.
 */
class FastReader
{
public:
    explicit FastReader(const QTimeZone &zone) : _offsets(zone) { }

    /** A date as parseDate reads it: its instant as milliseconds since the epoch and its local date in the zone,
        as QDateTime::toTimeZone gives it. */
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
        const std::optional<ServerDate> date = readServerDate(*text);
        if (!date)
            return std::nullopt;
        if (date->zoned())
            return at(date->instant());
        // With one offset all day, local time becomes UTC by subtraction: 09:07 at an offset of
        // 3600 seconds loses 3,600,000 ms and becomes 08:07 UTC.
        if (const std::optional<int> offset = _offsets.steadyOnLocalDay(date->day))
            return at(date->fieldsAsUtc() - *offset * qint64(1000));
        const std::optional<QDateTime> local = parseDate(text, _offsets.zone());
        if (!local)
            return std::nullopt;
        return Read {local->toMSecsSinceEpoch(), local->toTimeZone(_offsets.zone()).date()};
    }

private:
    /** The instant with its local date in the zone, as QDateTime::toTimeZone gives it. */
    Read at(qint64 instant)
    {
        using serverdate::epochDay;
        // The offset is added before the day is taken, because it can move the date: 23:30 UTC at
        // one hour ahead is 00:30 on the next local day.
        if (const std::optional<int> offset = _offsets.steadyOnUtcDay(epochDay(instant)))
            return {instant, serverdate::dateOfEpochDay(epochDay(instant + *offset * qint64(1000)))};
        return {instant, QDateTime::fromMSecsSinceEpoch(instant, QTimeZone::utc()).toTimeZone(_offsets.zone()).date()};
    }

    ZoneOffsets _offsets;
};

} // namespace

DashDates::DashDates(const QList<Transaction> &transactions, const QTimeZone &zone)
{
    // One reader serves the whole list, so payments on the same day share the offset lookup.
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
        // A transaction of neither direction gets 0: it still competes for the latest three, but
        // its payments enter no total.
        const signed char direction
            = transaction.direction == u"credit" ? credit : (transaction.direction == u"debit" ? debit : 0);
        std::optional<qint64> latest;
        if (transaction.payments) {
            for (const Payment &payment : *transaction.payments) {
                const std::optional<FastReader::Read> date = reader.read(payment.paymentDate);
                if (!date)
                    continue;
                // This must come before the direction test below, or transactions of other
                // directions would lose their latest date.
                if (!latest || date->instant > *latest)
                    latest = date->instant;
                if (direction == 0)
                    continue;
                const QDate day = date->localDay;
                // Year and month become one number that runs on across years: December 2024 is
                // 24299, January 2025 is 24300 and March 2025 is 24302.
                if (day.isValid())
                    _payments.push_back({direction, day.year() * 12 + day.month() - 1, payment.amount});
            }
        }
        // Undated transactions are added too, so they can fill the three places when too few are
        // dated.
        dated.push_back({latest, i});
    }
    // The order lastTransactions sorts stably in: the latest payment first, the undated last, then the list's.
    const auto before = [](const Dated &a, const Dated &b) {
        if (a.latest.has_value() != b.latest.has_value())
            return a.latest.has_value();
        if (a.latest && *a.latest != *b.latest)
            return *a.latest > *b.latest;
        // partial_sort does not keep equal elements in order, so the position breaks ties and
        // gives the result of the stable sort.
        return a.index < b.index;
    };
    // With fewer than three transactions, a fixed 3 would run past the end of the vector.
    const std::size_t kept = std::min<std::size_t>(3, dated.size());
    std::partial_sort(dated.begin(), dated.begin() + std::ptrdiff_t(kept), dated.end(), before);
    // These are positions in the list passed in, which is not kept; they mean nothing for a list
    // that has since changed.
    for (std::size_t i = 0; i < kept; ++i)
        _latest.append(dated[i].index);
}

double DashDates::total(signed char direction, const QDate &localToday) const
{
    // The same formula as in the constructor; the two must change together. The payments lie in
    // list order, so the floating-point sum adds up exactly as in monthTotal.
    const int month = localToday.year() * 12 + localToday.month() - 1;
    double total = 0;
    for (const MonthPayment &payment : _payments)
        if (payment.direction == direction && payment.month == month)
            total += payment.amount;
    return total;
}

PaymentStatus paymentStatus(const Transaction &transaction)
{
    switch (paidShare(transaction)) {
    case PaidShare::Nothing:
        return {u"Impayée"_s, ui::color::red, u"warning"_s};
    case PaidShare::All:
        return {u"Payée"_s, ui::color::green, u"check_circle"_s};
    case PaidShare::Part:
        // Leaves the switch for the final return, which gives the partial status.
        break;
    }
    return {u"Partiellement payée"_s, ui::color::amber, u"timelapse"_s};
}

QString formatPaymentDate(const QDateTime &date, const QTimeZone &zone)
{
    // Converting first matters because parseDate returns zoned dates in UTC: 08:07 UTC reads 09:07
    // one hour ahead. The pattern has no year, so the same day in two years looks alike.
    return date.toTimeZone(zone).toString(u"dd/MM HH:mm"_s);
}

} // namespace dash
