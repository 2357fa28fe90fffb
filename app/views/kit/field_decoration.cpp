/*
 * Draws and arranges the app's text fields: a filled box whose label rests inside while the field
 * is empty and floats above the text once it has focus or content. In both the one-line and the
 * multi-line field, placeLabel sets the geometry of the children by hand, without a layout, and
 * runs again on each text change, focus change and resize. The one-line field also runs a
 * validator and grows to show its message under the box. A separate helper pins a unit to the
 * right end of a plain line edit.
 */
#include "app/views/kit/field_decoration.h"

#include "platform/ui/kit.h"
#include "platform/ui/theme.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>

namespace {

/** Keeps a unit at the end of its field, on the text's line. */
class SuffixPlacer : public QObject
{
public:
    // The suffix is the parent, so this object lives as long as the label it moves, and Qt drops
    // the event filter when it goes.
    SuffixPlacer(QLineEdit *field, QLabel *suffix) : QObject(suffix), _field(field), _suffix(suffix)
    {
        field->installEventFilter(this);
        place();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == _field && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
            place();
        // The base returns false, so the field still gets its own resize and show events.
        return QObject::eventFilter(watched, event);
    }

private:
    void place()
    {
        // First, since the x below is counted from the label's width.
        _suffix->adjustSize();
        // On the text's baseline: the field's text stands in the middle of its height.
        const int baselineGap = _field->fontMetrics().ascent() - _suffix->fontMetrics().ascent();
        // Lines up the baselines even when the fonts differ. With a field 44 high, a font 20 high
        // with an ascent of 16 and a suffix ascent of 13: textTop is 12, the gap 3, so the label
        // goes to y 15, and both baselines fall at 28. It ends 12 from the field's right edge.
        const int textTop = (_field->height() - _field->fontMetrics().height()) / 2;
        _suffix->move(_field->width() - _suffix->width() - 12, textTop + baselineGap);
    }

    QLineEdit *_field;
    QLabel *_suffix;
};

// Heights inside the box, from the top: the floating label, then the edit. The error's line lies
// below the box, outside the fill.
constexpr int floatingLabelHeight = 16;
constexpr int editHeight = 22;
constexpr int errorHeight = 18;

} // namespace

// The common look of the fields. With its vertical padding of 12, a one-line box is 12 + 16 + 22 +
// 12 = 62 high.
FieldDecoration fieldDecoration(const QString &label)
{
    return FieldDecoration {label, QMargins(14, 12, 14, 12), ui::color::background, 10};
}

// The label is built from the member _decoration, the parameter having been moved from, so
// _decoration must stay declared before _label in the class.
TextFormField::TextFormField(FieldDecoration decoration, QWidget *parent)
    : QWidget(parent)
    , _decoration(std::move(decoration))
    , _label(new QLabel(_decoration.label, this))
    , _edit(new QLineEdit(this))
    , _error(new QLabel(this))
{
    _label->setObjectName(QStringLiteral("fieldLabel"));
    // Presses on the label pass through it to the field, whose mousePressEvent gives the focus to
    // the edit.
    _label->setAttribute(Qt::WA_TransparentForMouseEvents);
    _edit->setFrame(false);
    _edit->setFont(ui::font(15));
    _edit->setProperty("kit", QStringLiteral("plainEdit"));
    _edit->setAccessibleName(_decoration.label);
    _edit->installEventFilter(this);
    _error->setObjectName(QStringLiteral("fieldError"));
    _error->setFont(ui::font(12));
    ui::setTone(_error, ui::Tone::Red);
    _error->hide();
    // Connected before the validation below, so it runs first; a text set by setText goes through
    // both as typed text does.
    connect(_edit, &QLineEdit::textChanged, this, &TextFormField::placeLabel);
    // A message shown stays only while the text still fails: once corrected, it goes as the user types.
    connect(_edit, &QLineEdit::textChanged, this, [this] {
        if (!_error->isHidden())
            validate();
    });
    ui::markFieldBox(this);
    // Focus given to the field as a whole goes to the edit.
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

// Runs the validator on the present text, shows or hides its message and returns whether the text
// passed. Without a validator, any text passes.
bool TextFormField::validate()
{
    const std::optional<QString> message = _validator ? _validator(_edit->text()) : std::nullopt;
    _error->setText(message.value_or(QString()));
    // True only when the message must appear or go: hidden with a message, or shown without one.
    // If a different message replaces one already shown, only the text changes. When it appears,
    // the height grows by 22, for instance from 62 to 84, and the layout around is told.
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
    // isHidden tells whether the label itself was hidden; isVisible would also be false while the
    // window is not yet shown, and would lose the message.
    return _error->isHidden() ? QString() : _error->text();
}

// The filled box alone, its height worked out from the padding and not from the widget's height,
// which also covers the error's line when one is shown.
QRect TextFormField::boxRect() const
{
    const int height = _decoration.padding.top() + floatingLabelHeight + editHeight + _decoration.padding.bottom();
    return QRect(0, 0, width(), height);
}

// Places the edit, the label and the error from the present width, focus and text; safe to repeat,
// as each call works everything out anew.
void TextFormField::placeLabel()
{
    const QRect box = boxRect();
    const QMargins &padding = _decoration.padding;
    const int innerWidth = box.width() - padding.left() - padding.right();
    const int editTop = padding.top() + floatingLabelHeight;
    _edit->setGeometry(padding.left(), editTop, innerWidth, editHeight);
    const bool floating = _edit->hasFocus() || !_edit->text().isEmpty();
    const ui::Tone labelTone = _edit->hasFocus() ? ui::Tone::BrandGreen : ui::Tone::Grey;
    // The tone is set again only when it differs, since this runs at each keystroke and resize.
    if (_label->property("tone").toString() != ui::toneName(labelTone))
        ui::setTone(_label, labelTone);
    if (floating) {
        _label->setFont(ui::font(12));
        _label->setGeometry(padding.left(), padding.top() - 2, innerWidth, floatingLabelHeight);
    } else {
        // Resting: the label stands where the text will be, as a placeholder does.
        _label->setFont(ui::font(15));
        // A QLabel centres its text vertically by default, so the box's full height puts the
        // resting label in the middle.
        _label->setGeometry(padding.left(), 0, innerWidth, box.height());
    }
    _error->setGeometry(padding.left(), box.bottom() + 4, innerWidth, errorHeight);
}

bool TextFormField::eventFilter(QObject *watched, QEvent *event)
{
    // The focus belongs to the edit, so its changes are seen here through the filter and not in
    // this widget's own focus events.
    if (watched == _edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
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
    // Only the box is filled; an error shown stands below it on the page's background.
    painter.drawRoundedRect(QRectF(boxRect()), _decoration.cornerRadius, _decoration.cornerRadius);
}

void TextFormField::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeLabel();
}

void TextFormField::mousePressEvent(QMouseEvent *event)
{
    // A press on the padding or the label, outside the edit, still starts typing.
    _edit->setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}

TextAreaField::TextAreaField(FieldDecoration decoration, int lines, QWidget *parent)
    : QWidget(parent)
    , _decoration(std::move(decoration))
    , _lines(lines)
    , _label(new QLabel(_decoration.label, this))
    , _edit(new QPlainTextEdit(this))
{
    _label->setObjectName(QStringLiteral("fieldLabel"));
    _label->setAttribute(Qt::WA_TransparentForMouseEvents);
    _edit->setFrameShape(QFrame::NoFrame);
    _edit->setFont(ui::font(15));
    // Tab moves on to the next field instead of entering a tab character.
    _edit->setTabChangesFocus(true);
    _edit->setAccessibleName(_decoration.label);
    // Without the document's own margin, the text starts at the same left edge as the label.
    _edit->document()->setDocumentMargin(0);
    _edit->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    _edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The box paints the fill; the text lies on it.
    _edit->setProperty("kit", QStringLiteral("plainEdit"));
    _edit->viewport()->setAutoFillBackground(false);
    _edit->installEventFilter(this);
    connect(_edit, &QPlainTextEdit::textChanged, this, &TextAreaField::placeLabel);
    ui::markFieldBox(this);
    setFocusProxy(_edit);
    const QMargins &padding = _decoration.padding;
    // Room for the given number of lines, and 4 to spare: with 3 lines of 20 and a padding of 12,
    // 12 + 16 + 60 + 4 + 12 = 104. Longer text scrolls.
    setFixedHeight(padding.top() + floatingLabelHeight + _lines * QFontMetrics(_edit->font()).lineSpacing() + 4
        + padding.bottom());
    // After the height is fixed, since placeLabel gives the edit whatever height is left under the
    // label.
    placeLabel();
}

QString TextAreaField::text() const
{
    return _edit->toPlainText();
}

void TextAreaField::setText(const QString &text)
{
    _edit->setPlainText(text);
}

void TextAreaField::placeLabel()
{
    const QMargins &padding = _decoration.padding;
    const int innerWidth = width() - padding.left() - padding.right();
    const int editTop = padding.top() + floatingLabelHeight;
    _edit->setGeometry(padding.left(), editTop, innerWidth, height() - editTop - padding.bottom());
    const bool floating = _edit->hasFocus() || !_edit->toPlainText().isEmpty();
    const ui::Tone labelTone = _edit->hasFocus() ? ui::Tone::BrandGreen : ui::Tone::Grey;
    if (_label->property("tone").toString() != ui::toneName(labelTone))
        ui::setTone(_label, labelTone);
    if (floating) {
        _label->setFont(ui::font(12));
        _label->setGeometry(padding.left(), padding.top() - 2, innerWidth, floatingLabelHeight);
    } else {
        // Resting: the label stands on the first line, as a placeholder does.
        _label->setFont(ui::font(15));
        _label->setGeometry(padding.left(), editTop - 4, innerWidth, QFontMetrics(_edit->font()).lineSpacing() + 4);
    }
}

bool TextAreaField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        placeLabel();
        // Repaints because the border is drawn only while the edit has focus.
        update();
    }
    return QWidget::eventFilter(watched, event);
}

void TextAreaField::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(_edit->hasFocus() ? QPen(ui::color::brandGreen, 1.5) : QPen(Qt::NoPen));
    painter.setBrush(_decoration.fill);
    // The inset is half of the 1.5 pen, so the border is not clipped at the widget's edge; it
    // stays without focus too, so the fill does not change size.
    painter.drawRoundedRect(
        QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), _decoration.cornerRadius, _decoration.cornerRadius);
}

void TextAreaField::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeLabel();
}

void TextAreaField::mousePressEvent(QMouseEvent *event)
{
    _edit->setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}

// Adds a unit inside the field and returns its label, which the field owns. The right text margin
// is the unit's width plus 16, 12 for the gap at the edge and 4 before the unit, so typed text
// does not run under it. That margin is worked out once, for this suffix: a caller that gives the
// label another text must set it again.
QLabel *addFieldSuffix(QLineEdit *field, const QString &suffix)
{
    QLabel *label = ui::text(suffix, ui::textStyle::body, ui::Tone::Grey, field);
    label->setObjectName(QStringLiteral("fieldSuffix"));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    field->setTextMargins(0, 0, QFontMetrics(label->font()).horizontalAdvance(suffix) + 16, 0);
    // Not kept here: the placer belongs to the label and goes with it.
    new SuffixPlacer(field, label);
    return label;
}
