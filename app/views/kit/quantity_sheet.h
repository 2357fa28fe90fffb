#pragma once
// The sheet that puts one record into a cart with its quantities and prices, or corrects its line: the new
// shipment's articles, the lines added to a shipment and the purchase order's products, each with its own fields,
// checks and total.

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QVBoxLayout;
class TextFormField;

/** What one quantity sheet shows and does. The texts handed to `total` and `submit` are the stepper's first (when
    there is one), then the fields' in order. */
struct QuantitySheetOptions
{
    /** Roomy: the title beside its badge, 20 under it, the stepper, the fields 12 apart, the total and the button,
        as wide as the sheet. Dense: the title alone, then captioned fields close together, each with its message
        under it. */
    enum class Look { Roomy, Dense };
    /** Beside a roomy title: the green icon on a light green tile, or a green disc. */
    enum class Badge { Tile, Disc };

    /** A whole quantity between "−" and "+", which count from 1 when the text does not read and never go below 1. */
    struct Stepper
    {
        QString caption;
        QString text;
        std::optional<qint64> (*read)(const QString &text) = nullptr;
        /** Round buttons in a box with the message `error` under the field, shown while the quantity does not read;
            else the kit's step buttons and no message. */
        bool round = false;
        QString error;
        int spaceAfter = 18;
    };

    struct Field
    {
        /** Large: a large filled field under its caption. Captioned: a dense field under its caption, with the
            message of `check` under it. Decorated: a form field whose label is its caption, checking itself with
            `check`. */
        enum class Kind { Large, Captioned, Decorated };
        Kind kind = Kind::Large;
        QString objectName;
        QString caption;
        QString text;
        Qt::InputMethodHints hints = Qt::ImhFormattedNumbersOnly;
        /** The message that refuses a text, none when it is fine; none at all for a Large field. */
        std::function<std::optional<QString>(const QString &)> check;
    };

    QString objectName;
    QString title;
    Look look = Look::Roomy;
    Badge badge = Badge::Tile;
    std::optional<Stepper> stepper;
    QList<Field> fields;
    /** The total row, when it has a caption: its text from the texts, redrawn as they change. */
    QString totalCaption;
    std::function<QString(const QStringList &texts)> total;
    QString submitText;
    QString submitName;
    QColor submitColor;
    /** Shown over the sheet when a field's check refuses. */
    void (*showRefusal)(QWidget *sheet) = nullptr;
    /** Takes the line once every check passed; false when it refuses (and has said why), which keeps the sheet. */
    std::function<bool(QWidget *sheet, const QStringList &texts)> submit;
    /** Closes with true once the line is taken, rather than with no value. */
    bool closesWithTrue = false;
};

/** A quantity sheet, built from its options. */
class QuantitySheet : public QWidget
{
    Q_OBJECT

public:
    explicit QuantitySheet(QuantitySheetOptions options, QWidget *parent = nullptr);

    QStringList texts() const;

private:
    void buildHeading(QVBoxLayout *column);
    QWidget *buildStepper(QVBoxLayout *column);
    void buildField(const QuantitySheetOptions::Field &field, QVBoxLayout *column);
    QLayout *buildTotal();
    QWidget *buildSubmit();
    qint64 _qty() const;
    void _increment();
    void _decrement();
    void showTotal();
    void _submit();

    QuantitySheetOptions _options;
    QLineEdit *_qtyController = nullptr;
    QLabel *_qtyError = nullptr;
    /** One per field; the decorated ones also in _decorated, the captioned ones with their message. */
    QList<QLineEdit *> _edits;
    QList<TextFormField *> _decorated;
    QList<QLabel *> _errors;
    QLabel *_totalText = nullptr;
};

/** A dense filled field under its caption, put into the column; its message goes under it (denseFieldMessage). */
QLineEdit *denseField(const QString &caption, const QString &objectName, QWidget *parent, QVBoxLayout *into);
/** The hidden red message under a dense field, named "fieldError". */
QLabel *denseFieldMessage(QWidget *parent);
/** Shows the message under its field, or hides it when the field is fine; true when fine. */
bool showDenseFieldMessage(QLabel *error, const std::optional<QString> &message);
/** While the message is shown, checks the field again at each change and hides the message once it passes, so
    that no message stays under a corrected field until the next press of the button. */
void clearOnceCorrected(
    QLineEdit *field, QLabel *error, std::function<std::optional<QString>(const QString &text)> check);
