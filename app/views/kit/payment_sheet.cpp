/*
 * Builds the sheet that records one payment and runs its two waits: the date picker and the
 * request that saves. The constructor computes what remains once, then puts the same date, method
 * and amount builders in an order that depends on the look. A press of the save button reads the
 * widgets, passes them through the options' check and, if an amount comes back, awaits the
 * provider. The sheet can be destroyed during either wait, so each coroutine holds a QPointer to
 * it and tests that before touching a member again. The date sits behind a shared pointer, so a
 * page that supplied it sees what was picked here.
 */
#include "app/views/kit/payment_sheet.h"

#include "app/models/payment_method.h"
#include "app/views/kit/field_decoration.h"
#include "app/views/kit/kit.h"
#include "app/views/kit/value_texts.h"
#include "platform/ui/bottom_sheet.h"
#include "platform/ui/button.h"
#include "platform/ui/icon.h"
#include "platform/ui/theme.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

/** The date of the payment as a tile: the calendar icon, the small label over the date, and a chevron; its text
    (what a reader of the screen hears) is the label and the date. */
class DateTile : public ui::Button
{
public:
    explicit DateTile(QWidget *parent) : ui::Button(QString(), ui::Button::Kind::Outlined, parent)
    {
        setColor(ui::color::ink);
        setMinimumHeight(58);
    }

    // Keeps the two parts separately because paintEvent draws them in different fonts, and joins
    // them as the button's text, which paintEvent itself never reads.
    void showDate(const QString &label, const QString &date)
    {
        _label = label;
        _date = date;
        setText(label + u"   "_s + date);
        update();
    }

    QSize sizeHint() const override { return {240, 58}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool enabled = isEnabled();
        // A pen one pixel wide is centred on its path, so the half-pixel inset keeps the border
        // inside the widget: a 240 by 58 tile gets a box from (0.5, 0.5) to (239.5, 57.5).
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(hasFocus() ? ui::color::brandGreen : ui::color::fieldBorder, 1));
        painter.setBrush(underMouse() && enabled ? ui::color::rowHover : ui::color::white);
        painter.drawRoundedRect(box, ui::radius::button, ui::radius::button);
        const QColor accent = enabled ? ui::color::brandGreen : ui::withAlpha(ui::color::ink, 0.38);
        ui::drawIcon(painter, QRectF(16, (height() - 22) / 2.0, 22, 22), u"calendar_today"_s, accent);
        // The text starts at 52: the margin of 16, the icon's 22 and a gap of 14. The 44 taken off
        // at the right is the chevron's 20, its margin of 16 and a gap of 8, so a tile 240 wide
        // leaves 144 for the text. Change these together with the two icon rectangles.
        const int textLeft = 16 + 22 + 14;
        const int textWidth = width() - textLeft - 44;
        const QFont labelFont = ui::font(ui::textStyle::small);
        const QFont dateFont = ui::font(ui::textStyle::emphasis);
        const int labelHeight = QFontMetrics(labelFont).height();
        const int dateHeight = QFontMetrics(dateFont).height();
        // Centres the two lines and the 2 pixels between them as one block: with line heights of
        // 14 and 18 in a tile of 58, the label starts at (58 - 14 - 2 - 18) / 2 = 12 and the date
        // at 28.
        const int top = (height() - labelHeight - 2 - dateHeight) / 2;
        painter.setFont(labelFont);
        painter.setPen(ui::color::grey);
        painter.drawText(QRect(textLeft, top, textWidth, labelHeight), Qt::AlignLeft | Qt::AlignVCenter, _label);
        painter.setFont(dateFont);
        painter.setPen(enabled ? ui::color::ink : ui::color::grey);
        painter.drawText(
            QRect(textLeft, top + labelHeight + 2, textWidth, dateHeight), Qt::AlignLeft | Qt::AlignVCenter, _date);
        ui::drawIcon(
            painter, QRectF(width() - 16 - 20, (height() - 20) / 2.0, 20, 20), u"chevron_right"_s, ui::color::chevron);
    }

private:
    QString _label;
    QString _date;
};

// A transaction without an id reads "Transaction #—" here, whereas buildTransactionHeading falls
// back to the number 0.
QString transactionNumber(const Transaction &transaction)
{
    return u"Transaction #"_s + (transaction.id ? QString::number(*transaction.id) : u"—"_s);
}

} // namespace

// Members are initialised in the order the class declares them, so _transaction must stay declared
// before _remaining, which is computed from the member because the parameter has already been
// moved from.
PaymentSheet::PaymentSheet(Transaction transaction, PaymentSheetOptions options)
    : _transaction(std::move(transaction)), _options(std::move(options)), _remaining(_transaction.remainingAmount())
{
    // The rest of the class dereferences the date without a test, so it must exist before any
    // builder runs. This default carries the current time of day, while a day chosen in the picker
    // is stored at midnight.
    if (!_options.date)
        _options.date = std::make_shared<QDateTime>(QDateTime::currentDateTime());
    setObjectName(_options.objectName);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 4, 20, 20);
    // The close button is created in the Customer branch alone, so _close stays null in the other
    // look.
    if (_options.look == PaymentSheetOptions::Look::Customer) {
        layout->setSpacing(12);
        layout->addLayout(buildCustomerHeading());
        layout->addWidget(buildDateButton());
        buildMethodBox(layout);
        buildAmountField(layout);
    } else {
        layout->setSpacing(14);
        auto *title = ui::text(u"Ajouter un paiement"_s, 18, QFont::Bold, ui::Tone::Ink);
        title->setAlignment(Qt::AlignCenter);
        layout->addWidget(title);
        buildTransactionHeading(layout);
        layout->addWidget(buildRemainingBox());
        buildAmountField(layout);
        buildMethodBox(layout);
    }

    _save = new ui::Button(u"Enregistrer le paiement"_s, ui::Button::Kind::Filled, this);
    _save->setObjectName(u"savePaymentButton"_s);
    _save->setColor(ui::color::brandGreen);
    _save->setBusyText(QString());
    _save->setFixedHeight(48);
    ui::markPrimary(_save);
    layout->addWidget(_save);
    // The returned task is dropped: a QCoro task starts at once and its coroutine runs on without
    // it, so nothing here waits for the result and _savePayment must handle its own errors.
    connect(_save, &QAbstractButton::clicked, this, [this] { _savePayment(); });
}

/** The customer's name over the transaction's number and what remains, beside the close button. */
QLayout *PaymentSheet::buildCustomerHeading()
{
    auto *row = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    auto *title = ui::text(u"Paiement — "_s + _options.customerName, 17, QFont::Bold, ui::Tone::Ink);
    title->setObjectName(u"paymentSheetTitle"_s);
    titles->addWidget(title);
    titles->addWidget(ui::text(transactionNumber(_transaction), ui::textStyle::small, ui::Tone::Grey));
    auto *remaining
        = ui::text(u"Reste à payer : "_s + wholeFrancText(_remaining), ui::textStyle::value, ui::Tone::Amber);
    remaining->setObjectName(u"paymentRemaining"_s);
    titles->addWidget(remaining);
    row->addLayout(titles, 1);
    _close = new ui::Button(QString(), ui::Button::Kind::Text, this);
    _close->setObjectName(u"closePaymentSheet"_s);
    _close->setIconName(u"close"_s);
    _close->setColor(ui::color::grey);
    // A square of its icon alone, so that the cross stands at the sheet's edge.
    _close->setBusyText(QString());
    _close->setCornerRadius(18);
    _close->setFixedSize(36, 36);
    // Leaving does not cancel a request under way. Unless lockWhileSaving disables this button,
    // the sheet can close in the middle of a save, which _savePayment provides for.
    connect(_close, &QAbstractButton::clicked, this, [this] { ui::closeSheet(this); });
    row->addWidget(_close, 0, Qt::AlignTop | Qt::AlignRight);
    row->setContentsMargins(0, 0, -8, 0);
    return row;
}

/** The date line, which opens the picker, and whom the payment concerns. */
void PaymentSheet::buildTransactionHeading(QVBoxLayout *layout)
{
    layout->addWidget(buildDateButton(), 0, Qt::AlignLeft);
    // The number is the last resort. A customer's name wins, then the reference type, which also
    // serves when there is a customer without a name.
    QString concerns = u"Transaction #"_s + QString::number(_transaction.id.value_or(0));
    if (_transaction.customer && _transaction.customer->name)
        concerns = *_transaction.customer->name;
    else if (_transaction.refType)
        concerns = *_transaction.refType;
    auto *concernsLabel = ui::text(concerns, 13, QFont::Normal, ui::Tone::Grey);
    concernsLabel->setObjectName(u"paymentConcerns"_s);
    layout->addWidget(concernsLabel);
}

/** What remains to be paid, on an amber wash. */
QWidget *PaymentSheet::buildRemainingBox()
{
    auto *box = new ui::TintedFrame(ui::color::amber, 0.08, ui::radius::button, this);
    box->setObjectName(u"remainingBox"_s);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(14, 10, 14, 10);
    row->addWidget(ui::text(u"Reste à payer"_s, 13, QFont::Normal, ui::Tone::Amber), 1);
    auto *remaining = ui::text(wholeFrancText(_remaining), 14, QFont::Bold, ui::Tone::Amber);
    remaining->setObjectName(u"remainingAmount"_s);
    row->addWidget(remaining);
    return box;
}

ui::Button *PaymentSheet::buildDateButton()
{
    // For the tile, _dateTile and _dateButton point to the same widget. In the other look
    // _dateTile stays null, and showDate relies on that to choose how to write the date, so both
    // must be settled before it is called below.
    const bool tile = _options.look == PaymentSheetOptions::Look::Customer;
    if (tile) {
        _dateTile = new DateTile(this);
        _dateButton = _dateTile;
    } else {
        _dateButton = new ui::Button(QString(), ui::Button::Kind::Text, this);
        _dateButton->setIconName(u"calendar_today"_s);
        _dateButton->setColor(ui::color::ink);
    }
    _dateButton->setObjectName(tile ? u"paymentDateTile"_s : u"paymentDateButton"_s);
    showDate();
    connect(_dateButton, &QAbstractButton::clicked, this, [this] { _selectPaymentDate(); });
    return _dateButton;
}

void PaymentSheet::buildAmountField(QVBoxLayout *layout)
{
    layout->addWidget(ui::text(_options.amountCaption, ui::textStyle::small, ui::Tone::Grey));
    // The prefilled text goes in before the filter below is connected, so the filter does not
    // touch it until the text changes. The prefill function has no default and must be set in the
    // options.
    _amount = new QLineEdit(_options.prefill(_remaining), this);
    _amount->setObjectName(u"paymentAmountField"_s);
    _amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    ui::setFilledField(_amount);
    layout->addWidget(_amount);
    // The filter needs both flags: a field without the suffix returns here, whatever
    // amountDigitsOnly says.
    if (!_options.amountSuffix)
        return;
    addFieldSuffix(_amount, u"FCFA"_s);
    if (!_options.amountDigitsOnly)
        return;
    // Keeps the longest start of the text that fits the pattern: "12.5.3" becomes "12.5", "1 500"
    // becomes "1" and "abc" becomes empty. The pattern also matches nothing at all, so there is
    // always a capture. Setting the kept text fires this signal again, but then the two are equal
    // and it stops.
    connect(_amount, &QLineEdit::textChanged, this, [this](const QString &text) {
        static const QRegularExpression allowed(u"^\\d*[.,]?\\d*"_s);
        const QString kept = allowed.match(text).captured(0);
        if (kept != text)
            _amount->setText(kept);
    });
}

void PaymentSheet::buildMethodBox(QVBoxLayout *layout)
{
    layout->addWidget(ui::text(u"Mode de paiement"_s, ui::textStyle::small, ui::Tone::Grey));
    _method = new QComboBox(this);
    _method->setObjectName(u"paymentMethodBox"_s);
    ui::setFilledChoice(_method);
    // The label is what the user sees; the key travels as the item's data, and _savePayment reads
    // it back to check and send it.
    for (const auto &[key, label] : paymentMethods)
        _method->addItem(QString::fromUtf16(label), QString::fromUtf16(key));
    layout->addWidget(_method);
}

void PaymentSheet::showDate()
{
    // The cast below holds because buildDateButton stores nothing but a DateTile in _dateTile; the
    // header declares it as a plain button since the tile's class is local here. The tile trims
    // the prefix, as the label has its own line, while the button keeps the prefix's spacing
    // before the date.
    const QString date = _options.date->date().toString(u"dd/MM/yyyy"_s);
    if (_dateTile)
        static_cast<DateTile *>(_dateTile)->showDate(_options.datePrefix.trimmed(), date);
    else
        _dateButton->setText(_options.datePrefix + date);
}

void PaymentSheet::setSaving(bool saving)
{
    isSaving = saving;
    _save->setBusy(saving);
    // The null test is for _close, which the Transaction look does not create. The same list
    // serves to lock and to unlock, so a control added here is restored when the save ends.
    if (_options.lockWhileSaving)
        for (QWidget *control : {static_cast<QWidget *>(_close), static_cast<QWidget *>(_dateButton),
                 static_cast<QWidget *>(_method), static_cast<QWidget *>(_amount)})
            if (control)
                control->setEnabled(!saving);
    ui::setSheetBusy(this, saving);
}

QCoro::Task<> PaymentSheet::_selectPaymentDate()
{
    if (isSaving && _options.lockWhileSaving)
        co_return;
    QPointer self(this);
    try {
        // Works on a copy, so that the default last date is not kept: a sheet left open past
        // midnight gets the new day as its limit the next time the picker opens.
        ui::DatePickerOptions picker = _options.picker;
        picker.initialDate = _options.date->date();
        if (!picker.lastDate.isValid())
            picker.lastDate = QDate::currentDate();
        const std::optional<QDate> picked = co_await ui::showDatePicker(this, picker);
        // The date may live in the page, but the sheet holds it: nothing of the sheet is touched once it is gone.
        if (!self || !picked)
            co_return;
        *_options.date = QDateTime(*picked, QTime(0, 0));
        // The new date was written through the shared pointer, so the button has to be redrawn
        // from it by hand.
        showDate();
    } catch (...) {
        qWarning("the payment date picker stopped on a fault");
    }
}

QCoro::Task<> PaymentSheet::_savePayment()
{
    // The flag is raised in setSaving before the first wait, and both run on the interface's
    // thread, so a second press finds it set and cannot send the payment twice.
    if (isSaving)
        co_return;
    const QString method = _method->currentData().toString();
    // The check answers with either a refusal or the amount to send. A refusal leaves before
    // anything is locked, so the fields keep what was typed.
    const auto checked = _options.check(_amount->text(), _remaining, method);
    if (const QString *refusal = std::get_if<QString>(&checked)) {
        showSnackBar(this, _options.refusalBar(*refusal));
        co_return;
    }
    const double amount = std::get<double>(checked);
    if (_options.requireTransactionId && !_transaction.id) {
        showSnackBar(this, _options.refusalBar(u"Impossible de retrouver la transaction."_s));
        co_return;
    }
    // The window is noted now because a destroyed sheet can no longer be asked for it, and guarded
    // because it may itself be gone by the time the answer comes.
    QPointer self(this);
    QPointer<QWidget> origin(window());
    QPointer<QWidget> page = _options.page;
    // Read before the wait: the sheet may be gone when the answer comes.
    const PaymentSheetOptions options = _options;
    setSaving(true);
    try {
        // After a success the holder reloads the transactions and the list of the reference type, whether or not
        // the sheet and the page are still shown.
        const ApiResponse<> response = co_await transactionProvider().addPayment(_transaction.id.value_or(0),
            options.refType, method, localDateTimeText(*options.date), amount, options.reloadOrder);
        // From here to the return only locals may be used, as the members went with the sheet. A
        // failure is shown over the old window if the options ask for it; a success goes to the
        // page if that still exists, and otherwise nothing is shown.
        if (!self) {
            if (response.errorMessage) {
                if (options.reportFailureOnceGone && origin)
                    showSnackBar(origin, options.failureBar(*response.errorMessage));
            } else if (options.successBar && page) {
                showSnackBar(page, options.successBar(response.successMessage.value_or(QString())));
            }
            co_return;
        }
        // Unlocks before looking at the answer, so after a refusal by the server the user can
        // correct the entry and press again.
        setSaving(false);
        if (response.errorMessage) {
            showSnackBar(this, options.failureBar(*response.errorMessage));
            co_return;
        }
        // The target is chosen before the sheet closes, while window() still gives the window it
        // is shown on.
        QWidget *target = page ? page.data() : window();
        ui::closeSheet(this);
        if (options.successBar)
            showSnackBar(target, options.successBar(response.successMessage.value_or(QString())));
    } catch (...) {
        // Without this, a throw during the save would leave isSaving set, and each later press
        // would return at the top.
        if (self)
            setSaving(false);
    }
}
