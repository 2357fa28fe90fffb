#include "app/views/kit/quick_sheet.h"

#include "app/views/kit/snack_bars.h"
#include "platform/ui/bottom_sheet.h"
#include "platform/ui/button.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/kit.h"
#include "platform/ui/theme.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

QVBoxLayout *quickSheetColumn(QWidget *sheet, const QString &title)
{
    auto *column = new QVBoxLayout(sheet);
    // The sheet's own handle bar stands above; 20 at the sides and below.
    column->setContentsMargins(20, 4, 20, 20);
    column->setSpacing(0);
    QLabel *heading = ui::text(title, ui::textStyle::sheetTitle, ui::Tone::Ink, sheet);
    heading->setObjectName(QStringLiteral("sheetHeading"));
    column->addWidget(heading);
    column->addSpacing(20);
    return column;
}

ui::Button *quickSheetButton(QWidget *sheet, const QString &text)
{
    auto *button = new ui::Button(text, ui::Button::Kind::Filled, sheet);
    button->setObjectName(QStringLiteral("saveButton"));
    button->setColor(ui::color::brandGreen);
    button->setIconName(QStringLiteral("check"));
    button->setBusyText(QStringLiteral("Enregistrement..."));
    button->setFixedHeight(48);
    button->setCornerRadius(ui::radius::button);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    ui::markPrimary(button);
    return button;
}

TextFormField::Validator required(const QString &message)
{
    return [message](const QString &text) -> std::optional<QString> {
        if (text.trimmed().isEmpty())
            return message;
        return std::nullopt;
    };
}

namespace {

Qt::InputMethodHints hintsFor(QuickField::Keyboard keyboard)
{
    switch (keyboard) {
    case QuickField::Keyboard::Capitals:
        return Qt::ImhPreferUppercase;
    case QuickField::Keyboard::Number:
        return Qt::ImhFormattedNumbersOnly;
    case QuickField::Keyboard::Phone:
        return Qt::ImhDialableCharactersOnly;
    case QuickField::Keyboard::Text:
        break;
    }
    return Qt::ImhNone;
}

} // namespace

QuickAddSheet::QuickAddSheet(const QString &objectName, const QString &title, const QList<QuickField> &fields,
    Save save, AfterSave afterSave, const QString &successFallback, const QString &buttonText, QWidget *parent)
    : QWidget(parent), _save(std::move(save)), _afterSave(afterSave), _successFallback(successFallback)
{
    setObjectName(objectName);
    auto *column = quickSheetColumn(this, title);
    for (const QuickField &spec : fields) {
        if (!_fields.isEmpty())
            column->addSpacing(14);
        // A field named by its hint alone wears the hint as its label: it stands where the text goes while the
        // field is empty, and above the text once there is some, so that a filled field still says what it is.
        const bool hintOnly = spec.label.isEmpty();
        auto *field = new TextFormField(fieldDecoration(hintOnly ? spec.placeholder : spec.label), this);
        field->lineEdit()->setObjectName(spec.objectName);
        if (!hintOnly)
            field->lineEdit()->setPlaceholderText(spec.placeholder);
        field->lineEdit()->setInputMethodHints(hintsFor(spec.keyboard));
        if (spec.validate)
            field->setValidator(spec.validate);
        column->addWidget(field);
        _fields.append(field);
        // Where the keyboard layer is not installed, Enter in a field still saves; where it is, it presses the
        // primary button before the field hears of it.
        connect(field->lineEdit(), &QLineEdit::returnPressed, this, [this] { _submit(); });
    }
    column->addSpacing(12);
    _button = quickSheetButton(this, buttonText);
    column->addWidget(_button);
    // In a sheet taller than the form the room left goes below the button, not between the fields.
    column->addStretch(1);
    connect(_button, &QPushButton::clicked, this, [this] { _submit(); });
}

void QuickAddSheet::keepDraft(QuickDraft draft)
{
    _draft = std::move(draft);
    if (!_draft)
        return;
    while (_draft->size() < _fields.size())
        _draft->append(QString());
    for (qsizetype i = 0; i < _fields.size(); ++i) {
        _fields[i]->setText(_draft->at(i));
        connect(_fields[i]->lineEdit(), &QLineEdit::textChanged, this,
            [draft = _draft, i](const QString &text) { (*draft)[i] = text; });
    }
}

QStringList QuickAddSheet::texts() const
{
    QStringList texts;
    texts.reserve(_fields.size());
    for (const TextFormField *field : _fields)
        texts.append(field->text().trimmed());
    return texts;
}

void QuickAddSheet::setSaving(bool saving)
{
    _isSaving = saving;
    _button->setBusy(saving);
    ui::setSheetBusy(this, saving);
}

QCoro::Task<> QuickAddSheet::_submit()
{
    if (_isSaving)
        co_return;
    bool valid = true;
    for (TextFormField *field : std::as_const(_fields))
        valid = field->validate() && valid;
    if (!valid || !_save)
        co_return;
    QPointer self(this);
    QPointer<QWidget> shownOn(window());
    try {
        setSaving(true);
        // The kept texts outlive the sheet: held here, they are emptied after a success even once it is closed.
        const QuickDraft draft = _draft;
        const QStringList sent = draft ? *draft : QStringList();
        const QuickSaveAnswer answer = co_await _save(texts());
        if (draft && !answer.errorMessage && *draft == sent)
            draft->fill(QString());
        // Dismissed meanwhile: the write went on without the sheet; only a refusal is told, on the window, so that
        // nobody takes it for a save (the kept texts are there for another try).
        if (!self) {
            if (answer.errorMessage && shownOn)
                showSnackBar(shownOn, simpleSnackBarMethod(*answer.errorMessage, BarKind::Failure));
            co_return;
        }
        setSaving(false);
        if (answer.errorMessage) {
            // The sheet stays open with what was typed, so that the user can correct it or try again.
            showSnackBar(this, simpleSnackBarMethod(*answer.errorMessage, BarKind::Failure));
            co_return;
        }
        showSnackBar(this, simpleSnackBarMethod(answer.successMessage.value_or(_successFallback), BarKind::Success));
        for (TextFormField *field : std::as_const(_fields))
            field->setText(QString());
        if (_afterSave == AfterSave::Close)
            ui::closeSheet(this, true);
        else if (!_fields.isEmpty())
            _fields.first()->lineEdit()->setFocus(Qt::OtherFocusReason);
    } catch (...) {
        if (self)
            setSaving(false);
    }
}

QCoro::Task<bool> showQuickAddSheet(QWidget *origin, QuickAddSheet *sheet)
{
    const std::optional<bool> saved = co_await ui::showModalBottomSheet<bool>(origin, sheet);
    co_return saved.value_or(false);
}

void openQuickAddSheet(QWidget *origin, QuickAddSheet *sheet)
{
    ui::BottomSheet::open(origin, sheet);
}
