/*
 * Shows one font icon as a widget: the setters store a changed value and schedule a repaint, which
 * draws from the stored fields.
 */
#include "platform/ui/icon_label.h"

#include "platform/ui/icon.h"

#include <QPainter>

namespace ui {

IconLabel::IconLabel(const QString &name, const QColor &color, int size, QWidget *parent)
    : QWidget(parent), _name(name), _color(color), _size(size)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // An unknown name is reported when it is set, not at the first paint; no name means no icon yet.
    if (!_name.isEmpty())
        hasIcon(_name);
}

void IconLabel::setIconName(const QString &name)
{
    if (name == _name)
        return;
    _name = name;
    if (!_name.isEmpty())
        hasIcon(_name);
    update();
}

void IconLabel::setColor(const QColor &color)
{
    if (color == _color)
        return;
    _color = color;
    update();
}

void IconLabel::setIconSize(int size)
{
    if (size == _size)
        return;
    _size = size;
    // Under the fixed size policy a layout gives the widget exactly sizeHint(), so it has to ask
    // again; update() alone would repaint in the old space.
    updateGeometry();
    update();
}

QSize IconLabel::sizeHint() const
{
    return {_size, _size};
}

QSize IconLabel::minimumSizeHint() const
{
    return sizeHint();
}

void IconLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QRectF box(0, 0, _size, _size);
    // The icon keeps its size in a larger widget: at 40 by 30 with _size 24, the box starts at (8,
    // 3).
    box.moveCenter(QRectF(rect()).center());
    drawIcon(painter, box, _name, _color);
}

} // namespace ui
