/*
 * Provides the building blocks of the transaction detail screen: a titled card, a label and value
 * row, an amount row and a status badge. They are filled in their constructors and keep no
 * pointers to their parts, so showing other values means building new ones. Colours are turned
 * into kit tones for the amounts and the badge, which leaves the actual drawing to the shared
 * style.
 */
#include "app/views/transaction/transaction_detail_cards.h"

#include "app/views/kit/value_texts.h"
#include "platform/ui/icon_label.h"
#include "platform/ui/kit.h"
#include "platform/ui/theme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The card becomes the parent of child through its layout, so the caller must not delete it
// separately.
SectionCard::SectionCard(const QString &title, const QString &icon, QWidget *child, QWidget *parent) : QFrame(parent)
{
    setObjectName(u"sectionCard"_s);
    setAccessibleName(title);
    // Drawn as the kit's compact card by the application style sheet.
    setProperty("kit", u"card"_s);
    setProperty("look", u"compact"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(15, 15, 15, 15);
    column->setSpacing(13);
    auto *head = new QHBoxLayout;
    head->setSpacing(7);
    head->addWidget(new ui::IconLabel(icon, ui::color::brandGreen, 18));
    head->addWidget(ui::text(title, 14, QFont::Bold, ui::Tone::Ink), 1);
    column->addLayout(head);
    column->addWidget(child, 0, Qt::AlignLeft);
    child->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Clears the AlignLeft given above. An aligned widget is held to its preferred width, while
    // without alignment the child fills the card.
    column->setAlignment(child, Qt::Alignment());
}

TransactionInfoRow::TransactionInfoRow(const QString &label, const QString &value, QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 3, 0, 3);
    row->setSpacing(0);
    auto *caption = ui::text(label, 12, QFont::Normal, ui::Tone::Grey);
    // A fixed caption width makes the values of stacked rows start at the same place; a longer
    // label wraps instead of pushing its value aside.
    caption->setFixedWidth(90);
    caption->setWordWrap(true);
    caption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    row->addWidget(caption, 0, Qt::AlignTop);
    auto *shown = ui::text(value, 12, QFont::DemiBold, ui::Tone::Ink);
    // Named after the label, so a "Date" row can be found as "value:Date"; two rows with one label
    // would share the name.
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
    row->addWidget(ui::text(label, 12, QFont::Normal, ui::Tone::Grey));
    row->addStretch(1);
    auto *value = ui::text(
        wholeFrancText(amount), 13, bold ? QFont::Bold : QFont::DemiBold, ui::toneFor(color.value_or(ui::color::ink)));
    value->setObjectName(u"amount:"_s + label);
    row->addWidget(value);
}

StatusBadge::StatusBadge(const QString &label, const QColor &color, QWidget *parent) : QLabel(label, parent)
{
    setObjectName(u"statusBadge"_s);
    // By default a QLabel guesses whether its text is rich text; plain text shows a label
    // containing markup literally.
    setTextFormat(Qt::PlainText);
    setFont(ui::font(10, QFont::DemiBold));
    // The kit's pill in the colour's tone.
    setProperty("kit", u"pill"_s);
    setProperty("tone", ui::toneName(ui::toneFor(color)));
    // Taller than the pill's corners are round, or the style draws them square.
    setContentsMargins(0, 2, 0, 2);
}
