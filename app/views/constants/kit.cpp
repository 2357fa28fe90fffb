#include "app/views/constants/kit.h"

QString moneyText(double amount)
{
    return formatAmount(amount) + QStringLiteral(" FCFA");
}

QLabel *amountText(double amount, ui::TextStyle style, ui::Tone tone, QWidget *parent)
{
    QLabel *label = ui::text(moneyText(amount), style, tone, parent);
    label->setObjectName(QStringLiteral("amountText"));
    return label;
}
