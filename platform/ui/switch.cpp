/*
 * Paints a checkable QAbstractButton as a sliding switch, leaving clicks, keys and the checked
 * state to the base class. Every paint derives the whole picture from the current size, focus,
 * checked and enabled states, so nothing is stored here.
 */
#include "platform/ui/switch.h"

#include "platform/ui/theme.h"

#include <QPainter>

namespace ui {

Switch::Switch(QWidget *parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize Switch::sizeHint() const
{
    return {48, 28};
}

void Switch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(2, 4, -2, -4);
    const qreal radius = track.height() / 2;
    if (hasFocus()) {
        painter.setPen(QPen(color::focusRing, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 2.75, -0.75, -2.75), radius + 1.5, radius + 1.5);
    }
    const bool on = isChecked();
    QColor fill = on ? color::green : color::handle;
    if (!isEnabled())
        fill.setAlphaF(0.45);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(track, radius, radius);
    // At 48 by 28 the track is 44 by 20 and the knob 16 wide, with its left edge at 28 when on and
    // 4 when off.
    const qreal knob = track.height() - 4;
    const qreal left = on ? track.right() - 2 - knob : track.left() + 2;
    painter.setBrush(color::white);
    painter.drawEllipse(QRectF(left, track.top() + 2, knob, knob));
}

} // namespace ui
