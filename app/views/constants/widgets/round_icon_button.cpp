/*
 * A 40 by 40 icon button that paints itself: a light-grey rounded square, a darker veil while
 * hovered or pressed, and the icon on top.
 */
#include "app/views/constants/widgets/round_icon_button.h"

#include "platform/ui/icon.h"
#include "platform/ui/theme.h"

#include <QPainter>

RoundIconButton::RoundIconButton(const QString &iconName, std::function<void()> onTap, QWidget *parent)
    : QAbstractButton(parent), _iconName(iconName)
{
    setFixedSize(40, 40);
    setCursor(Qt::PointingHandCursor);
    // An empty function is not connected, because calling it on a click would throw.
    if (onTap)
        connect(this, &QAbstractButton::clicked, this, std::move(onTap));
}

void RoundIconButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xF5, 0xF5, 0xF5));
    const QRectF box(rect());
    painter.drawRoundedRect(box, 12, 12);
    if (isDown() || underMouse()) {
        // The press ripple, within the same corners.
        painter.setBrush(ui::withAlpha(ui::color::ink, isDown() ? 0.12 : 0.05));
        painter.drawRoundedRect(box, 12, 12);
    }
    // Margins of 10 centre the 20-pixel icon in the 40-pixel button.
    ui::drawIcon(painter, QRectF(10, 10, 20, 20), _iconName, ui::color::ink);
}
