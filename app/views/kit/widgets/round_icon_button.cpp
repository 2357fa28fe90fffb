/*
 * Paints a fixed-size icon button by hand, the fill first, then the hover or press tint, then the
 * icon, and runs the caller's action through the clicked signal.
 */
#include "app/views/kit/widgets/round_icon_button.h"

#include "platform/ui/icon.h"
#include "platform/ui/theme.h"

#include <QPainter>

RoundIconButton::RoundIconButton(const QString &iconName, std::function<void()> onTap, QWidget *parent)
    : QAbstractButton(parent), _iconName(iconName), _iconColor(ui::color::ink)
{
    setFixedSize(40, 40);
    setCursor(Qt::PointingHandCursor);
    // An empty action is left unconnected: calling an empty std::function on a click would throw.
    if (onTap)
        connect(this, &QAbstractButton::clicked, this, std::move(onTap));
}

void RoundIconButton::setIconColor(const QColor &color)
{
    _iconColor = color;
    update();
}

void RoundIconButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ui::color::iconButtonFill);
    const QRectF box(rect());
    painter.drawRoundedRect(box, ui::radius::button, ui::radius::button);
    if (isDown() || underMouse()) {
        // The press ripple, within the same corners.
        painter.setBrush(ui::withAlpha(ui::color::ink, isDown() ? 0.12 : 0.05));
        painter.drawRoundedRect(box, ui::radius::button, ui::radius::button);
    }
    // Centred by hand: 10 + 20 + 10 makes the 40 pixels of the fixed size.
    ui::drawIcon(painter, QRectF(10, 10, 20, 20), _iconName, _iconColor);
}
