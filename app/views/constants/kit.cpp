/*
 * Formats money and quantities, and builds the label that shows an amount.
 */
#include "app/views/constants/kit.h"

#include <cmath>

QString moneyText(double amount)
{
    return formatAmount(amount) + QStringLiteral(" FCFA");
}

QString quantityText(double quantity)
{
    // Whole quantities drop their decimals: 3.0 gives "3", while 2.5 gives "2.50".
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
