#include "app/views/transaction/transaction_detail_cards.h"

#include "app/views/constants/constants.h"
#include "platform/ui/icon_label.h"
#include "platform/ui/theme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QLabel *text(const QString &value, int size, QFont::Weight weight, const QColor &color)
{
    auto *label = new QLabel(value);
    label->setFont(ui::font(size, weight));
    label->setStyleSheet(u"color: %1; background: transparent; border: none;"_s.arg(color.name(QColor::HexArgb)));
    return label;
}

} // namespace

SectionCard::SectionCard(const QString &title, const QString &icon, QWidget *child, QWidget *parent) : QFrame(parent)
{
    setObjectName(u"sectionCard"_s);
    setAccessibleName(title);
    setStyleSheet(u"QFrame#sectionCard { background: white; border: 1px solid #E6E6E3; border-radius: 14px; }"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(15, 15, 15, 15);
    column->setSpacing(13);
    auto *head = new QHBoxLayout;
    head->setSpacing(7);
    head->addWidget(new ui::IconLabel(icon, ui::color::brandGreen, 18));
    head->addWidget(text(title, 14, QFont::Bold, ui::color::ink), 1);
    column->addLayout(head);
    column->addWidget(child, 0, Qt::AlignLeft);
    child->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    column->setAlignment(child, Qt::Alignment());
}

TransactionInfoRow::TransactionInfoRow(const QString &label, const QString &value, QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 3, 0, 3);
    row->setSpacing(0);
    auto *caption = text(label, 12, QFont::Normal, ui::color::grey);
    caption->setFixedWidth(90);
    caption->setWordWrap(true);
    caption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    row->addWidget(caption, 0, Qt::AlignTop);
    auto *shown = text(value, 12, QFont::DemiBold, ui::color::ink);
    shown->setObjectName(u"value:"_s + label);
    shown->setWordWrap(true);
    shown->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    row->addWidget(shown, 1, Qt::AlignTop);
}

AmountRow::AmountRow(const QString &label, double amount, std::optional<QColor> color, bool bold, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 3, 0, 3);
    row->addWidget(text(label, 12, QFont::Normal, ui::color::grey));
    row->addStretch(1);
    auto *value
        = text(wholeFrancText(amount), 13, bold ? QFont::Bold : QFont::DemiBold, color.value_or(ui::color::ink));
    value->setObjectName(u"amount:"_s + label);
    row->addWidget(value);
}

StatusBadge::StatusBadge(const QString &label, const QColor &color, QWidget *parent) : QLabel(label, parent)
{
    setObjectName(u"statusBadge"_s);
    setFont(ui::font(10, QFont::DemiBold));
    setStyleSheet(u"color: %1; background: %2; border-radius: 10px; padding: 5px 9px;"_s.arg(
        color.name(QColor::HexArgb), ui::withAlpha(color, 0.1).name(QColor::HexArgb)));
}
