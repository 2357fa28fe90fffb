#include "app/views/dash/dash_figures.h"

#include "app/models/payment.h"
#include "app/views/constants/constants.h"
#include "platform/ui/theme.h"

#include <QRegularExpression>

#include <algorithm>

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
