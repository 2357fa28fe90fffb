#include "app/views/kit/money_formatters.h"

#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <iterator>

using namespace Qt::StringLiterals;

QString wholeNumberText(double amount)
{
    if (!std::isfinite(amount))
        return u"—"_s;
    double whole = std::round(amount);
    if (whole == 0)
        whole = 0; // -0.4 rounds to -0, which is shown as 0
    // Every digit of the value, in the C locale whatever the user's: the largest double has 309.
    char digits[320];
    const auto written = std::to_chars(std::begin(digits), std::end(digits), whole, std::chars_format::fixed, 0);
    return QString::fromLatin1(digits, written.ptr - digits);
}

QString formatAmount(double amount)
{
    static const QRegularExpression groups(uR"((\d)(?=(\d{3})+(?!\d)))"_s);
    QString text = wholeNumberText(amount);
    return text.replace(groups, u"\\1 "_s);
}

QString wholeFrancText(double amount)
{
    return wholeNumberText(amount) + u" FCFA"_s;
}

QString moneyText(double amount)
{
    return formatAmount(amount) + u" FCFA"_s;
}
