/*
 * Paints a label as a pill and turns a left-button release inside it into a call of the given
 * action. A press does not change the selection by itself: the state comes in through
 * setSelected(), which stores it, adapts the font and the width and asks for a repaint.
 */
#include "app/views/store/choice_chip.h"

#include "platform/ui/kit.h"
#include "platform/ui/theme.h"

#include <QMouseEvent>
#include <QPainter>

ChoiceChip::ChoiceChip(
    const QString &text, const QColor &colour, const QString &objectName, std::function<void()> onTap, QWidget *parent)
    : QLabel(text, parent), _colour(colour), _onTap(std::move(onTap))
{
    setObjectName(objectName);
    setAlignment(Qt::AlignCenter);
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(34);
    setContentsMargins(14, 0, 14, 0);
}

// The constructor sets neither font nor minimum width, so a chip gets both from its first call
// here, even one with false.
void ChoiceChip::setSelected(bool selected)
{
    _selected = selected;
    setProperty("selected", selected);
    setFont(ui::font(ui::textStyle::label.pixelSize, selected ? QFont::Bold : QFont::Normal));
    // As wide as its bold text, chosen or not: choosing one moves none of the others.
    const QFont bold = ui::font(ui::textStyle::label.pixelSize, QFont::Bold);
    setMinimumWidth(
        QFontMetrics(bold).horizontalAdvance(text()) + contentsMargins().left() + contentsMargins().right());
    update();
}

void ChoiceChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side, so that the 1-pixel outline lies inside the widget instead of
    // being cut at its edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(_selected ? _colour : ui::color::cardBorder, 1));
    painter.setBrush(_selected ? ui::withAlpha(_colour, 0.15) : ui::color::white);
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.setPen(_selected ? _colour : ui::color::grey);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

void ChoiceChip::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap)
        _onTap();
}
