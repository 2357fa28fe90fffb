/*
 * A text field drawn as a filled rounded box, with a label that rests where the text goes and
 * moves up when the field has focus or text. placeLabel computes the whole layout and runs again
 * on each change of text, focus, label or size. validate runs the validator and makes the widget
 * taller while there is an error to show below the box. boxRect is the shared measure for the
 * painting, the layout and the height.
 */
#include "app/views/constants/field_decoration.h"

#include "platform/ui/kit.h"
#include "platform/ui/theme.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

namespace {

// With the padding of fieldDecoration the box is 12 + 16 + 22 + 12 = 62 high.
constexpr int floatingLabelHeight = 16;
constexpr int editHeight = 22;
constexpr int errorHeight = 18;

} // namespace

FieldDecoration fieldDecoration(const QString &label)
{
    return FieldDecoration {label, QMargins(14, 12, 14, 12), ui::color::background, 10};
}

// The label text is read from _decoration, because the parameter has already been moved from;
// _decoration must therefore stay declared before _label in the class.
TextFormField::TextFormField(FieldDecoration decoration, QWidget *parent)
    : QWidget(parent)
    , _decoration(std::move(decoration))
    , _label(new QLabel(_decoration.label, this))
    , _edit(new QLineEdit(this))
    , _error(new QLabel(this))
{
    _label->setObjectName(QStringLiteral("fieldLabel"));
    // Clicks on the label pass through it, so that they still focus the edit.
    _label->setAttribute(Qt::WA_TransparentForMouseEvents);
    _edit->setFrame(false);
    _edit->setFont(ui::font(15));
    _edit->setProperty("kit", QStringLiteral("plainEdit"));
    _edit->setAccessibleName(_decoration.label);
    // QLineEdit has no signal for gaining focus, so eventFilter watches for it.
    _edit->installEventFilter(this);
    _error->setObjectName(QStringLiteral("fieldError"));
    _error->setFont(ui::font(12));
    ui::setTone(_error, ui::Tone::Red);
    _error->hide();
    connect(_edit, &QLineEdit::textChanged, this, &TextFormField::placeLabel);
    setFocusProxy(_edit);
    setFixedHeight(boxRect().height());
    placeLabel();
}

QString TextFormField::text() const
{
    return _edit->text();
}

void TextFormField::setText(const QString &text)
{
    _edit->setText(text);
}

void TextFormField::setLabel(const QString &label)
{
    _decoration.label = label;
    _label->setText(label);
    _edit->setAccessibleName(label);
    placeLabel();
}

bool TextFormField::validate()
{
    // A field without a validator passes.
    const std::optional<QString> message = _validator ? _validator(_edit->text()) : std::nullopt;
    _error->setText(message.value_or(QString()));
    // True only when the error line must appear or disappear; a changed message alone keeps the
    // height. With the default padding the height goes from 62 to 62 + 18 + 4 = 84. isHidden()
    // tells the label's own state, so this also works before the window is shown.
    if (_error->isHidden() == message.has_value()) {
        _error->setVisible(message.has_value());
        setFixedHeight(boxRect().height() + (message ? errorHeight + 4 : 0));
        updateGeometry();
    }
    update();
    return !message;
}

QString TextFormField::errorText() const
{
    return _error->isHidden() ? QString() : _error->text();
}

QRect TextFormField::boxRect() const
{
    const int height = _decoration.padding.top() + floatingLabelHeight + editHeight + _decoration.padding.bottom();
    return QRect(0, 0, width(), height);
}

void TextFormField::placeLabel()
{
    const QRect box = boxRect();
    const QMargins &padding = _decoration.padding;
    const int innerWidth = box.width() - padding.left() - padding.right();
    const int editTop = padding.top() + floatingLabelHeight;
    _edit->setGeometry(padding.left(), editTop, innerWidth, editHeight);
    const bool floating = _edit->hasFocus() || !_edit->text().isEmpty();
    const ui::Tone labelTone = _edit->hasFocus() ? ui::Tone::BrandGreen : ui::Tone::Grey;
    // This method runs at each keystroke, so a tone the label already has is not set again.
    if (_label->property("tone").toString() != ui::toneName(labelTone))
        ui::setTone(_label, labelTone);
    if (floating) {
        _label->setFont(ui::font(12));
        _label->setGeometry(padding.left(), padding.top() - 2, innerWidth, floatingLabelHeight);
    } else {
        // Resting: the label stands where the text will be, as a placeholder does.
        _label->setFont(ui::font(15));
        _label->setGeometry(padding.left(), 0, innerWidth, box.height());
    }
    // bottom() is the last row inside the box, 61 for a height of 62, so the error spans rows 65
    // to 82 and fits in the 84.
    _error->setGeometry(padding.left(), box.bottom() + 4, innerWidth, errorHeight);
}

bool TextFormField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // Qt moves the focus before it sends these events, so hasFocus() already gives the new
        // state.
        placeLabel();
        update();
    }
    return QWidget::eventFilter(watched, event);
}

void TextFormField::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(_decoration.fill);
    // Only the box is filled; the error line below stays outside it.
    painter.drawRoundedRect(QRectF(boxRect()), _decoration.cornerRadius, _decoration.cornerRadius);
}

void TextFormField::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The inner width follows width(), so each resize needs a new layout.
    placeLabel();
}

void TextFormField::mousePressEvent(QMouseEvent *event)
{
    // Reached by clicks on the padding, outside the edit.
    _edit->setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}
