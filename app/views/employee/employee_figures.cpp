/*
 * Computes the totals, dates, order, chips and amounts that the personnel screens show, from the
 * arguments alone. The totals and the pending count walk the list given by salariesOf, which
 * supplies an empty one when the employee has none. historyOrder takes its sort keys from
 * historyDate, so a date that cannot be read there puts its transaction at the end.
 */
#include "app/views/employee/employee_figures.h"

#include "platform/ui/theme.h"

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace personnel {

namespace {

// The reference points into the employee or to the static empty list, so nothing is copied, but it
// must not outlive the employee.
const QList<Transaction> &salariesOf(const Employee &employee)
{
    static const QList<Transaction> none;
    return employee.salaryTransactions ? *employee.salaryTransactions : none;
}

} // namespace

double totalPaid(const Employee &employee)
{
    double sum = 0;
    for (const Transaction &transaction : salariesOf(employee))
        sum += transaction.paidAmount.value_or(0);
    return sum;
}

double totalDue(const Employee &employee)
{
    double sum = 0;
    for (const Transaction &transaction : salariesOf(employee))
        sum += transaction.amount.value_or(0);
    return sum;
}

int pendingCount(const Employee &employee)
{
    int count = 0;
    // The comparisons joined by || give one bool, which adds 1 or 0, so a transaction counts at
    // most once.
    for (const Transaction &transaction : salariesOf(employee))
        count += transaction.status == u"pending"_s || transaction.status == u"unpaid"_s
            || transaction.status == u"partially_paid"_s;
    return count;
}

QString initialOf(const std::optional<QString> &name)
{
    if (!name || name->isEmpty())
        return u"?"_s;
    return name->left(1).toUpper();
}

std::optional<QDateTime> historyDate(const std::optional<QString> &date)
{
    if (!date)
        return std::nullopt;
    const QString text = date->trimmed();
    // Time, seconds, fraction and zone are optional. Fraction and zone are matched but not
    // captured, so the clock stays as written: "14:05:09Z" gives 14:05:09.
    static const QRegularExpression iso(
        u"^(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:[T ](\\d{1,2}):(\\d{2})(?::(\\d{2})(?:\\.\\d+)?)?)?(?:Z|[+-]\\d{2}(?::?\\d{2})?)?$"_s);
    if (const auto match = iso.match(text); match.hasMatch()) {
        const QDate day(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
        // A group that did not match gives an empty text, read as 0, so a date alone stands at
        // midnight.
        const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt());
        if (day.isValid() && time.isValid())
            return QDateTime(day, time);
        // A text of this shape with an impossible day, such as "2025-02-30", ends here and does
        // not carry over.
        return std::nullopt;
    }
    static const QRegularExpression dayMonthYear(u"^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"_s);
    if (const auto match = dayMonthYear.match(text); match.hasMatch()) {
        // A day or a month beyond its range carries over: "31/2/2025" is 3 March, "1/13/2025" January 2026.
        const QDate day = QDate(match.captured(3).toInt(), 1, 1)
                              .addMonths(match.captured(2).toInt() - 1)
                              .addDays(match.captured(1).toInt() - 1);
        if (day.isValid())
            return QDateTime(day, QTime(0, 0));
    }
    return std::nullopt;
}

QList<Transaction> historyOrder(QList<Transaction> transactions)
{
    std::vector<std::pair<std::optional<QDateTime>, Transaction>> keyed;
    keyed.reserve(std::size_t(transactions.size()));
    // Each date is read once here instead of at every comparison. std::move is only a cast, so
    // historyDate still sees the date before emplace_back takes the transaction over.
    for (Transaction &transaction : transactions)
        keyed.emplace_back(historyDate(transaction.transactionDate), std::move(transaction));
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) {
        // Two entries without a date compare as equal, as a valid ordering requires, and the
        // stable sort keeps their order.
        if (!a.first || !b.first)
            return a.first.has_value() && !b.first.has_value();
        return *a.first > *b.first;
    });
    QList<Transaction> ordered;
    ordered.reserve(qsizetype(keyed.size()));
    for (auto &entry : keyed)
        ordered.push_back(std::move(entry.second));
    return ordered;
}

StatusChip statusChip(const std::optional<QString> &status)
{
    if (!status)
        return {u"-"_s, ui::color::grey};
    if (*status == u"paid")
        return {u"Payée"_s, ui::color::green};
    if (*status == u"partially_paid")
        return {u"Partielle"_s, ui::color::orange};
    if (*status == u"unpaid")
        return {u"Impayée"_s, ui::color::red};
    if (*status == u"pending")
        return {u"En attente"_s, ui::color::grey};
    // An unknown status is shown as it came rather than hidden.
    return {*status, ui::color::grey};
}

std::optional<double> readAmount(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text)
        if (!c.isSpace() && c != QChar(0x202F) && c != QChar(0x00A0))
            kept.append(c == u',' ? u'.' : c);
    // Asks for at least one digit and at most one point: "1 234,50" has become "1234.50" and
    // passes, while "1,234,567", "-5" and "." are refused.
    static const QRegularExpression number(u"^(\\d+(\\.\\d*)?|\\.\\d+)$"_s);
    if (!number.match(kept).hasMatch())
        return std::nullopt;
    return kept.toDouble();
}

} // namespace personnel
