/*
 * Draws a rotating arc whose shape depends only on a phase in milliseconds, so the static paint()
 * serves the widget and outside painters alike. The widget takes its phase from a clock started at
 * construction, while a timer that runs between show and hide merely asks for repaints.
 */
#include "platform/ui/spinner.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace ui {

Spinner::Spinner(const QColor &color, int diameter, QWidget *parent)
    : QWidget(parent), _color(color), _diameter(diameter)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    _timer.setInterval(16);
    connect(&_timer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    _clock.start();
}

void Spinner::setColor(const QColor &color)
{
    _color = color;
    update();
}

void Spinner::setDiameter(int diameter)
{
    _diameter = diameter;
    updateGeometry();
    update();
}

QSize Spinner::sizeHint() const
{
    return {_diameter, _diameter};
}

void Spinner::paint(QPainter &painter, const QRectF &rect, const QColor &color, qint64 phaseMs)
{
    const qreal side = std::min(rect.width(), rect.height());
    const qreal penWidth = std::max<qreal>(2.0, side / 10.0);
    // The pen is centred on the arc's line, so the box shrinks by half a pen on each side to keep
    // the stroke inside rect.
    const QRectF ring(rect.center().x() - side / 2 + penWidth / 2, rect.center().y() - side / 2 + penWidth / 2,
        side - penWidth, side - penWidth);
    // The arc turns once in 1.4 s and breathes between a short and a long sweep every 1.3 s, as Material's does.
    const qreal turn = std::fmod(phaseMs / 1400.0, 1.0) * 360.0;
    const qreal breath = (1.0 - std::cos(std::fmod(phaseMs / 1300.0, 1.0) * 2.0 * M_PI)) / 2.0;
    const qreal sweep = 30.0 + breath * 240.0;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, penWidth, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Qt counts sixteenths of a degree, anticlockwise from three o'clock: 90 starts at the top and
    // the negative sweep runs clockwise.
    painter.drawArc(ring, int((90.0 - turn) * 16), int(-sweep * 16));
    painter.restore();
}

void Spinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int side = std::min(width(), height());
    const QRectF box((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    // The 700 ms offset opens a new spinner on an arc of about 266 degrees instead of phase 0's
    // 30.
    paint(painter, box, _color, _clock.elapsed() + 700);
}

void Spinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    _timer.start();
}

void Spinner::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    _timer.stop();
}

} // namespace ui
