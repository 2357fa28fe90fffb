#pragma once
// The look of the text fields of the quick-entry sheets (a driver, a vehicle, a customer, an article), and the
// field that wears it: a filled, rounded box whose label floats above the text once the field has content or
// focus, with the validation message under the box.

#include <QColor>
#include <QMargins>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

/** How a quick-entry field looks. */
struct FieldDecoration
{
    QString label;
    QMargins padding;
    QColor fill;
    int cornerRadius = 0;
};

/** The label in the field, inner padding of 14 at the sides and 12 above and below, filled with the light
    background colour, corners of radius 10 and no visible line. */
FieldDecoration fieldDecoration(const QString &label);

/** A one-line text field drawn with a decoration. Its validator runs when validate() is called (a form checks its
    fields when its button is pressed, not while the user types), and again at each change while its message is
    shown, so that a corrected field loses its message at once. */
class TextFormField : public QWidget
{
    Q_OBJECT

public:
    /** Gives the message to show for a text, or none when the text is fine. */
    using Validator = std::function<std::optional<QString>(const QString &text)>;

    explicit TextFormField(FieldDecoration decoration, QWidget *parent = nullptr);

    QLineEdit *lineEdit() const { return _edit; }
    QString text() const;
    void setText(const QString &text);
    void setValidator(Validator validator) { _validator = std::move(validator); }
    /** Names the field anew (a label that follows a choice made elsewhere in the form). */
    void setLabel(const QString &label);
    /** Runs the validator on the text and shows its message under the field (or hides it); true when valid. */
    bool validate();
    /** The message shown under the field; empty when none. */
    QString errorText() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void placeLabel();
    QRect boxRect() const;

    FieldDecoration _decoration;
    QLabel *_label;
    QLineEdit *_edit;
    QLabel *_error;
    Validator _validator;
};

/** A text of several lines drawn as the decorated fields: its label inside the filled box, floating above the
    text once the field has content or focus, and the box as high as the lines it is given. */
class TextAreaField : public QWidget
{
    Q_OBJECT

public:
    TextAreaField(FieldDecoration decoration, int lines, QWidget *parent = nullptr);

    QPlainTextEdit *textEdit() const { return _edit; }
    QString text() const;
    void setText(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void placeLabel();

    FieldDecoration _decoration;
    int _lines;
    QLabel *_label;
    QPlainTextEdit *_edit;
};

/** Puts a unit ("FCFA") inside the field at its end, in grey on the text's line, and keeps the text clear of it;
    the unit follows the field's size. Gives the unit's label. */
QLabel *addFieldSuffix(QLineEdit *field, const QString &suffix);
