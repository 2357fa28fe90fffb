/*
 * Collects the quantity really received for each line of an order and sends it with a reception
 * date. The constructor builds the fields from a copy of the order's lines, so a line and its
 * quantity field share one index. The button runs _submit(), which checks the lines from first to
 * last, locks the sheet, awaits the provider's answer, then closes the sheet with true or unlocks
 * it and shows the error. The date choice and the save are coroutines that can outlive the sheet,
 * so each looks at a guarded pointer before touching members again.
 */
#include "app/views/store/control_product_order_sheet.h"

#include "app/providers/store/product_order_bodies.h"
#include "app/providers/store/product_order_provider.h"
#include "app/views/kit/kit.h"
#include "app/views/store/store_figures.h"
#include "platform/ui/bottom_sheet.h"
#include "platform/ui/button.h"
#include "platform/ui/date_picker.h"
#include "platform/ui/keyboard.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

/** The sheet of newControlProductOrderSheet. */
class ControlProductOrderSheet : public QWidget
{
public:
    // Missing lines become an empty list: the sheet still opens, but without quantity fields, and
    // _submit() then sends nothing.
    explicit ControlProductOrderSheet(const ProductOrder &order, QWidget *parent = nullptr)
        : QWidget(parent)
        , _orderId(order.id.value_or(0))
        , _lines(order.lines.value_or(QList<ProductOrderLine>()))
        , _receivedDate(QDateTime::currentDateTime())
    {
        setObjectName(u"controlProductOrderSheet"_s);
        // A field per line of the order: an order of one or two lines would pass for a short form, which saves on
        // Enter; here Enter always goes on to the next line, and only the button validates.
        ui::setEnterMovesToNextField(this);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(20, 4, 20, 16);
        column->setSpacing(12);
        column->addLayout(buildHeader());
        column->addLayout(buildDateRow());
        // Built in index order because each tile appends its edit to _controllers; _submit() and
        // _setAllReceived() use the same index for both lists.
        for (int index = 0; index < _lines.size(); ++index)
            column->addWidget(ControlLineTile(index));
        column->addStretch(1);
        _submitButton = new ui::Button(u"Valider le contrôle"_s, ui::Button::Kind::Filled, this);
        _submitButton->setObjectName(u"submitControlButton"_s);
        _submitButton->setBusyText(QString());
        _submitButton->setColor(ui::color::green);
        _submitButton->setFixedHeight(48);
        ui::markPrimary(_submitButton);
        connect(_submitButton, &QPushButton::clicked, this, [this] { _submit(); });
        column->addWidget(_submitButton);
    }

private:
    QHBoxLayout *buildHeader()
    {
        auto *row = new QHBoxLayout;
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(ui::text(u"Contrôler la commande"_s, ui::textStyle::sheetTitle));
        texts->addWidget(
            ui::text(u"Indiquez les quantités réellement reçues."_s, ui::textStyle::small, ui::Tone::Grey));
        row->addLayout(texts, 1);
        auto *close = new RoundIconButton(
            u"close"_s, [this] { ui::closeSheet(this); }, this);
        close->setObjectName(u"closeControlButton"_s);
        row->addWidget(close, 0, Qt::AlignTop);
        _controls << close;
        return row;
    }
    QHBoxLayout *buildDateRow()
    {
        auto *row = new QHBoxLayout;
        _dateField = new PickerField(
            u"Date de réception"_s, _receivedDate.date().toString(u"dd/MM/yyyy"_s), u"calendar_today"_s, false,
            [this] { _selectDate(); }, this);
        _dateField->setObjectName(u"receivedDateField"_s);
        row->addWidget(_dateField, 1);
        auto *all = new ui::Button(u"Tout reçu"_s, ui::Button::Kind::Text, this);
        all->setObjectName(u"allReceivedButton"_s);
        all->setColor(ui::color::green);
        connect(all, &QPushButton::clicked, this, [this] { _setAllReceived(); });
        row->addWidget(all);
        _controls << _dateField << all;
        return row;
    }
    QFrame *ControlLineTile(int index)
    {
        const ProductOrderLine &line = _lines[index];
        QFrame *card = ui::card(u"controlLineTile"_s, ui::CardLook::Compact);
        auto *row = new QHBoxLayout(card);
        row->setContentsMargins(14, 10, 14, 10);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        // Both the product and its name can be missing; either case shows "Produit inconnu".
        const std::optional<QString> name = line.product ? line.product->name : std::nullopt;
        auto *title = ui::text(name.value_or(u"Produit inconnu"_s), ui::textStyle::emphasis);
        title->setWordWrap(true);
        texts->addWidget(title);
        texts->addWidget(
            ui::text(u"Commandé : "_s + QString::number(line.qtyOrdered), ui::textStyle::small, ui::Tone::Grey));
        row->addLayout(texts, 1);
        auto *field = new TextFormField(fieldDecoration(u"Reçue"_s), card);
        field->setFixedWidth(96);
        field->lineEdit()->setObjectName(u"receivedQty-"_s + QString::number(index));
        field->lineEdit()->setAlignment(Qt::AlignCenter);
        field->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
        // The pattern also accepts an empty text, so a field can be cleared while typing; what an
        // empty field means is settled in _submit().
        field->lineEdit()->setValidator(
            new QRegularExpressionValidator(QRegularExpression(u"[0-9]*"_s), field->lineEdit()));
        // Starts from the quantity already recorded as received, not from the quantity ordered;
        // "Tout reçu" fills in the latter.
        field->setText(QString::number(line.qtyReceived));
        row->addWidget(field);
        _controllers << field->lineEdit();
        _controls << field;
        return card;
    }

    QCoro::Task<> _selectDate()
    {
        try {
            // The sheet can be destroyed while the picker is open; `self` then turns null and the
            // coroutine ends without touching members. Cancelling leaves the date as it was.
            QPointer self(this);
            ui::DatePickerOptions options;
            options.initialDate = _receivedDate.date();
            options.firstDate = QDate(2020, 1, 1);
            options.lastDate = QDate::currentDate();
            options.locale = QLocale(QLocale::French, QLocale::France);
            const std::optional<QDate> picked = co_await ui::showDatePicker(this, options);
            if (!self || !picked)
                co_return;
            // A picked day is stored at midnight, whereas the initial value holds the current
            // time; only the date part is shown or sent.
            _receivedDate = QDateTime(*picked, QTime(0, 0));
            _dateField->setValue(_receivedDate.date().toString(u"dd/MM/yyyy"_s));
        } catch (...) {
            qWarning("the reception date choice stopped on a fault");
        }
    }
    void _setAllReceived()
    {
        // Replaces whatever was typed, line by line; the fields stay editable, so one short
        // delivery can be corrected afterwards.
        for (int index = 0; index < _lines.size(); ++index)
            _controllers[index]->setText(QString::number(_lines[index].qtyOrdered));
    }
    void setSaving(bool saving)
    {
        // Set before the request and cleared only after a refusal: a success closes the sheet
        // while it is still locked.
        _isSaving = saving;
        for (QWidget *control : std::as_const(_controls))
            control->setEnabled(!saving);
        _submitButton->setBusy(saving);
        ui::setSheetBusy(this, saving);
    }
    QCoro::Task<> _submit()
    {
        try {
            // A second run while the first awaits its answer would send the same check twice.
            if (_isSaving)
                co_return;
            // Nothing is sent until each line has passed, so a bad third line leaves the first two
            // unsent too.
            QList<ReceivedQuantity> received;
            for (int index = 0; index < _lines.size(); ++index) {
                const ProductOrderLine &line = _lines[index];
                if (!line.id) {
                    showSnackBar(this, plainSnackBar(u"Une ligne de commande est invalide."_s, BarKind::Failure));
                    co_return;
                }
                const std::optional<qint64> quantity = store::readReceivedQuantity(_controllers[index]->text());
                if (!quantity || *quantity < 0) {
                    showSnackBar(
                        this, plainSnackBar(u"Veuillez saisir une quantité reçue valide."_s, BarKind::Failure));
                    co_return;
                }
                // The quantity ordered itself is allowed: with 5 ordered, 5 passes and 6 stops the
                // save.
                if (*quantity > line.qtyOrdered) {
                    showSnackBar(this,
                        plainSnackBar(
                            u"La quantité reçue ne peut pas dépasser la quantité commandée."_s, BarKind::Failure));
                    co_return;
                }
                received.append({*line.id, *quantity});
            }
            if (received.isEmpty()) {
                showSnackBar(this, plainSnackBar(u"Aucune ligne à contrôler."_s, BarKind::Failure));
                co_return;
            }
            QPointer self(this);
            // Taken before the wait, since window() cannot be asked of a destroyed sheet; guarded
            // too, as the window may close meanwhile.
            QPointer<QWidget> shownOn(window());
            setSaving(true);
            QList<Json> lines = receptionLines(received);
            const ApiResponse<> response = co_await productOrderProvider().controlProductOrder(
                _orderId, _receivedDate.date().toString(u"yyyy-MM-dd"_s), lines);
            if (!self) {
                // The sheet is gone; the holder reloads after a success all the same, and a refusal shows on the
                // window.
                if (response.errorMessage && shownOn)
                    showSnackBar(shownOn, simpleSnackBarMethod(*response.errorMessage, BarKind::Failure));
                co_return;
            }
            if (!response.errorMessage) {
                ui::closeSheet(this, true);
                co_return;
            }
            // The fields open again with their texts untouched, so the user can correct and
            // resend.
            setSaving(false);
            showSnackBar(this, plainSnackBar(*response.errorMessage, BarKind::Failure));
        } catch (...) {
            qWarning("the order check save stopped on a fault");
        }
    }

    qint64 _orderId;
    QList<ProductOrderLine> _lines;
    // One edit per entry of _lines, in the same order; the tiles own them.
    QList<QLineEdit *> _controllers;
    // What setSaving() disables; the submit button is kept apart because it shows the busy state
    // instead.
    QList<QWidget *> _controls;
    QDateTime _receivedDate;
    bool _isSaving = false;
    PickerField *_dateField = nullptr;
    ui::Button *_submitButton;
};

} // namespace

QWidget *newControlProductOrderSheet(const ProductOrder &order)
{
    return new ControlProductOrderSheet(order);
}
