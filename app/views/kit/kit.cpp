/*
 * Turns quantities and amounts into display text and typed amounts back into numbers.
 */
#include "app/views/kit/kit.h"

#include <cmath>

QString quantityText(double quantity)
{
    // Only exactly whole values lose their decimals: 12.004 still gives "12.00".
    if (quantity == std::round(quantity))
        return QString::number(qint64(quantity));
    return QString::number(quantity, 'f', 2);
}

QLabel *amountText(double amount, ui::TextStyle style, ui::Tone tone, QWidget *parent)
{
    QLabel *label = ui::text(moneyText(amount), style, tone, parent);
    label->setObjectName(QStringLiteral("amountText"));
    return label;
}

std::optional<double> readAmount(const QString &text)
{
    QString typed;
    typed.reserve(text.size());
    // "1 234,5" becomes "1234.5", while "1,234.5" becomes "1.234.5" and is refused.
    for (const QChar c : text) {
        if (c.isSpace() || c == QChar(0x202F))
            continue;
        typed += c == QLatin1Char(',') ? QLatin1Char('.') : c;
    }
    bool ok = false;
    const double amount = typed.toDouble(&ok);
    if (typed.isEmpty() || !ok || !std::isfinite(amount))
        return std::nullopt;
    return amount;
}
