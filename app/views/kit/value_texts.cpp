/*
 * Turns server values into the texts and calendar days that the views show. The three functions
 * that read a server date share one path: readDate parses the text and brings a date and time to
 * UTC, shownDay picks the day, and the caller formats it or falls back. The two that format give
 * an unreadable text back as it came, while serverCalendarDay gives none, so its callers can tell
 * a real day from a failure. The label functions also let an unknown key through unchanged.
 */
#include "app/views/kit/value_texts.h"

#include "app/models/employee.h"
#include "app/models/transaction.h"
#include "app/views/kit/server_date.h"

#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace {

const QString none = u"—"_s;

/** A server date read: the calendar day of a date alone, or the instant of a date and time, in UTC. */
struct ReadDate
{
    QDate day;
    bool hasTime = false;
    QDateTime instant;
};

// A date alone is its day; a date and time is converted to UTC, one without a zone being local time.
std::optional<ReadDate> readDate(const QString &text)
{
    const std::optional<ServerDate> date = readServerDate(text);
    if (!date)
        return std::nullopt;
    ReadDate read;
    read.day = date->day;
    if (!date->hasTime)
        return read;
    read.hasTime = true;
    // The day can move in the conversion: "2025-03-08T00:30:00+02:00" is 22:30 UTC on the 7th and
    // shows as 07-03-2025.
    if (date->zoned())
        read.instant = QDateTime::fromMSecsSinceEpoch(date->instant(), QTimeZone::utc());
    else
        read.instant = QDateTime(date->day, date->time(), Qt::LocalTime).toUTC();
    // A date and time that gives no valid instant counts as unreadable, so shownDay never meets an
    // invalid one.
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
    return twoDigits(day.day()) + u'-' + twoDigits(day.month()) + u'-' + QString::number(day.year());
}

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
    return twoDigits(day.day()) + u'.' + twoDigits(day.month());
}

QString localDateTimeText(const QDateTime &dateTime, int microseconds)
{
    QString text = dateTime.toLocalTime().toString(u"yyyy-MM-dd HH:mm:ss.zzz");
    // Clamped so that at most three digits are added: 1000 becomes 999. The padding below keeps
    // their place value: 7 after ".123" gives ".123007", where a bare 7 would read as 700
    // microseconds.
    microseconds = qBound(0, microseconds, 999);
    if (microseconds != 0)
        text += QString::number(microseconds).rightJustified(3, u'0');
    return text;
}

QString paymentStatusLabel(const std::optional<QString> &status, const QString &none)
{
    // Only an absent status gives `none`, here the parameter, which hides the constant of the same
    // name; an empty status falls through and comes back empty.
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

PaidShare paidShare(const Transaction &transaction)
{
    const double amount = transaction.amount.value_or(0);
    const double paid = transaction.paidAmount.value_or(0);
    // Past this test both are above 0: 40 of 100 is a part, 100 or 120 of 100 is all. A negative
    // amount ends here as nothing, even with a payment recorded.
    if (amount <= 0 || paid <= 0)
        return PaidShare::Nothing;
    return paid >= amount ? PaidShare::All : PaidShare::Part;
}

// Tries the sources in a fixed order and returns the first that applies. Notes count only beside a
// reference kind other than "employee", or on an "other_expense" without a kind; on other rows
// they are passed over, even if only the dash is left.
QString descriptionFor(const Transaction &transaction)
{
    const std::optional<QString> &notes = transaction.notes;
    const std::optional<QString> &refType = transaction.refType;
    const bool hasRefType = refType && !refType->isEmpty();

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
    // An "employee" reference whose employee or name is missing also ends here and shows the bare
    // word "employee".
    if (hasRefType)
        return *refType;
    return none;
}
