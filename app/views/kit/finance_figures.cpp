/*
 * Reads server date texts into stamps, an instant with a calendar day, and derives a period's
 * totals, rows and status texts from them. StampReader does all the reading; a list or a run of
 * one keeps a single reader, so that the zone offsets it has looked up serve many texts.
 * FinanceDates flattens a list into entries and payments joined by index, and summarize tests
 * those against a PeriodTest without going back to the texts. The indices it returns point into
 * the list the dates were read from, so they hold only while that list keeps its order.
 */
#include "app/views/kit/finance_figures.h"

#include "app/models/payment.h"
#include "app/views/kit/server_date.h"
#include "app/views/kit/value_texts.h"
#include "platform/ui/theme.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <limits>
#include <numeric>

using namespace Qt::StringLiterals;

namespace finance {

/** Reads server dates in one zone; the zone's offsets are looked up once per day (a day whose offset changes, a
    daylight-saving day, is read through QDateTime). */
class StampReader
{
public:
    explicit StampReader(QTimeZone zone) : _offsets(std::move(zone)) { }

    // The day kept is that of the text's own fields. "2025-03-07T23:30:00Z" gives 7 March here in
    // every zone, while readLocal at UTC+1 gives 8 March, minute 30.
    std::optional<FinanceStamp> read(const std::optional<QString> &text)
    {
        if (!text || text->isEmpty())
            return std::nullopt;
        const std::optional<Parts> parts = readParts(QStringView(*text));
        if (!parts)
            return std::nullopt;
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
        // Without a zone the written fields are already local, so no offset is applied: 14:05:30
        // is minute 845, the seconds being cut off.
        if (!parts->zoned)
            return LocalStamp {{parts->instant, parts->day}, int(parts->ownMilliseconds / 60000)};
        // Shifting the instant by the offset lets plain UTC day arithmetic split it into the local
        // day and time. The shifted value serves that split alone; the stamp keeps the true
        // instant.
        const qint64 local = parts->instant + _offsets.offsetAt(parts->instant) * qint64(1000);
        const qint64 localDay = serverdate::epochDay(local);
        return LocalStamp {{parts->instant, serverdate::dateOfEpochDay(localDay)},
            int((local - localDay * serverdate::msecsPerDay) / 60000)};
    }

private:
    /** A date as written: its instant, the day of its own fields and the time of day of those fields. */
    struct Parts
    {
        qint64 instant = 0;
        QDate day;
        qint64 ownMilliseconds = 0;
        bool zoned = false;
    };

    std::optional<Parts> readParts(QStringView text)
    {
        const std::optional<ServerDate> date = readServerDate(text);
        if (!date)
            return std::nullopt;
        if (date->zoned()) {
            // The own fields of a zoned date are UTC's: the day of the instant.
            const qint64 instant = date->instant();
            const qint64 utcDay = serverdate::epochDay(instant);
            return Parts {
                instant, serverdate::dateOfEpochDay(utcDay), instant - utcDay * serverdate::msecsPerDay, true};
        }
        // The fields are first taken as if they were UTC, then the zone's offset is removed: 14:05
        // written without a zone at UTC+1 is the instant 13:05 UTC.
        return Parts {date->fieldsAsUtc() - localOffset(*date) * qint64(1000), date->day, date->msecsOfDay, false};
    }

    /** The zone's offset from UTC at a local date and time, in seconds. */
    int localOffset(const ServerDate &date)
    {
        // A day with one offset needs no time of day. On a day that changes its offset, an hour
        // before the change and one after it differ, so QDateTime has to resolve the exact local
        // time.
        if (const std::optional<int> offset = _offsets.steadyOnLocalDay(date.day))
            return *offset;
        return QDateTime(date.day, date.time(), _offsets.zone()).offsetFromUtc();
    }

    // Remembers the offsets looked up so far, which is why a reader should live as long as the
    // list it reads and why each thread needs its own.
    ZoneOffsets _offsets;
};

LocalDateReader::LocalDateReader(const QTimeZone &zone) : _reader(std::make_unique<StampReader>(zone)) { }

// Defined here, where StampReader is complete: the header only declares that class, and unique_ptr
// cannot delete an incomplete type.
LocalDateReader::~LocalDateReader() = default;

std::optional<LocalStamp> LocalDateReader::read(const std::optional<QString> &text)
{
    return _reader->readLocal(text);
}

namespace {

// The text must be the one the stamp was read from, since the stamp itself does not say whether a
// zone was written.
QDateTime asDateTime(const FinanceStamp &stamp, const std::optional<QString> &text, const QTimeZone &zone)
{
    // A stamp read from a text with a zone has UTC's fields: its day is the UTC day of its instant.
    const QDateTime utc = QDateTime::fromMSecsSinceEpoch(stamp.instant, QTimeZone::utc());
    // The search for a sign starts at index 10, past "2025-03-07", whose hyphens would otherwise
    // pass for an offset. In "2025-03-07T14:05:00-03:00" the sign is found at index 19.
    const bool zoned = text && (text->endsWith(u'Z') || text->indexOf(u'+', 10) > 0 || text->indexOf(u'-', 10) > 0);
    return zoned ? utc : utc.toTimeZone(zone);
}

// Returns a reference into the transaction, so the transaction must outlive its use.
const std::optional<QString> &transactionDateText(const Transaction &transaction)
{
    // Only an absent transactionDate falls back: an empty one is an absent date.
    return transaction.transactionDate ? transaction.transactionDate : transaction.createdAt;
}

} // namespace

std::optional<FinanceStamp> readStamp(const std::optional<QString> &text, const QTimeZone &zone)
{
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
    return transaction.direction == u"credit"_s;
}

bool isExpense(const Transaction &transaction)
{
    return transaction.direction == u"debit"_s;
}

namespace {

/// The dates of one run of a list, its entries' payments counted from the run's first.
struct DatesOfRun
{
    std::vector<FinanceDates::Entry> entries;
    std::vector<FinanceDates::PaymentEntry> payments;
};

// Reads the half-open range [first, last). The reader is local to the run, so runs on several
// threads share no offset lookups and need no lock.
DatesOfRun readRun(const Transaction *first, const Transaction *last, const QTimeZone &zone)
{
    StampReader reader(zone);
    DatesOfRun run;
    run.entries.reserve(std::size_t(last - first));
    // Two payments per transaction is only a guess for the reservation; a run with more makes the
    // vector grow.
    run.payments.reserve(std::size_t(last - first) * 2);
    for (const Transaction *transaction = first; transaction != last; ++transaction) {
        FinanceDates::Entry entry;
        entry.date = reader.read(transactionDateText(*transaction));
        entry.hasId = transaction->id.has_value();
        entry.direction = isIncome(*transaction) ? 1 : isExpense(*transaction) ? -1 : 0;
        // The start is noted before the payments are added and the count is the growth since.
        // Transactions with 2, 0 and 3 payments get starts 0, 2, 2 and counts 2, 0, 3.
        entry.firstPayment = int(run.payments.size());
        if (transaction->payments) {
            for (const Payment &payment : *transaction->payments)
                run.payments.push_back({reader.read(payment.paymentDate), payment.amount});
        }
        entry.paymentCount = int(run.payments.size()) - entry.firstPayment;
        run.entries.push_back(entry);
    }
    return run;
}

/// A long list's dates are read in runs of at least this many transactions, on as many threads at once.
constexpr qsizetype leastPerRun = 2048;

} // namespace

FinanceDates::FinanceDates(const QList<Transaction> &transactions, const QTimeZone &zone)
{
    // Ten thousand transactions and their payments take 10 to 12 ms on one thread, which the tab's rows wait for.
    const qsizetype count = transactions.size();
    // One run per full 2048 transactions, limited by the pool's threads and by 8, and at least one
    // even for an empty list. 10,000 transactions make 4 runs where the pool has 4 threads or
    // more; 3,000 make one.
    const qsizetype runs = std::max<qsizetype>(
        1, std::min<qsizetype>({count / leastPerRun, QThreadPool::globalInstance()->maxThreadCount(), 8}));
    // Sized before the work starts, so that each run writes to its own slot and the vector never
    // moves under the threads.
    std::vector<DatesOfRun> parts(static_cast<std::size_t>(runs));
    const auto readOne = [&](std::size_t run) {
        const Transaction *const begin = transactions.constData();
        // The end of a run is computed exactly as the start of the next, so nothing is skipped or
        // read twice: 10,000 in 3 runs is cut at 0, 3333, 6666 and 10,000.
        parts[run] = readRun(begin + count * qsizetype(run) / runs, begin + count * qsizetype(run + 1) / runs, zone);
    };
    if (runs == 1) {
        readOne(0);
    } else {
        std::vector<std::size_t> indices(parts.size());
        std::iota(indices.begin(), indices.end(), std::size_t(0));
        // Blocks until all runs are done; readOne captures local variables by reference, and the
        // merge below needs every part.
        QtConcurrent::blockingMap(indices, readOne);
    }
    _entries.reserve(std::size_t(count));
    std::size_t payments = 0;
    for (const DatesOfRun &run : parts)
        payments += run.payments.size();
    _payments.reserve(payments);
    // Joined in run order, so that entry i stays the transaction at index i of the list, which the
    // sorted order and the summary's rows rely on.
    for (DatesOfRun &run : parts) {
        const int before = int(_payments.size());
        for (Entry &entry : run.entries) {
            // Run-relative starts become positions in the joined vector: with 500 payments before
            // this run, a start of 2 becomes 502.
            entry.firstPayment += before;
            _entries.push_back(entry);
        }
        _payments.insert(_payments.end(), run.payments.begin(), run.payments.end());
    }

    std::vector<std::pair<qint64, int>> keys;
    keys.reserve(_entries.size());
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        const std::optional<FinanceStamp> &date = _entries[i].date;
        // An undated transaction gets the smallest possible key, which puts it at the end of the
        // descending sort.
        keys.emplace_back(date ? date->instant : std::numeric_limits<qint64>::min(), int(i));
    }
    std::sort(keys.begin(), keys.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    _order.reserve(keys.size());
    for (const auto &key : keys)
        _order.push_back(key.second);
}

FinanceSummary summarize(const FinanceDates &dates, const PeriodTest &period)
{
    FinanceSummary summary;
    const auto &entries = dates.entries();
    const auto &payments = dates.payments();
    // One flag per transaction, set in the pass over payments and read in the pass over rows.
    std::vector<char> paidInPeriod(entries.size(), 0);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const FinanceDates::Entry &entry = entries[i];
        for (int p = entry.firstPayment; p < entry.firstPayment + entry.paymentCount; ++p) {
            const FinanceDates::PaymentEntry &payment = payments[std::size_t(p)];
            if (!payment.date || !period.contains(*payment.date))
                continue;
            // Marked before the id is checked: a transaction without an id is still listed for its
            // payment, though the totals leave it out.
            paidInPeriod[i] = 1;
            if (!entry.hasId)
                continue;
            if (entry.direction > 0)
                summary.income += payment.amount;
            else if (entry.direction < 0)
                summary.expense += payment.amount;
        }
    }
    // Going through the sorted order makes the rows come out sorted, and the flag lists a
    // transaction once however many payments match. One dated 20 February with payments on 3 and 9
    // March appears once in March, placed by its February date.
    for (const int index : dates.newestFirst()) {
        const FinanceDates::Entry &entry = entries[std::size_t(index)];
        if (paidInPeriod[std::size_t(index)] || (entry.date && period.contains(*entry.date)))
            summary.rows.push_back(index);
    }
    return summary;
}

// The zone of localNow serves both the reading and the period's bounds, so the two agree on where
// a local day begins.
FinanceSummary summarize(const QList<Transaction> &transactions, const FinancePeriod &period, const QDateTime &localNow)
{
    return summarize(FinanceDates(transactions, localNow.timeZone()), PeriodTest(period, localNow));
}

RowStatus paymentStatus(const Transaction &transaction)
{
    // Tested before the amounts, so a cancelled transaction shows as cancelled even when it was
    // paid.
    if (transaction.status == u"canceled"_s)
        return {u"Annulée"_s, ui::color::grey, u"cancel"_s};
    const PaidShare share = paidShare(transaction);
    if (share == PaidShare::Nothing)
        return {u"Impayée"_s, ui::color::red, u"warning"_s};
    if (share == PaidShare::All)
        return {u"Payée"_s, ui::color::green, u"check_circle"_s};
    return {u"Partiellement payée"_s, ui::color::partlyPaid, u"timelapse"_s};
}

std::optional<QDateTime> latestPaymentDate(const Transaction &transaction, const QTimeZone &zone)
{
    if (!transaction.payments)
        return std::nullopt;
    StampReader reader(zone);
    std::optional<FinanceStamp> latest;
    const Payment *latestPayment = nullptr;
    for (const Payment &payment : *transaction.payments) {
        const std::optional<FinanceStamp> stamp = reader.read(payment.paymentDate);
        // The strict comparison keeps the earlier payment in the list when two share an instant.
        if (stamp && (!latest || stamp->instant > latest->instant)) {
            latest = stamp;
            // Kept along with the stamp because asDateTime needs this payment's text to choose
            // between UTC and the zone.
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
    // Seconds count in the test though they are not printed: a payment at 00:00:30 shows "00:00".
    if (time.hour() != 0 || time.minute() != 0 || time.second() != 0)
        text += u" • "_s + time.toString(u"HH:mm"_s);
    return text;
}

// French uses the singular for 0 as well as 1, so the "s" starts at 2.
QString transactionCountText(qsizetype count)
{
    return QString::number(count) + u" transaction"_s + (count >= 2 ? u"s"_s : QString());
}

} // namespace finance
