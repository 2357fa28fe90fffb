/*
 * Turns date texts into instants and calendar days of one zone, and adds up the payments that fall
 * in a period. StampReader does the parsing and remembers zone offsets, which makes reading a long
 * list cheap. FinanceDates runs it once over the transactions and keeps flat entries, payments and
 * a newest-first order, which summarize() tests against a period without reading a text again. The
 * other functions read single dates and word a transaction's payment state.
 */
#include "app/views/finance/finance_figures.h"

#include "app/models/payment.h"
#include "app/views/constants/constants.h"
#include "platform/ui/theme.h"

#include <QHash>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace finance {

namespace {

// Fits UTC milliseconds, or ones already shifted by an offset; a local day whose offset changes is
// shorter or longer than this.
constexpr qint64 msPerDay = 86400000;
// The Julian day of 1 January 1970.
constexpr qint64 epochJulianDay = 2440588;

} // namespace

/** Reads dates written without a zone in one zone; the zone's offsets are looked up once per calendar day (a day
    whose offset changes, a daylight-saving day, is read through QDateTime). */
class StampReader
{
public:
    // The remembered offsets hold for this zone alone, so another zone needs another reader.
    explicit StampReader(QTimeZone zone) : _zone(std::move(zone)) { }

    std::optional<FinanceStamp> read(const std::optional<QString> &text)
    {
        if (!text || text->isEmpty())
            return std::nullopt;
        const std::optional<Parts> parts = readParts(QStringView(*text));
        if (!parts)
            return std::nullopt;
        // For a text with a zone this day is UTC's, not the reader's zone's; readLocal() gives the
        // latter.
        return FinanceStamp {parts->instant, parts->day};
    }

    /** The date seen in the zone: one written with a zone is taken to the zone's day and time. */
    std::optional<LocalStamp> readLocal(const std::optional<QString> &text)
    {
        if (!text || text->isEmpty())
            return std::nullopt;
        const std::optional<Parts> parts = readParts(QStringView(*text));
        if (!parts)
            return std::nullopt;
        // Fields written without a zone are local already, so day and time are kept as written:
        // 14:30 gives minute 870.
        if (!parts->zoned)
            return LocalStamp {{parts->instant, parts->day}, int(parts->ownMilliseconds / 60000)};
        const qint64 local = parts->instant + zoneOffsetAt(parts->instant);
        // Rounds down, where plain division would round towards zero: a local value of -1 must
        // give day -1, the last day of 1969, and not day 0.
        const qint64 localDay = local >= 0 ? local / msPerDay : (local - msPerDay + 1) / msPerDay;
        // At an offset of one hour, 2024-03-01T23:30Z becomes 2 March and minute 30.
        return LocalStamp {{parts->instant, QDate::fromJulianDay(localDay + epochJulianDay)},
            int((local - localDay * msPerDay) / 60000)};
    }

private:
    /** A date as written: its instant, the day of its own fields and the time of day of those fields. */
    struct Parts
    {
        // Milliseconds since the start of 1970 in UTC, whatever zone the text was written in.
        qint64 instant = 0;
        QDate day;
        // Counted from the midnight of day. For a zoned text both are UTC's, after its offset is
        // taken off.
        qint64 ownMilliseconds = 0;
        bool zoned = false;
    };

    // Takes exactly count ASCII digits and fails when the text is too short, so callers may pass a
    // position near or past the end. After a failure value may hold a part of the number.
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

    // Takes a date, then optionally T or a blank with hours and minutes, then optional seconds
    // with a fraction, then an optional Z or offset. The text must be used up to its end, so
    // anything left over makes it no date.
    std::optional<Parts> readParts(QStringView text)
    {
        int year, month, day;
        // The length test comes before the separators are looked at, so a short text is refused
        // and not read past its end.
        if (!digits(text, 0, 4, year) || text.size() < 10 || text[4] != u'-' || !digits(text, 5, 2, month)
            || text[7] != u'-' || !digits(text, 8, 2, day))
            return std::nullopt;
        const QDate date(year, month, day);
        if (!date.isValid())
            return std::nullopt;
        int hour = 0, minute = 0, second = 0, millisecond = 0;
        qsizetype at = 10;
        bool zoned = false;
        int offsetSeconds = 0;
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
                    // The first three digits of the fraction count and the rest are dropped, as
                    // scale falls from 100 to 10, 1 and then 0: .5 gives 500 and .1239 gives 123.
                    int scale = 100;
                    while (at < text.size() && text[at].isDigit() && text[at].unicode() < 128) {
                        millisecond += scale * (text[at].unicode() - u'0');
                        scale /= 10;
                        ++at;
                    }
                    if (at == first)
                        return std::nullopt;
                }
            }
            if (at < text.size()) {
                if (text[at] == u'Z') {
                    zoned = true;
                    ++at;
                } else if (text[at] == u'+' || text[at] == u'-') {
                    const int sign = text[at] == u'-' ? -1 : 1;
                    int hours, minutes = 0;
                    if (!digits(text, at + 1, 2, hours))
                        return std::nullopt;
                    // The colon and the minutes are both optional: +05:30 and +0530 give 19800
                    // seconds, and +05 gives 18000.
                    at += 3;
                    if (at < text.size() && text[at] == u':')
                        ++at;
                    if (at < text.size()) {
                        if (!digits(text, at, 2, minutes))
                            return std::nullopt;
                        at += 2;
                    }
                    zoned = true;
                    offsetSeconds = sign * (hours * 3600 + minutes * 60);
                }
            }
            if (at != text.size() || hour > 23 || minute > 59 || second > 59)
                return std::nullopt;
        }
        // First reckons the written fields as if they were UTC; the offset is taken off below,
        // either the text's own or the zone's.
        const qint64 fieldsAsUtc = (date.toJulianDay() - epochJulianDay) * msPerDay
            + ((hour * 60 + minute) * 60 + second) * qint64(1000) + millisecond;
        const qint64 ownMilliseconds = ((hour * 60 + minute) * 60 + second) * qint64(1000) + millisecond;
        if (zoned) {
            const qint64 instant = fieldsAsUtc - offsetSeconds * qint64(1000);
            // The own fields of a zoned date are UTC's: the day of the instant.
            const qint64 utcDay = instant >= 0 ? instant / msPerDay : (instant - msPerDay + 1) / msPerDay;
            // 1970-01-02T01:00+02:00 is 90000000 as UTC, less 7200000 gives 82800000: 23:00 on 1
            // January, so the day moves back by one.
            return Parts {instant, QDate::fromJulianDay(utcDay + epochJulianDay), instant - utcDay * msPerDay, true};
        }
        // The written date stays the day, even where the instant falls on another day in UTC.
        return Parts {
            fieldsAsUtc - localOffset(date, QTime(hour, minute, second, millisecond)), date, ownMilliseconds, false};
    }

    /** The zone's offset from UTC at an instant, in milliseconds, looked up once per UTC day (a day whose offset
        changes is looked up at the instant). */
    qint64 zoneOffsetAt(qint64 instant)
    {
        const qint64 utcDay = instant >= 0 ? instant / msPerDay : (instant - msPerDay + 1) / msPerDay;
        auto found = _instantOffsets.constFind(utcDay);
        if (found == _instantOffsets.constEnd()) {
            // Compares the offsets at the first and last millisecond of the UTC day. When they are
            // equal, that offset serves the whole day; otherwise the marker is stored and each
            // instant is looked up by itself.
            const int morning
                = _zone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(utcDay * msPerDay, QTimeZone::utc()));
            const int evening
                = _zone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch((utcDay + 1) * msPerDay - 1, QTimeZone::utc()));
            found = _instantOffsets.insert(utcDay, morning == evening ? morning : invalidOffset);
        }
        if (*found != invalidOffset)
            return *found * qint64(1000);
        return qint64(_zone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(instant, QTimeZone::utc()))) * 1000;
    }

    /** The zone's offset from UTC at a local date and time, in milliseconds. */
    qint64 localOffset(const QDate &date, const QTime &time)
    {
        // Keyed by the local calendar day, while zoneOffsetAt() counts UTC days from 1970. The two
        // caches differ in both origin and day limits and cannot be merged.
        auto found = _offsets.constFind(date.toJulianDay());
        if (found == _offsets.constEnd()) {
            const int morning = QDateTime(date, QTime(0, 0), _zone).offsetFromUtc();
            const int evening = QDateTime(date, QTime(23, 59, 59), _zone).offsetFromUtc();
            found = _offsets.insert(date.toJulianDay(), morning == evening ? morning : invalidOffset);
        }
        if (*found != invalidOffset)
            return *found * qint64(1000);
        return qint64(QDateTime(date, time, _zone).offsetFromUtc()) * 1000;
    }

    // Marks a day with a change of offset. Real offsets are seconds well within a few days, so
    // this value cannot be one of them.
    static constexpr int invalidOffset = std::numeric_limits<int>::min();
    QTimeZone _zone;
    QHash<qint64, int> _offsets;
    QHash<qint64, int> _instantOffsets;
};

// Keeps one StampReader for its whole life, so the offsets found in one read() serve the next.
LocalDateReader::LocalDateReader(const QTimeZone &zone) : _reader(std::make_unique<StampReader>(zone)) { }

// Defined here because unique_ptr needs the complete StampReader to delete it, and that type is
// defined only in this source file.
LocalDateReader::~LocalDateReader() = default;

std::optional<LocalStamp> LocalDateReader::read(const std::optional<QString> &text)
{
    return _reader->readLocal(text);
}

namespace {

QDateTime asDateTime(const FinanceStamp &stamp, const std::optional<QString> &text, const QTimeZone &zone)
{
    // A stamp read from a text with a zone has UTC's fields: its day is the UTC day of its instant.
    const QDateTime utc = QDateTime::fromMSecsSinceEpoch(stamp.instant, QTimeZone::utc());
    // The search starts at 10 to pass the dashes of the date itself. The text has been read
    // successfully before, so a later sign can only begin an offset, as at position 19 in
    // 2024-03-01T10:00:00-02:00.
    const bool zoned = text && (text->endsWith(u'Z') || text->indexOf(u'+', 10) > 0 || text->indexOf(u'-', 10) > 0);
    return zoned ? utc : utc.toTimeZone(zone);
}

// Returns a reference into the transaction, which must outlive its use.
const std::optional<QString> &transactionDateText(const Transaction &transaction)
{
    // Only an absent transactionDate falls back: an empty one is an absent date.
    return transaction.transactionDate ? transaction.transactionDate : transaction.createdAt;
}

} // namespace

std::optional<FinanceStamp> readStamp(const std::optional<QString> &text, const QTimeZone &zone)
{
    // A new reader for each call starts with no remembered offsets; for many texts, one reader
    // kept across them saves the lookups.
    return StampReader(zone).read(text);
}

std::optional<QDateTime> readDate(const std::optional<QString> &text, const QTimeZone &zone)
{
    const std::optional<FinanceStamp> stamp = readStamp(text, zone);
    if (!stamp)
        return std::nullopt;
    return asDateTime(*stamp, text, zone);
}

std::optional<QDateTime> transactionDate(const Transaction &transaction, const QTimeZone &zone)
{
    return readDate(transactionDateText(transaction), zone);
}

std::optional<QDateTime> paymentDate(const Payment &payment, const QTimeZone &zone)
{
    return readDate(payment.paymentDate, zone);
}

bool isIncome(const Transaction &transaction)
{
    // A direction that is neither credit nor debit fails both tests, and summarize() then adds its
    // payments to neither total.
    return transaction.direction == u"credit"_s;
}

bool isExpense(const Transaction &transaction)
{
    return transaction.direction == u"debit"_s;
}

FinanceDates::FinanceDates(const QList<Transaction> &transactions, const QTimeZone &zone)
{
    StampReader reader(zone);
    _entries.reserve(std::size_t(transactions.size()));
    // Two payments per transaction is only a starting size; the vector grows when there are more.
    _payments.reserve(std::size_t(transactions.size()) * 2);
    for (const Transaction &transaction : transactions) {
        Entry entry;
        entry.date = reader.read(transactionDateText(transaction));
        entry.hasId = transaction.id.has_value();
        entry.direction = isIncome(transaction) ? 1 : isExpense(transaction) ? -1 : 0;
        // Payments of all transactions lie in one array, and each entry keeps its start and count.
        // Transactions with 2, 0 and 3 payments start at 0, 2 and 2.
        entry.firstPayment = int(_payments.size());
        if (transaction.payments) {
            for (const Payment &payment : *transaction.payments)
                _payments.push_back({reader.read(payment.paymentDate), payment.amount});
        }
        entry.paymentCount = int(_payments.size()) - entry.firstPayment;
        _entries.push_back(entry);
    }

    // Sorts pairs of instant and index and leaves _entries in the order of the transactions, so an
    // index fits both lists.
    std::vector<std::pair<qint64, int>> keys;
    keys.reserve(_entries.size());
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        const std::optional<FinanceStamp> &date = _entries[i].date;
        // An undated transaction gets the smallest instant and so comes last.
        keys.emplace_back(date ? date->instant : std::numeric_limits<qint64>::min(), int(i));
    }
    // Only the instants are compared, so transactions of the same instant come in no promised
    // order.
    std::sort(keys.begin(), keys.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    _order.reserve(keys.size());
    for (const auto &key : keys)
        _order.push_back(key.second);
}

// Money counts by the date of each payment, rows by either date. For a credit with an id, dated
// January and paid 5000 in February, February gets the row and 5000 of income, while January gets
// the row and no income.
FinanceSummary summarize(const FinanceDates &dates, const PeriodTest &period)
{
    FinanceSummary summary;
    const auto &entries = dates.entries();
    const auto &payments = dates.payments();
    std::vector<char> paidInPeriod(entries.size(), 0);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const FinanceDates::Entry &entry = entries[i];
        for (int p = entry.firstPayment; p < entry.firstPayment + entry.paymentCount; ++p) {
            const FinanceDates::PaymentEntry &payment = payments[std::size_t(p)];
            if (!payment.date || !period.contains(*payment.date))
                continue;
            // Set before the test on the id: a transaction without one is still listed, but its
            // payments are not added.
            paidInPeriod[i] = 1;
            if (!entry.hasId)
                continue;
            if (entry.direction > 0)
                summary.income += payment.amount;
            else if (entry.direction < 0)
                summary.expense += payment.amount;
        }
    }
    // Walks the sorted order, so the rows come out newest first. Each row is an index into the
    // list that FinanceDates was built from.
    for (const int index : dates.newestFirst()) {
        const FinanceDates::Entry &entry = entries[std::size_t(index)];
        if (paidInPeriod[std::size_t(index)] || (entry.date && period.contains(*entry.date)))
            summary.rows.push_back(index);
    }
    return summary;
}

FinanceSummary summarize(const QList<Transaction> &transactions, const FinancePeriod &period, const QDateTime &localNow)
{
    // Reads all the dates anew at each call, in the zone of localNow. To try several periods on
    // one list, build FinanceDates once and use the other overload.
    return summarize(FinanceDates(transactions, localNow.timeZone()), PeriodTest(period, localNow));
}

RowStatus paymentStatus(const Transaction &transaction)
{
    // Comes first, so a canceled transaction shows as such whatever was paid on it.
    if (transaction.status == u"canceled"_s)
        return {u"Annulée"_s, ui::color::grey, u"cancel"_s};
    const double amount = transaction.amount.value_or(0);
    const double paid = transaction.paidAmount.value_or(0);
    // Must precede the next comparison: an amount of 0 with 0 paid would otherwise pass as paid.
    // After it, 30000 of 50000 is partly paid, and 50000 or more is paid.
    if (amount <= 0 || paid <= 0)
        return {u"Impayée"_s, ui::color::red, u"warning"_s};
    if (paid >= amount)
        return {u"Payée"_s, ui::color::green, u"check_circle"_s};
    return {u"Partiellement payée"_s, ui::color::partlyPaid, u"timelapse"_s};
}

std::optional<QDateTime> latestPaymentDate(const Transaction &transaction, const QTimeZone &zone)
{
    if (!transaction.payments)
        return std::nullopt;
    StampReader reader(zone);
    std::optional<FinanceStamp> latest;
    // Kept beside the stamp because asDateTime() looks at the text again to see whether it was
    // written with a zone.
    const Payment *latestPayment = nullptr;
    for (const Payment &payment : *transaction.payments) {
        const std::optional<FinanceStamp> stamp = reader.read(payment.paymentDate);
        // Payments without a readable date are passed over, and of two at the same instant the
        // first is kept.
        if (stamp && (!latest || stamp->instant > latest->instant)) {
            latest = stamp;
            latestPayment = &payment;
        }
    }
    if (!latest)
        return std::nullopt;
    return asDateTime(*latest, latestPayment->paymentDate, zone);
}

QString formatLatestPaymentDate(const Transaction &transaction, const QTimeZone &zone)
{
    const std::optional<QDateTime> latest = latestPaymentDate(transaction, zone);
    if (!latest)
        return u"Aucun paiement • "_s + formatDate(transaction.transactionDate);
    // The day and the time of the payment's own fields, so that the day printed goes with the time printed.
    QString text = latest->date().toString(u"dd-MM-yyyy"_s);
    const QTime time = latest->time();
    // A date written without a time reads as midnight, so midnight prints the day alone; a payment
    // made at exactly 00:00:00 prints the same way.
    if (time.hour() != 0 || time.minute() != 0 || time.second() != 0)
        text += u" • "_s + time.toString(u"HH:mm"_s);
    return text;
}

QString transactionCountText(qsizetype count)
{
    // The plural starts at 2, so 0 gives "0 transaction".
    return QString::number(count) + u" transaction"_s + (count >= 2 ? u"s"_s : QString());
}

} // namespace finance
