/*
 * Turns server values into the texts the screens show: dates, FCFA amounts, payment statuses,
 * categories and the description of a transaction. The date functions share one path: readDate
 * parses the text, shownDay picks the calendar day, then the caller formats it, so one text gives
 * the same day in each of them. The amount functions build on wholeNumberText, which rounds and
 * writes the digits. The formatters show unreadable dates and unknown codes as they came.
 */
#include "app/views/constants/constants.h"

#include "app/models/employee.h"
#include "app/models/transaction.h"

#include <QRegularExpression>

#include <charconv>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QString none = u"—"_s;

/** A server date read: the calendar day of a date alone, or the instant of a date and time, in UTC. */
struct ReadDate
{
    // The date as written, before a zone is applied. For a text with a time, shownDay takes the
    // day of `instant` instead, which may differ.
    QDate day;
    bool hasTime = false;
    QDateTime instant;
};

int number(const QRegularExpressionMatch &match, int group)
{
    // A group that captured nothing reads as 0, so optional groups are tested with hasCaptured
    // first.
    return match.capturedView(group).toInt();
}

// ISO 8601 in the extended form the server writes: a date alone, or a date and a time separated by
// T or a blank, seconds and their fraction optional, then "Z", an offset (+02:00, +0200, +02) or no zone.
std::optional<ReadDate> readDate(const QString &text)
{
    // Anchored at both ends, so any text after the date makes the whole unreadable; static, so the
    // pattern is built once.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        uR"(([0-9]{4})-([0-9]{2})-([0-9]{2}))" // 1-3: year, month, day
        uR"((?:[T ]([0-9]{2}):([0-9]{2}))" // 4-5: hours, minutes
        uR"((?::([0-9]{2})(?:[.,]([0-9]+))?)?)" // 6-7: seconds, fraction
        uR"((?:(Z)|([+-])([0-9]{2})(?::?([0-9]{2}))?)?)?)"_s)); // 8: Z; 9-11: sign, hours, minutes
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;

    ReadDate read;
    read.day = QDate(number(match, 1), number(match, 2), number(match, 3));
    // The pattern lets 2024-02-30 through; the calendar refuses it here.
    if (!read.day.isValid())
        return std::nullopt;
    if (!match.hasCaptured(4))
        return read;

    // Fractions finer than a millisecond cannot move the day: they are cut, not rounded.
    const int milliseconds = match.hasCaptured(7) ? match.captured(7).left(3).leftJustified(3, u'0').toInt() : 0;
    // The fraction was padded before it was read: ".5" gives 500 ms and ".123456" gives 123. QTime
    // refuses hours above 23 and minutes or seconds above 59.
    const QTime time(number(match, 4), number(match, 5), match.hasCaptured(6) ? number(match, 6) : 0, milliseconds);
    if (!time.isValid())
        return std::nullopt;

    read.hasTime = true;
    if (match.hasCaptured(8)) {
        read.instant = QDateTime(read.day, time, Qt::UTC);
    } else if (match.hasCaptured(9)) {
        const int hours = number(match, 10);
        const int minutes = match.hasCaptured(11) ? number(match, 11) : 0;
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        const int offset = (match.capturedView(9) == u"-" ? -1 : 1) * (hours * 3600 + minutes * 60);
        // Written time minus offset is UTC: 2024-01-01T00:30+02:00 becomes 2023-12-31 22:30, so
        // the day shown is 31 December.
        read.instant = QDateTime(read.day, time, Qt::UTC).addSecs(-offset);
    } else {
        // Without a zone the time counts as the user's local time, so the UTC day can depend on
        // the machine's time zone.
        read.instant = QDateTime(read.day, time, Qt::LocalTime).toUTC();
    }
    if (!read.instant.isValid())
        return std::nullopt;
    return read;
}

QDate shownDay(const ReadDate &read)
{
    return read.hasTime ? read.instant.date() : read.day;
}

QString twoDigits(int value)
{
    return QString::number(value).rightJustified(2, u'0');
}

} // namespace

QString formatDate(const std::optional<QString> &date)
{
    if (!date || date->isEmpty())
        return none;
    const std::optional<ReadDate> read = readDate(*date);
    if (!read)
        return *date;
    const QDate day = shownDay(*read);
    // 2024-03-05 becomes 05-03-2024.
    return twoDigits(day.day()) + u'-' + twoDigits(day.month()) + u'-' + QString::number(day.year());
}

// Gives the day that formatDate would write, but no value where formatDate falls back to the dash
// or the raw text.
std::optional<QDate> serverCalendarDay(const std::optional<QString> &date)
{
    if (!date || date->isEmpty())
        return std::nullopt;
    const std::optional<ReadDate> read = readDate(*date);
    if (!read)
        return std::nullopt;
    return shownDay(*read);
}

QString formatDateToRef(const QString &date)
{
    if (date.isEmpty())
        return none;
    const std::optional<ReadDate> read = readDate(date);
    if (!read)
        return date;
    const QDate day = shownDay(*read);
    // Day and month alone: 2024-03-05 becomes 05.03.
    return twoDigits(day.day()) + u'.' + twoDigits(day.month());
}

QString wholeNumberText(double amount)
{
    if (!std::isfinite(amount))
        return none;
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
    double whole = std::round(amount);
    if (whole == 0)
        whole = 0; // -0.4 rounds to -0, which is shown as 0
    // Every digit of the value, in the C locale whatever the user's: the largest double has 309.
    char digits[320];
    // 309 digits and a minus sign fit in the 320 characters, so the conversion cannot run out of
    // room.
    const auto written = std::to_chars(std::begin(digits), std::end(digits), whole, std::chars_format::fixed, 0);
    return QString::fromLatin1(digits, written.ptr - digits);
}

QString formatAmount(double amount)
{
    // Matches a digit followed by complete groups of three up to the end of the number, and puts a
    // space after it: 1234567 becomes 1 234 567. The dash for a non-finite amount holds no digit
    // and stays as it is.
    static const QRegularExpression groups(uR"((\d)(?=(\d{3})+(?!\d)))"_s);
    QString text = wholeNumberText(amount);
    return text.replace(groups, u"\\1 "_s);
}

QString wholeFrancText(double amount)
{
    // Digits without grouping: 1234567 becomes "1234567 FCFA".
    return wholeNumberText(amount) + u" FCFA"_s;
}

QString localDateTimeText(const QDateTime &dateTime, int microseconds)
{
    QString text = dateTime.toLocalTime().toString(u"yyyy-MM-dd HH:mm:ss.zzz");
    // These are the microseconds below the millisecond, appended as three more digits: .123 with
    // 45 becomes .123045. With 0 the text keeps its three decimals.
    microseconds = qBound(0, microseconds, 999);
    if (microseconds != 0)
        text += QString::number(microseconds).rightJustified(3, u'0');
    return text;
}

// The parameter `none` hides the file's dash of the same name, so the caller chooses the text for
// an absent status.
QString paymentStatusLabel(const std::optional<QString> &status, const QString &none)
{
    if (!status)
        return none;
    if (*status == u"pending")
        return u"Non payé"_s;
    if (*status == u"partially_paid")
        return u"Partiellement payé"_s;
    if (*status == u"paid")
        return u"Payé"_s;
    if (*status == u"canceled")
        return u"Annulé"_s;
    return *status;
}

QString categoryLabel(const std::optional<QString> &category)
{
    struct Label
    {
        QStringView key;
        QStringView label;
    };
    static constexpr Label labels[] = {
        {u"sale", u"Vente"},
        {u"purchase", u"Achat marchandises"},
        {u"transport_fee", u"Frais de transport"},
        {u"parcel_fee", u"Transport de colis"},
        {u"customer_sale", u"Paiement client"},
        {u"salary", u"Salaire"},
        {u"rent", u"Loyer"},
        {u"contractor_payment", u"Paiement prestataire"},
        {u"refund", u"Remboursement"},
        {u"unloading_fee", u"Déchargement de camion"},
        {u"product_purchase", u"Achat produits"},
        {u"product_transport", u"Transport"},
        {u"product_sale", u"Vente produits"},
        {u"other_income", u"Autre encaissement"},
        {u"other_expense", u"Autre dépense"},
    };
    if (!category)
        return u"Transaction"_s;
    for (const Label &entry : labels) {
        if (*category == entry.key)
            return entry.label.toString();
    }
    return *category;
}

// The first rule that fits wins: the customer's name, the notes, the employee's name, the raw
// reference kind, then the dash. An employee reference skips its notes, and shows "employee"
// itself when no name is found.
QString descriptionFor(const Transaction &transaction)
{
    const std::optional<QString> &notes = transaction.notes;
    const std::optional<QString> &refType = transaction.refType;
    const bool hasRefType = refType && !refType->isEmpty();

    // Only presence is tested, so an empty customer name is returned as it is.
    if (transaction.customer && transaction.customer->name)
        return *transaction.customer->name;
    if (notes && hasRefType && *refType != u"employee")
        return *notes;
    // Only an absent kind counts here: an expense entered by hand has none, and "" is something else.
    if (notes && transaction.category && *transaction.category == u"other_expense" && !refType)
        return *notes;
    if (hasRefType && *refType == u"employee") {
        const Nested<Employee> employee = transaction.relatedEmployee();
        if (employee && employee->name)
            return *employee->name;
    }
    if (hasRefType)
        return *refType;
    return none;
}
