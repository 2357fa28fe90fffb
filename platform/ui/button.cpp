/*
 * Paints a push button itself instead of using the platform style, with a busy mode where a
 * spinner and a busy text replace the icon and label. The setters store a value and ask for a
 * repaint, and foreground() gives label, icon and spinner their common colour. setBusy() does not
 * disable the button: event() swallows its input instead, so it keeps its focus and its enabled
 * colours. placeSpinner() and the busy branch of paintEvent() work out the same centred row and
 * must change together.
 */
#include "platform/ui/button.h"

#include "platform/ui/icon.h"
#include "platform/ui/spinner.h"
#include "platform/ui/theme.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QStyleOptionButton>

#include <algorithm>

namespace ui {

namespace {
constexpr int glyphSize = 20;
constexpr int spinnerSize = 18;
constexpr int gap = 8;
} // namespace

Button::Button(const QString &text, Kind kind, QWidget *parent)
    : QPushButton(text, parent)
    , _kind(kind)
    , _color(color::brandGreen)
    , _spinner(new Spinner(color::white, spinnerSize, this))
{
    setCursor(Qt::PointingHandCursor);
    setFont(ui::font(15, QFont::DemiBold));
    // Makes Qt repaint when the pointer enters or leaves; paintEvent() reads underMouse() for the
    // hover colour.
    setAttribute(Qt::WA_Hover);
    _spinner->hide();
}

void Button::setCornerRadius(int radius)
{
    _cornerRadius = radius;
    update();
}

void Button::setKind(Kind kind)
{
    _kind = kind;
    _spinner->setColor(foreground());
    update();
}

void Button::setColor(const QColor &color)
{
    _color = color;
    _spinner->setColor(foreground());
    update();
}

void Button::setIconName(const QString &name)
{
    _iconName = name;
    // The icon changes the width in sizeHint(), so the layout has to ask again.
    updateGeometry();
    update();
}

void Button::setBusyText(const QString &text)
{
    _busyText = text;
    updateGeometry();
    update();
}

void Button::setBusy(bool busy)
{
    if (_busy == busy)
        return;
    _busy = busy;
    // Ends a press in progress without a click. The release that follows is swallowed by event(),
    // so the button would otherwise stay down.
    setDown(false);
    _spinner->setColor(foreground());
    _spinner->setVisible(busy);
    // The busy text may have changed since the last resize, and the spinner's place depends on its
    // width.
    placeSpinner();
    setCursor(busy ? Qt::BusyCursor : Qt::PointingHandCursor);
    update();
}

QColor Button::foreground() const
{
    // Stays white when disabled, since there the fill turns paler instead of the text.
    if (_kind == Kind::Filled)
        return color::white;
    return isEnabled() ? _color : withAlpha(color::ink, 0.38);
}

QSize Button::sizeHint() const
{
    const QFontMetrics metrics(font());
    // A text button stands by its text alone, so that it ends where its row ends; a filled one keeps room for
    // its busy text.
    const int textWidth = _kind == Kind::Text
        ? metrics.horizontalAdvance(text())
        : std::max(metrics.horizontalAdvance(text()), metrics.horizontalAdvance(_busyText));
    // Without an icon the spinner's room is still kept. A filled button with a text of 80 and a
    // busy text of 100 asks for 100 + 18 + 8 + 48 = 174 and does not grow when it turns busy.
    const int lead = _iconName.isEmpty() ? spinnerSize : glyphSize;
    const int padding = _kind == Kind::Text ? 12 : 24;
    return {textWidth + lead + gap + 2 * padding, _kind == Kind::Text ? 40 : 48};
}

QSize Button::minimumSizeHint() const
{
    // Lets a narrow row squeeze the button well below its text: 48 by 40 at least, or 40 by 32 for
    // the text kind.
    return {sizeHint().height(), sizeHint().height() - 8};
}

bool Button::event(QEvent *event)
{
    // Accepted and answered with true, these events reach neither QPushButton nor the parent, so
    // no click fires. Tab is a key press too, so it does not move the focus on meanwhile.
    // Painting, resizing and the rest pass through.
    if (_busy) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
            event->accept();
            return true;
        default:
            break;
        }
    }
    return QPushButton::event(event);
}

// Answering true counts as a successful move, so Qt does not clear the focus when the button is
// disabled.
bool Button::focusNextPrevChild(bool next)
{
    // The toolkit asks a focused widget that is being disabled to hand its focus on; a shown one keeps it.
    if (!isEnabled() && isVisible() && window()->focusWidget() == this)
        return true;
    return QPushButton::focusNextPrevChild(next);
}

void Button::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    placeSpinner();
}

void Button::placeSpinner()
{
    const QFontMetrics metrics(font());
    const int width = spinnerSize + gap + metrics.horizontalAdvance(_busyText);
    // In a button of 200 by 48 with a busy text of 94, the row is 18 + 8 + 94 = 120 wide: the
    // spinner sits at x 40, y 15, and the text starts at 66.
    _spinner->setGeometry((this->width() - width) / 2, (height() - spinnerSize) / 2, spinnerSize, spinnerSize);
}

void Button::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the one-pixel outline on whole pixels, which keeps it sharp and
    // inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Capped at half the height, so a large radius gives round ends.
    const qreal radius = std::min<qreal>(_cornerRadius, height() / 2.0);
    const bool enabled = isEnabled();
    const bool hovered = underMouse() && enabled && !_busy;
    const bool pressed = isDown() && !_busy;

    QColor fill = Qt::transparent;
    switch (_kind) {
    case Kind::Filled:
        // Disabled, the same colour paler; a screen that gave a paler colour of its own keeps it.
        fill = enabled || _color.alpha() < 255 ? _color : disabledFill(_color);
        // Pressed wins over hovered, as the pointer is usually over a pressed button; 125 darkens
        // more than 110.
        if (hovered || pressed)
            fill = _color.darker(pressed ? 125 : 110);
        break;
    case Kind::Tonal:
        fill = withAlpha(enabled ? _color : color::ink, pressed ? 0.22 : hovered ? 0.16 : 0.10);
        break;
    case Kind::Outlined:
    case Kind::Text:
        if (pressed || hovered)
            fill = withAlpha(_color, pressed ? 0.14 : 0.08);
        break;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    if (_kind == Kind::Outlined)
        painter.setPen(QPen(enabled ? withAlpha(_color, 0.6) : withAlpha(color::ink, 0.12), 1));
    painter.drawRoundedRect(box, radius, radius);
    // The focus ring lies 2 inside the edge with a radius smaller by 2, so it runs parallel to the
    // outline. On a filled button it is white, because the button's own colour would not show.
    if (hasFocus() && !_busy) {
        painter.setPen(QPen(withAlpha(_kind == Kind::Filled ? color::white : _color, 0.5), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(2, 2, -2, -2), radius - 2, radius - 2);
    }

    const QColor ink = foreground();
    painter.setPen(ink);
    painter.setFont(font());
    const QFontMetrics metrics(font());
    if (_busy) {
        const int width = spinnerSize + gap + metrics.horizontalAdvance(_busyText);
        const QRect textBox((this->width() - width) / 2 + spinnerSize + gap, 0, width, height());
        painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter, _busyText);
        return;
    }
    const bool withIcon = !_iconName.isEmpty();
    // Icon and label are centred as one row: in a width of 200 with a label of 72, the row is 100
    // wide, the icon starts at 50 and the label at 78.
    const int width = metrics.horizontalAdvance(text()) + (withIcon ? glyphSize + gap : 0);
    int x = (this->width() - width) / 2;
    if (withIcon) {
        drawIcon(painter, QRectF(x, (height() - glyphSize) / 2.0, glyphSize, glyphSize), _iconName, ink);
        x += glyphSize + gap;
    }
    painter.drawText(QRect(x, 0, width, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

} // namespace ui
