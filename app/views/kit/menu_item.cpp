/*
 * Paints a menu row with an icon, a label and a chevron, on top of QAbstractButton, which supplies
 * the click, the pressed state and the stored text.
 */
#include "app/views/kit/menu_item.h"

#include "platform/ui/icon.h"
#include "platform/ui/theme.h"

#include <QPainter>

MenuItem::MenuItem(const QString &iconName, const QString &label, std::function<void()> onTap, QWidget *parent)
    : QAbstractButton(parent), _iconName(iconName)
{
    setText(label);
    setFont(ui::font(16, QFont::Medium));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Calling an empty std::function throws, so without a handler the click stays unconnected.
    if (onTap)
        connect(this, &QAbstractButton::clicked, this, std::move(onTap));
}

QSize MenuItem::sizeHint() const
{
    return {240, 56};
}

void MenuItem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A press outranks hovering and gets the stronger tint.
    if (isDown() || underMouse())
        painter.fillRect(rect(), ui::withAlpha(ui::color::ink, isDown() ? 0.10 : 0.04));
    const qreal middle = height() / 2.0;
    ui::drawIcon(painter, QRectF(16, middle - 12, 24, 24), _iconName, ui::color::blue);
    painter.setPen(ui::color::ink);
    painter.setFont(font());
    // The label starts after the icon (16 + 24 + 16) and stops 8 pixels before the chevron; a
    // width of 240 leaves it 136.
    painter.drawText(QRect(56, 0, width() - 56 - 48, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    ui::drawIcon(
        painter, QRectF(width() - 16 - 24, middle - 12, 24, 24), QStringLiteral("chevron_right"), ui::color::grey);
}
