/*
 * Lets the user type a unit price for one parcel line, shows the resulting total as it is typed,
 * and posts the estimate. Each change of the text goes through refresh(), which recomputes the
 * total from _price() and _qty(). The button runs _submit(), which checks the line and the price,
 * marks the sheet busy during the request and closes it on success. isSaving is the state they
 * share: it blocks a second submission, and refresh() must follow each change of it for the button
 * to show it.
 */
#include "app/views/shipment/parcel_price_sheet.h"

#include "app/providers/shipment_bodies.h"
#include "app/providers/shipment_provider.h"
#include "app/views/kit/kit.h"
#include "app/views/kit/value_texts.h"
#include "platform/ui/bottom_sheet.h"
#include "platform/ui/button.h"
#include "platform/ui/message_bar.h"
#include "platform/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>
#include <QValidator>

using namespace Qt::StringLiterals;

namespace {

/** Keeps the longest beginning of the text made of digits, at most one decimal separator, then digits: letters
    are refused and a pasted text keeps only its leading number. */
class PriceFilter : public QValidator
{
public:
    using QValidator::QValidator;

    // Always answers Acceptable and corrects the text in place instead of rejecting it. Typing
    // "12a" leaves "12", and pasting "1.500,00" leaves "1.500", because the match stops at the
    // second separator. The cursor is pulled back when it would stand past the shortened end.
    State validate(QString &input, int &position) const override
    {
        static const QRegularExpression leading(u"^\\d*[.,]?\\d*"_s);
        const QString kept = leading.match(input).captured(0);
        if (kept.size() != input.size()) {
            input = kept;
            position = std::min(position, int(kept.size()));
        }
        return Acceptable;
    }
};

} // namespace

ParcelPriceSheet::ParcelPriceSheet(Shipment shipment, ShipmentLine line, QWidget *parent)
    : QWidget(parent), shipment(std::move(shipment)), line(std::move(line))
{
    setObjectName(u"parcelPriceSheet"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 4, 20, 20);
    column->setSpacing(12);
    column->addWidget(ui::text(u"Estimation du prix"_s, ui::textStyle::sheetTitle, ui::Tone::Ink, this));
    // The parameters have the members' names and were moved from in the initializer list, so the
    // body must say this->line; plain "line" would read the emptied parameter.
    const QString description = this->line.description.value_or(QString());
    auto *what = ui::text(description.isEmpty() ? u"Colis"_s : description, ui::textStyle::body, ui::Tone::Grey, this);
    what->setObjectName(u"parcelDescription"_s);
    what->setWordWrap(true);
    // Room for two lines of text: with a line spacing of 17 pixels the limit is 36.
    what->setMaximumHeight(2 * what->fontMetrics().lineSpacing() + 2);
    // A long word of the description is cut at the sheet's edge rather than widening the sheet past it.
    what->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    column->addWidget(what);

    column->addWidget(ui::text(u"Prix unitaire estimé"_s, 12, QFont::DemiBold, ui::Tone::Grey, this));
    auto *field = new QHBoxLayout;
    field->setSpacing(8);
    _priceController = new QLineEdit(this);
    _priceController->setObjectName(u"estimatedPriceField"_s);
    _priceController->setMinimumHeight(46);
    _priceController->setFont(ui::font(15));
    _priceController->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    _priceController->setValidator(new PriceFilter(_priceController));
    ui::setFieldLook(_priceController, ui::FieldLook::FilledLarge);
    // Only a positive price is prefilled, so an unpriced line opens with an empty field rather
    // than a 0 to erase.
    if (this->line.unitPrice > 0)
        _priceController->setText(wholeNumberText(this->line.unitPrice));
    field->addWidget(_priceController, 1);
    field->addWidget(ui::text(u"FCFA"_s, ui::textStyle::value, ui::Tone::Grey, this));
    column->addLayout(field);

    auto *total = new ui::TintedPanel(ui::color::tealWash, ui::color::tealWash, ui::radius::field, this);
    total->setObjectName(u"estimatedTotalBox"_s);
    auto *totalRow = new QHBoxLayout(total);
    totalRow->setContentsMargins(14, 10, 14, 10);
    totalRow->addWidget(ui::text(u"Total estimé ("_s + QString::number(_qty()) + u" colis)"_s, ui::textStyle::label,
                            ui::Tone::Ink, total),
        1);
    _totalText = ui::text(QString(), ui::textStyle::value, ui::Tone::BrandGreen, total);
    _totalText->setObjectName(u"estimatedTotal"_s);
    totalRow->addWidget(_totalText);
    _totalBox = total;
    // The quantity cannot change while the sheet is open, so the box's visibility is settled once
    // here.
    _totalBox->setVisible(_qty() > 0);
    column->addWidget(total);

    _validate = new ui::Button(u"Valider"_s, ui::Button::Kind::Filled, this);
    _validate->setObjectName(u"validatePriceButton"_s);
    _validate->setColor(ui::color::brandGreen);
    _validate->setFixedHeight(48);
    _validate->setBusyText(QString());
    ui::markPrimary(_validate);
    connect(_validate, &QPushButton::clicked, this, [this] { _submit(); });
    column->addWidget(_validate);

    connect(_priceController, &QLineEdit::textChanged, this, [this] { refresh(); });
    // The focus is requested from the event loop, after this constructor has returned and the
    // caller could place the sheet.
    QTimer::singleShot(0, _priceController, qOverload<>(&QWidget::setFocus));
    // The prefilled text was set before textChanged was connected, so the first total has to be
    // computed explicitly.
    refresh();
}

qint64 ParcelPriceSheet::_qty() const
{
    // With 3 arrived out of 5 sent the result is 3; with 0 arrived it is 5.
    return line.qtyArrival >= 1 ? line.qtyArrival : line.qtyDeparture;
}

std::optional<double> ParcelPriceSheet::_price() const
{
    QString text = _priceController->text();
    text.replace(u',', u'.');
    bool ok = false;
    const double price = text.toDouble(&ok);
    return ok ? std::optional(price) : std::nullopt;
}

void ParcelPriceSheet::refresh()
{
    // An unreadable price counts as 0 in the total. At 1500 for 4 parcels the product is 6000.
    _totalText->setText(wholeFrancText(_price().value_or(0) * double(_qty())));
    // The button stays enabled on an invalid price, so that pressing it brings the message of
    // _submit().
    _validate->setEnabled(!isSaving);
    _validate->setBusy(isSaving);
}

QCoro::Task<> ParcelPriceSheet::_submit()
{
    try {
        if (isSaving)
            co_return;
        const std::optional<double> price = _price();
        if (!line.id) {
            showSnackBar(this, plainSnackBar(u"Ligne introuvable, impossible d'enregistrer."_s, BarKind::Failure));
            co_return;
        }
        // Written as a negated comparison so that a value that is not a number is refused along
        // with 0 and negatives.
        if (!price || !(*price > 0)) {
            showSnackBar(this, plainSnackBar(u"Veuillez saisir un prix valide."_s, BarKind::Failure));
            co_return;
        }
        // The sheet may be destroyed during the request, so both pointers are taken before the
        // wait; afterwards no member may be touched until self has been tested.
        QPointer self(this);
        QPointer<QWidget> shownOn(window());
        // Set before the request starts, so that a second click returns at the top of this method.
        isSaving = true;
        ui::setSheetBusy(this, true);
        refresh();
        const Json body = parcelEstimateBody(*line.id, *price);
        // After a success the holder reloads the shipments, then the transactions, even when the sheet is gone.
        const auto response = co_await shipmentProvider().estimateShipmentLineParcel(shipment.id.value_or(0), body);
        if (!self) {
            // Closed meanwhile: a refusal is shown on the window, so that nobody takes it for a save.
            if (response.errorMessage && shownOn)
                showSnackBar(shownOn, simpleSnackBarMethod(*response.errorMessage, BarKind::Failure));
            co_return;
        }
        // The busy state is lifted on success and on refusal alike; after a refusal the sheet
        // stays open with the typed price, ready for another try.
        isSaving = false;
        ui::setSheetBusy(this, false);
        refresh();
        if (response.errorMessage) {
            showSnackBar(this, simpleSnackBarMethod(*response.errorMessage, BarKind::Failure));
            co_return;
        }
        showSnackBar(this, simpleSnackBarMethod(response.successMessage.value_or(QString()), BarKind::Success));
        ui::closeSheet(this, true);
    } catch (...) {
        // The click handler drops the returned task, so a fault is logged here instead of going
        // unnoticed.
        qWarning("the parcel price save stopped on a fault");
    }
}
