/*
 * Builds a quantity sheet from its options and turns a press of its button into checked texts. The
 * constructor stacks the heading, the optional stepper, the fields, the optional total and the
 * button, and connects the total once the inputs exist. Three lists run parallel to the options'
 * fields, holding for each one its line edit, its message label and its form field, with null
 * where a kind has none. The total and the submit callback both receive texts(), so they depend on
 * the same order. The free functions at the top make the dense fields and their messages.
 */
#include "app/views/kit/quantity_sheet.h"

#include "app/views/kit/field_decoration.h"
#include "app/views/kit/kit.h"
#include "platform/ui/bottom_sheet.h"
#include "platform/ui/button.h"
#include "platform/ui/icon_label.h"
#include "platform/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Adds nothing after the field, so a caller that wants the message under it must add that label to
// the column next.
QLineEdit *denseField(const QString &caption, const QString &objectName, QWidget *parent, QVBoxLayout *into)
{
    into->addWidget(ui::text(caption, 12, QFont::DemiBold, ui::Tone::Grey, parent));
    into->addSpacing(4);
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setMinimumHeight(40);
    edit->setFont(ui::font(14));
    ui::setFieldLook(edit, ui::FieldLook::Filled);
    into->addWidget(edit);
    return edit;
}

QLabel *denseFieldMessage(QWidget *parent)
{
    auto *error = ui::text(QString(), ui::textStyle::small, ui::Tone::Red, parent);
    error->setObjectName(u"fieldError"_s);
    error->setWordWrap(true);
    error->hide();
    return error;
}

// Without a message the label is emptied as well as hidden, and the result is true.
bool showDenseFieldMessage(QLabel *error, const std::optional<QString> &message)
{
    error->setText(message.value_or(QString()));
    error->setVisible(message.has_value());
    return !message;
}

void clearOnceCorrected(
    QLineEdit *field, QLabel *error, std::function<std::optional<QString>(const QString &text)> check)
{
    // The label is the connection's context, so the connection ends with it and the lambda never
    // meets a destroyed label. isHidden() tells whether the label itself was hidden, whereas
    // isVisible() would also be false while the sheet is not shown. The message is only ever taken
    // away here: if the text becomes wrong in another way, the old wording stays until the next
    // submit.
    QObject::connect(field, &QLineEdit::textChanged, error, [error, check = std::move(check)](const QString &text) {
        if (check && !error->isHidden() && !check(text))
            error->hide();
    });
}

QuantitySheet::QuantitySheet(QuantitySheetOptions options, QWidget *parent)
    : QWidget(parent), _options(std::move(options))
{
    setObjectName(_options.objectName);
    const bool roomy = _options.look == QuantitySheetOptions::Look::Roomy;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 4, 20, 20);
    // A roomy sheet takes its gaps from the explicit spacings alone, so the layout adds none of
    // its own.
    column->setSpacing(roomy ? 0 : 6);
    buildHeading(column);
    column->addSpacing(roomy ? 20 : 8);
    if (_options.stepper) {
        column->addWidget(ui::text(_options.stepper->caption, ui::textStyle::value, ui::Tone::Grey, this));
        column->addSpacing(8);
        // A plain stepper puts its row into the column itself and returns null; a round one
        // returns a box still to be added.
        if (QWidget *box = buildStepper(column))
            column->addWidget(box);
        column->addSpacing(_options.stepper->spaceAfter);
    }
    for (qsizetype i = 0; i < _options.fields.size(); ++i) {
        buildField(_options.fields[i], column);
        // The last field gets the wider gap: three fields are followed by 12, 12 and 16.
        if (roomy)
            column->addSpacing(i + 1 < _options.fields.size() ? 12 : 16);
    }
    if (!_options.totalCaption.isEmpty()) {
        column->addLayout(buildTotal());
        column->addSpacing(20);
    }
    if (!roomy)
        column->addSpacing(10);
    column->addWidget(buildSubmit());
    // _totalText exists only when there is a caption, and the options must then also supply the
    // total function. Connecting after the fields are filled spares a recount for each starting
    // text; the call at the end shows the first total.
    if (_totalText) {
        if (_qtyController)
            connect(_qtyController, &QLineEdit::textChanged, this, [this] { showTotal(); });
        for (QLineEdit *edit : std::as_const(_edits))
            connect(edit, &QLineEdit::textChanged, this, [this] { showTotal(); });
        showTotal();
    }
}

// With a stepper, field i is at index i + 1: a quantity of "2" and one field holding "500" give
// "2", "500". Without one, field i is at index i. Callbacks that read by position depend on this.
QStringList QuantitySheet::texts() const
{
    QStringList texts;
    if (_qtyController)
        texts << _qtyController->text();
    for (const QLineEdit *edit : _edits)
        texts << edit->text();
    return texts;
}

/** The record's name, beside its badge on a roomy sheet. */
void QuantitySheet::buildHeading(QVBoxLayout *column)
{
    auto *name = ui::text(_options.title, ui::textStyle::sheetTitle, ui::Tone::Ink, this);
    name->setObjectName(u"sheetHeading"_s);
    name->setWordWrap(true);
    // The dense look leaves before the badge is considered, so that option has no effect on it.
    if (_options.look == QuantitySheetOptions::Look::Dense) {
        column->addWidget(name);
        return;
    }
    auto *head = new QHBoxLayout;
    head->setSpacing(12);
    if (_options.badge == QuantitySheetOptions::Badge::Tile) {
        auto *icon = new ui::TintedPanel(ui::color::lightGreen, Qt::transparent, 22, this);
        icon->setFixedSize(44, 44);
        auto *iconLayout = new QHBoxLayout(icon);
        iconLayout->setContentsMargins(0, 0, 0, 0);
        iconLayout->addWidget(new ui::IconLabel(u"inventory_2"_s, ui::color::green, 22), 0, Qt::AlignCenter);
        head->addWidget(icon);
    } else {
        head->addWidget(new ui::IconDisc(u"inventory_2"_s, ui::color::green, 44, this));
    }
    head->addWidget(name, 1);
    column->addLayout(head);
}

/** The quantity between its buttons: the stepper's row goes into the column, or into a box returned with the
    message under it. */
QWidget *QuantitySheet::buildStepper(QVBoxLayout *column)
{
    const QuantitySheetOptions::Stepper &stepper = *_options.stepper;
    // The box exists for the round stepper only, and becomes the parent of everything in it;
    // otherwise the widgets belong to the sheet.
    QWidget *box = stepper.round ? new QWidget(this) : nullptr;
    QWidget *parent = box ? box : this;
    QVBoxLayout *boxColumn = nullptr;
    if (box) {
        boxColumn = new QVBoxLayout(box);
        boxColumn->setContentsMargins(0, 0, 0, 0);
        boxColumn->setSpacing(4);
    }
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    // Makes either kind of button with the same step. The lambda captures by reference because it
    // is used only within this call, but the click handlers outlive it and so copy the member
    // pointer.
    const auto button = [&](const QString &icon, const QString &objectName, void (QuantitySheet::*step)()) {
        if (stepper.round) {
            auto *round = new RoundIconButton(
                icon, [this, step] { (this->*step)(); }, parent);
            round->setObjectName(objectName);
            return static_cast<QWidget *>(round);
        }
        QToolButton *plain = ui::stepButton(icon, objectName, parent);
        connect(plain, &QToolButton::clicked, this, [this, step] { (this->*step)(); });
        return static_cast<QWidget *>(plain);
    };
    row->addWidget(button(u"remove"_s, u"decrementButton"_s, &QuantitySheet::_decrement));
    _qtyController = new QLineEdit(parent);
    _qtyController->setObjectName(u"qtyField"_s);
    _qtyController->setAlignment(Qt::AlignCenter);
    _qtyController->setFont(ui::font(20, QFont::Bold));
    _qtyController->setInputMethodHints(Qt::ImhDigitsOnly);
    ui::setFieldLook(_qtyController, ui::FieldLook::Plain);
    _qtyController->setMinimumHeight(ui::fieldHeight);
    _qtyController->setText(stepper.text);
    row->addWidget(_qtyController, 1);
    row->addWidget(button(u"add"_s, u"incrementButton"_s, &QuantitySheet::_increment));
    // Leaving here keeps _qtyError null, which makes _submit skip the quantity's check: a plain
    // stepper's text reaches the submit callback as typed.
    if (!box) {
        column->addLayout(row);
        return nullptr;
    }
    boxColumn->addLayout(row);
    _qtyError = ui::text(QString(), ui::textStyle::small, ui::Tone::Red, box);
    _qtyError->setObjectName(u"qtyError"_s);
    _qtyError->setAlignment(Qt::AlignCenter);
    _qtyError->hide();
    boxColumn->addWidget(_qtyError);
    const auto read = stepper.read;
    // Turns the reader into the kind of check clearOnceCorrected expects. The test is whether a
    // number was read, not its value, so a 0 that the reader accepts clears the message.
    clearOnceCorrected(_qtyController, _qtyError, [read, error = stepper.error](const QString &text) {
        return read(text) ? std::nullopt : std::optional<QString>(error);
    });
    return box;
}

void QuantitySheet::buildField(const QuantitySheetOptions::Field &field, QVBoxLayout *column)
{
    // Each case must append exactly one entry to each of the three lists, null included. _submit
    // uses one index for them and for the options' fields, so a missing entry would pair a field
    // with its neighbour's check.
    switch (field.kind) {
    case QuantitySheetOptions::Field::Kind::Large: {
        column->addWidget(ui::text(field.caption, ui::textStyle::value, ui::Tone::Grey, this));
        column->addSpacing(8);
        auto *edit = new QLineEdit(this);
        edit->setObjectName(field.objectName);
        edit->setFont(ui::font(16));
        edit->setInputMethodHints(field.hints);
        edit->setMinimumHeight(46);
        ui::setFieldLook(edit, ui::FieldLook::FilledLarge);
        edit->setText(field.text);
        column->addWidget(edit);
        _edits << edit;
        // With null in both lists _submit passes over this field, so a check set on a Large field
        // is never run.
        _errors << nullptr;
        _decorated << nullptr;
        break;
    }
    case QuantitySheetOptions::Field::Kind::Captioned: {
        QLineEdit *edit = denseField(field.caption, field.objectName, this, column);
        edit->setInputMethodHints(field.hints);
        edit->setText(field.text);
        QLabel *error = denseFieldMessage(this);
        column->addWidget(error);
        // Connected after the starting text is set, and with its own copy of the check.
        clearOnceCorrected(edit, error, field.check);
        _edits << edit;
        _errors << error;
        _decorated << nullptr;
        break;
    }
    case QuantitySheetOptions::Field::Kind::Decorated: {
        auto *decorated = new TextFormField(fieldDecoration(field.caption), this);
        decorated->lineEdit()->setObjectName(field.objectName);
        decorated->lineEdit()->setInputMethodHints(field.hints);
        decorated->setValidator(field.check);
        decorated->setText(field.text);
        column->addWidget(decorated);
        // The inner line edit goes into the list, so texts() and the total read this kind like the
        // others; its message is left to the form field.
        _edits << decorated->lineEdit();
        _errors << nullptr;
        _decorated << decorated;
        break;
    }
    }
}

QLayout *QuantitySheet::buildTotal()
{
    auto *totalRow = new QHBoxLayout;
    totalRow->addWidget(ui::text(_options.totalCaption, ui::textStyle::emphasis, ui::Tone::Ink, this));
    totalRow->addStretch(1);
    _totalText = ui::text(QString(), 17, QFont::Bold, ui::Tone::Green, this);
    _totalText->setObjectName(u"sheetTotal"_s);
    totalRow->addWidget(_totalText);
    return totalRow;
}

QWidget *QuantitySheet::buildSubmit()
{
    auto *submit = new ui::Button(_options.submitText, ui::Button::Kind::Filled, this);
    submit->setObjectName(_options.submitName);
    submit->setColor(_options.submitColor);
    submit->setFixedHeight(48);
    if (_options.look == QuantitySheetOptions::Look::Roomy)
        submit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The sheet's main action: Enter in its one or two fields, or Ctrl+Enter, presses it.
    ui::markPrimary(submit);
    connect(submit, &QPushButton::clicked, this, [this] { _submit(); });
    return submit;
}

// Needs a stepper: it is called from the two step methods, which are connected in buildStepper
// alone.
qint64 QuantitySheet::_qty() const
{
    return _options.stepper->read(_qtyController->text()).value_or(1);
}

void QuantitySheet::_increment()
{
    // A text that does not read counts as 1, so a press gives 2, while "4" gives 5. Setting the
    // text fires textChanged, which refreshes the total and clears a message that no longer
    // applies.
    _qtyController->setText(QString::number(_qty() + 1));
}

void QuantitySheet::_decrement()
{
    // At 1 the field is left as it is. The same goes for a text that does not read, since it
    // counts as 1.
    if (_qty() > 1)
        _qtyController->setText(QString::number(_qty() - 1));
}

void QuantitySheet::showTotal()
{
    _totalText->setText(_options.total(texts()));
}

void QuantitySheet::_submit()
{
    // Gathers the result of every check instead of stopping at the first failure, so that all the
    // wrong fields show their messages at once.
    bool fine = true;
    if (_qtyError) {
        const bool reads = _options.stepper->read(_qtyController->text()).has_value();
        _qtyError->setText(_options.stepper->error);
        _qtyError->setVisible(!reads);
        fine = reads;
    }
    for (qsizetype i = 0; i < _edits.size(); ++i) {
        // validate() stands before the && on purpose: the other way round, an earlier failure
        // would skip it and this field would show no message. A Captioned field must come with a
        // check, because it is called here without a test.
        if (_decorated[i])
            fine = _decorated[i]->validate() && fine;
        else if (_errors[i])
            fine &= showDenseFieldMessage(_errors[i], _options.fields[i].check(_edits[i]->text()));
    }
    if (!fine) {
        if (_options.showRefusal)
            _options.showRefusal(this);
        return;
    }
    // The callback has the last word: when it returns false the sheet stays open with its texts,
    // and any explanation is the callback's to give.
    if (!_options.submit(this, texts()))
        return;
    if (_options.closesWithTrue)
        ui::closeSheet(this, true);
    else
        ui::closeSheet(this);
}
