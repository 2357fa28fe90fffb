/*
 * Edits an existing shipment in a sheet: the constructor copies the record into choices and text
 * fields, the user changes them, and _submit sends what update() gathers. Picks, mode switches and
 * chip presses write a member and then call refresh, which brings the widgets in line with the
 * members and settles whether the save button can be pressed. The pickers and the save are
 * coroutines that outlast the press that started them, so they check that the sheet still exists
 * after each wait. VehicleOrDriverField decides nothing itself: it shows what its owner sets and
 * reports presses through callbacks.
 */
#include "app/views/shipment/edit_shipment_sheet.h"

#include "app/providers/driver_provider.h"
#include "app/providers/shipment_provider.h"
#include "app/providers/vehicle_provider.h"
#include "app/views/kit/kit.h"
#include "app/views/kit/value_texts.h"
#include "app/views/kit/widgets/picker_field.h"
#include "app/views/shipment/directory_pickers.h"
#include "platform/ui/bottom_sheet.h"
#include "platform/ui/button.h"
#include "platform/ui/date_picker.h"
#include "platform/ui/message_bar.h"
#include "platform/ui/theme.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The chips stand in this order. A record's value outside its list selects no chip and is not sent
// back by update.
const QStringList statusKeys = {u"on_the_way"_s, u"arrived"_s, u"checked"_s, u"distributed"_s};
const QStringList paymentKeys = {u"pending"_s, u"partially_paid"_s, u"paid"_s};

/** The text trimmed; none when nothing is left. */
std::optional<QString> nullIfEmpty(const QString &text)
{
    // "  AB 12 " gives "AB 12", and three spaces give none, so a field holding only blanks counts
    // as left empty.
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional(trimmed);
}

/** One choice of a chip row: teal and bold on a teal wash when chosen, grey on white otherwise. */
class Chip : public QAbstractButton
{
public:
    // The weight is settled here for good: _chosen does not change after construction, and a new
    // choice means a new Chip.
    Chip(const QString &text, bool chosen, QWidget *parent) : QAbstractButton(parent), _chosen(chosen)
    {
        setText(text);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setFont(ui::font(13, chosen ? QFont::Bold : QFont::Normal));
    }

    bool isChosen() const { return _chosen; }
    /** As wide as its bold text, chosen or not: choosing one moves none of the others. */
    QSize sizeHint() const override
    {
        // The 28 leaves 14 pixels on each side of the centred text: a bold text 60 wide gives a
        // chip of 88 by 34.
        return {QFontMetrics(ui::font(13, QFont::Bold)).horizontalAdvance(text()) + 28, 34};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half a pixel inwards, so that the one pixel outline falls on whole pixels and is not cut
        // at the widget's edge.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(_chosen ? ui::color::brandGreen : ui::color::chipBorder, 1));
        painter.setBrush(_chosen ? ui::withAlpha(ui::color::brandGreen, 0.15) : ui::color::white);
        painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
        painter.setPen(_chosen ? ui::color::brandGreen : ui::color::grey);
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    bool _chosen;
};

/** A row of mutually exclusive choices, wrapped over as many lines as the width needs. It changes nothing by
    itself: a press reports the key, and the owner builds the row again with the new choice. */
class ChoiceChips : public QWidget
{
public:
    // labelOf is used only while the chips are made, but onSelected is copied into each connection
    // and lives as long as its chip. With no selected value, no key compares equal and the whole
    // row stays grey.
    ChoiceChips(const QStringList &options, const std::optional<QString> &selected,
        const std::function<QString(const std::optional<QString> &)> &labelOf,
        const std::function<void(const QString &)> &onSelected, QWidget *parent)
        : QWidget(parent)
    {
        for (const QString &key : options) {
            auto *chip = new Chip(labelOf(key), selected == key, this);
            chip->setObjectName(u"chip:"_s + key);
            connect(chip, &QAbstractButton::clicked, this, [onSelected, key] { onSelected(key); });
            _chips.append(chip);
        }
    }

    bool hasHeightForWidth() const override { return true; }
    // Measures with the same walk that resizeEvent uses to place the chips, so the height promised
    // to the layout and the height used agree.
    int heightForWidth(int width) const override { return place(width, false); }
    QSize sizeHint() const override { return {320, heightForWidth(width() > 0 ? width() : 320)}; }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        // As high as the lines the chips need at this width, so that the rows under it move down with a wrap.
        const int needed = place(width(), true);
        // Works both ways: a wider row that needs fewer lines gives the spare height back.
        if (minimumHeight() != needed)
            setMinimumHeight(needed);
    }

private:
    // Walks the chips from left to right and returns the height used; with move false it only
    // measures. At width 320, chips 100, 90, 100 and 120 wide start at 0, 108 and 206; the fourth
    // would run from 314 to 434, so it drops to y = 34 + 8 = 42 and the result is 42 + 34 = 76.
    int place(int width, bool move) const
    {
        constexpr int gap = 8;
        int x = 0;
        int y = 0;
        int lineHeight = 0;
        for (Chip *chip : _chips) {
            const QSize size = chip->sizeHint();
            // The x > 0 test keeps a chip wider than the whole row on the line it starts, instead
            // of leaving an empty line above it.
            if (x > 0 && x + size.width() > width) {
                x = 0;
                y += lineHeight + gap;
                lineHeight = 0;
            }
            if (move)
                chip->setGeometry(x, y, size.width(), size.height());
            x += size.width() + gap;
            lineHeight = std::max(lineHeight, size.height());
        }
        // y is the top of the last line, so its height is still to be added; with no chips the
        // result is 0.
        return y + lineHeight;
    }

    QList<Chip *> _chips;
};

QLabel *caption(const QString &text, QWidget *parent)
{
    return ui::text(text, 12, QFont::DemiBold, ui::Tone::Grey, parent);
}

/** A dense filled one-line field under its caption. */
QLineEdit *captionedField(const QString &label, const QString &objectName, QWidget *parent, QVBoxLayout *into)
{
    // Caption and field both go into the given layout, caption first; the parent owns them, and
    // the caller keeps the returned pointer only to read and fill the field.
    into->addWidget(caption(label, parent));
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setMinimumHeight(40);
    edit->setFont(ui::font(14));
    ui::setFieldLook(edit, ui::FieldLook::Filled);
    into->addWidget(edit);
    return edit;
}

} // namespace

QString shipmentStatusLabel(const std::optional<QString> &status)
{
    if (!status)
        return u"—"_s;
    if (*status == u"on_the_way")
        return u"En route"_s;
    if (*status == u"arrived")
        return u"Arrivé"_s;
    if (*status == u"checked")
        return u"Contrôlé"_s;
    if (*status == u"distributed")
        return u"Distribué"_s;
    // A status without a French label is shown as its raw key rather than hidden.
    return *status;
}

// Holds both ways of giving the value, a picker box and a free text box, and shows one at a time.
// The owner makes the controller and keeps reading it, but from here on the line edit is a child
// of this widget and is destroyed with it.
VehicleOrDriverField::VehicleOrDriverField(const QString &label, const QString &iconName, const QString &hint,
    QLineEdit *controller, std::function<void()> onPick, std::function<void()> onToggleMode,
    std::function<void()> onChanged, QWidget *parent, Look look)
    : QWidget(parent), _look(std::move(look))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    _picker = new PickerField(label, std::nullopt, iconName, false, std::move(onPick), this);
    _picker->setObjectName(u"pickerBox"_s);
    column->addWidget(_picker);
    _manualBox = new QWidget(this);
    auto *manual = new QVBoxLayout(_manualBox);
    manual->setContentsMargins(0, 0, 0, 0);
    manual->setSpacing(2);
    manual->addWidget(caption(label, _manualBox));
    controller->setParent(_manualBox);
    controller->setPlaceholderText(hint);
    controller->setMinimumHeight(42);
    ui::setFieldLook(controller, _look.field);
    // Connected only when a callback was given, as calling an empty std::function throws. Text set
    // before this point does not reach the callback.
    if (onChanged)
        connect(controller, &QLineEdit::textChanged, this, [onChanged = std::move(onChanged)] { onChanged(); });
    manual->addWidget(controller);
    column->addWidget(_manualBox);
    _toggle = new QLabel(this);
    _toggle->setObjectName(u"toggleModeLink"_s);
    _toggle->setWordWrap(true);
    _toggle->setFont(ui::font(12, QFont::DemiBold));
    _toggle->setCursor(Qt::PointingHandCursor);
    _toggle->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    _toggle->setContentsMargins(4, 2, 4, 2);
    // The signal carries the link's target, which the callback does not take; the press only asks
    // the owner to switch, and the owner answers with setManual.
    connect(_toggle, &QLabel::linkActivated, this, std::move(onToggleMode));
    column->addWidget(_toggle);
    // Comes last because it touches the picker, the text box and the link, which must all exist.
    setManual(false);
}

// Swaps the visible box and leaves both values alone; clearing the one left behind is up to the
// owner.
void VehicleOrDriverField::setManual(bool manual)
{
    _manual = manual;
    _picker->setVisible(!manual);
    _manualBox->setVisible(manual);
    // The link names the mode it leads to, not the one now shown.
    const QString text = manual ? u"Choisir dans la liste"_s : u"Non enregistré ? Saisir manuellement"_s;
    _toggle->setText(ui::linkMarkup(u"toggle"_s, text, _look.link));
}

void VehicleOrDriverField::setValue(std::optional<QString> value)
{
    _picker->setValue(std::move(value));
}

void VehicleOrDriverField::setLoading(bool loading)
{
    _picker->setLoading(loading);
}

std::optional<QDate> EditShipmentSheet::_parseDate(const std::optional<QString> &text)
{
    // A date alone is a calendar day both ways: what the server wrote is what is shown and sent back, whatever
    // the time zone (reading it as local midnight would move it a day back east of UTC at every save).
    return serverCalendarDay(text);
}

QString EditShipmentSheet::_displayDate(const QDate &date)
{
    // 5 March 2025 gives "05/03/2025". QString::number ignores the locale, so the digits are the
    // same on every machine.
    return QString::number(date.day()).rightJustified(2, u'0') + u'/'
        + QString::number(date.month()).rightJustified(2, u'0') + u'/' + QString::number(date.year());
}

QString EditShipmentSheet::_apiDate(const QDate &date)
{
    // 5 March 2025 gives "2025-03-05": year first, with every part padded to a fixed width.
    return QString::number(date.year()).rightJustified(4, u'0') + u'-'
        + QString::number(date.month()).rightJustified(2, u'0') + u'-'
        + QString::number(date.day()).rightJustified(2, u'0');
}

EditShipmentSheet::EditShipmentSheet(Shipment shipment, QWidget *parent)
    : QWidget(parent), shipment(std::move(shipment))
{
    setObjectName(u"editShipmentSheet"_s);
    // The constructor's parameter has been moved from and hides the member of the same name, so
    // the record must be read through this->.
    const Shipment &record = this->shipment;
    selectedVehicle = record.vehicle.toOptional();
    // A directory vehicle wins over free text. Text mode needs a record with no vehicle and some
    // vehicleInfo; with neither, the sheet opens on the empty picker and cannot be saved until one
    // is given.
    vehicleAsText = !record.vehicle && !record.vehicleInfo.value_or(QString()).isEmpty();
    selectedDriver = record.driver.toOptional();
    driverAsText = !record.driver && !record.driverInfo.value_or(QString()).isEmpty();
    loadingDate = _parseDate(record.loadingDate);
    unloadingDate = _parseDate(record.unloadingDate);
    // An unknown status leaves selectedStatus empty, so no chip is lit and update sends no status
    // unless the user presses one.
    if (record.status && statusKeys.contains(*record.status))
        selectedStatus = record.status;
    if (record.paymentStatus && paymentKeys.contains(*record.paymentStatus))
        selectedPaymentStatus = record.paymentStatus;

    // Both text fields are made and filled before buildPeople, which hands them to their
    // VehicleOrDriverField. Filling them afterwards would fire textChanged and run refresh while
    // the dates, chips and save button are not built yet.
    _vehicleInfoController = new QLineEdit(this);
    _vehicleInfoController->setObjectName(u"vehicleInfoField"_s);
    if (vehicleAsText)
        _vehicleInfoController->setText(*record.vehicleInfo);
    _driverInfoController = new QLineEdit(this);
    _driverInfoController->setObjectName(u"driverInfoField"_s);
    if (driverAsText)
        _driverInfoController->setText(*record.driverInfo);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 4, 20, 20);
    column->setSpacing(12);
    column->addWidget(ui::text(u"Modifier le chargement"_s, ui::textStyle::sheetTitle, ui::Tone::Ink, this));
    column->addWidget(buildPeople());
    column->addWidget(buildDates());
    column->addWidget(buildReferences());
    column->addWidget(buildStatuses());
    auto *notes = new QVBoxLayout;
    notes->setSpacing(4);
    notes->addWidget(caption(u"Notes (optionnel)"_s, this));
    _notesController = new QPlainTextEdit(this);
    _notesController->setObjectName(u"notesField"_s);
    _notesController->setTabChangesFocus(true);
    _notesController->setFont(ui::font(14));
    // Three lines of text at this font, plus 20 pixels of room around them.
    _notesController->setFixedHeight(3 * QFontMetrics(ui::font(14)).lineSpacing() + 20);
    _notesController->setPlainText(record.notes.value_or(QString()));
    ui::setFilledLook(_notesController);
    notes->addWidget(_notesController);
    column->addLayout(notes);

    _save = new ui::Button(u"Enregistrer les modifications"_s, ui::Button::Kind::Filled, this);
    _save->setObjectName(u"saveEditButton"_s);
    _save->setFixedHeight(48);
    _save->setBusyText(QString());
    ui::markPrimary(_save);
    connect(_save, &QPushButton::clicked, this, [this] { _submit(); });
    column->addWidget(_save);
    column->addStretch(1);

    // Placed after buildPeople, since these callbacks write to the two fields it creates.
    state::watchNow(vehicleProvider(), this,
        [this](const VehicleNotifier::State &value) { _vehicleField->setLoading(value.isLoading()); });
    state::watchNow(driverProvider(), this,
        [this](const DriverNotifier::State &value) { _driverField->setLoading(value.isLoading()); });
    // The first refresh needs every widget made above; it also puts in the chip rows, whose
    // holders are still empty.
    refresh();
}

QWidget *EditShipmentSheet::buildPeople()
{
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    // The pick callback starts a coroutine and drops its task; a QCoro task starts at once and
    // runs on without an owner. Each keystroke in the free text calls refresh, so the save button
    // follows the typing.
    _vehicleField = new VehicleOrDriverField(
        u"Véhicule"_s, u"local_shipping"_s, u"Immatriculation / info libre"_s, _vehicleInfoController,
        [this] { _pickVehicle(); }, [this] { _toggleVehicleMode(); }, [this] { refresh(); }, row);
    _vehicleField->setObjectName(u"vehicleField"_s);
    layout->addWidget(_vehicleField, 1, Qt::AlignTop);
    _driverField = new VehicleOrDriverField(
        u"Chauffeur"_s, u"person"_s, u"Nom du chauffeur"_s, _driverInfoController, [this] { _pickDriver(); },
        [this] { _toggleDriverMode(); }, [this] { refresh(); }, row);
    _driverField->setObjectName(u"driverField"_s);
    layout->addWidget(_driverField, 1, Qt::AlignTop);
    return row;
}

QWidget *EditShipmentSheet::buildDates()
{
    auto *box = new QWidget(this);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    _loadingField = new PickerField(
        u"Date de chargement"_s, std::nullopt, u"calendar_today"_s, false, [this] { _pickLoadingDate(); }, box);
    _loadingField->setObjectName(u"loadingDateField"_s);
    layout->addWidget(_loadingField);
    _unloadingField = new PickerField(
        u"Date de déchargement"_s, std::nullopt, u"calendar_today"_s, false, [this] { _pickUnloadingDate(); }, box);
    _unloadingField->setObjectName(u"unloadingDateField"_s);
    layout->addWidget(_unloadingField);
    return box;
}

QWidget *EditShipmentSheet::buildReferences()
{
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto *ig = new QVBoxLayout;
    ig->setSpacing(4);
    _igController = captionedField(u"ig"_s, u"igField"_s, row, ig);
    // Only a hint to on-screen keyboards, not a check: update takes the text as typed, trimmed.
    _igController->setInputMethodHints(Qt::ImhDigitsOnly);
    _igController->setText(shipment.ig.value_or(QString()));
    layout->addLayout(ig, 1);
    auto *sc = new QVBoxLayout;
    sc->setSpacing(4);
    _scController = captionedField(u"s/c"_s, u"scField"_s, row, sc);
    _scController->setText(shipment.sc.value_or(QString()));
    layout->addLayout(sc, 1);
    return row;
}

QWidget *EditShipmentSheet::buildStatuses()
{
    auto *box = new QWidget(this);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(caption(u"Statut"_s, box));
    // An empty holder with a layout: refresh deletes and replaces the row inside it, so the row
    // keeps its place in the sheet whatever is rebuilt.
    _statusChips = new QWidget(box);
    auto *statusHolder = new QVBoxLayout(_statusChips);
    statusHolder->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_statusChips);
    layout->addSpacing(6);
    layout->addWidget(caption(u"Statut de paiement"_s, box));
    _paymentChips = new QWidget(box);
    auto *paymentHolder = new QVBoxLayout(_paymentChips);
    paymentHolder->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_paymentChips);
    return box;
}

// Only the mode in use counts: in text mode a trimmed, non-empty text is needed, in picker mode a
// chosen record. The loading date is required, the unloading date is not. While a save is running
// this is false, which also keeps a second one from starting.
bool EditShipmentSheet::_canSave() const
{
    const bool vehicleGiven
        = vehicleAsText ? !_vehicleInfoController->text().trimmed().isEmpty() : selectedVehicle.has_value();
    const bool driverGiven
        = driverAsText ? !_driverInfoController->text().trimmed().isEmpty() : selectedDriver.has_value();
    return vehicleGiven && driverGiven && loadingDate && !isSaving;
}

// The one place where the members reach the widgets; call it after changing a mode, a choice, a
// date or isSaving. It writes no text field, so it can run from textChanged without disturbing the
// typing.
void EditShipmentSheet::refresh()
{
    _vehicleField->setManual(vehicleAsText);
    _vehicleField->setValue(selectedVehicle ? selectedVehicle->plateNumber : std::nullopt);
    _driverField->setManual(driverAsText);
    _driverField->setValue(selectedDriver ? selectedDriver->name : std::nullopt);
    _loadingField->setValue(loadingDate ? std::optional(_displayDate(*loadingDate)) : std::nullopt);
    _unloadingField->setValue(unloadingDate ? std::optional(_displayDate(*unloadingDate)) : std::nullopt);

    // The chips are built again with the new choice, as the row changes nothing by itself.
    const auto rebuild
        = [this](QWidget *holder, const QString &name, const QStringList &keys, const std::optional<QString> &selected,
              const std::function<QString(const std::optional<QString> &)> &labelOf,
              std::optional<QString> EditShipmentSheet::*field) {
              // Direct children only: deleting the old row deletes its chips too, and a recursive
              // search would list those chips as well and delete them twice.
              qDeleteAll(holder->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
              auto *chips = new ChoiceChips(
                  keys, selected, labelOf,
                  [this, field](const QString &key) {
                      // The pointer to member lets one lambda serve both rows: pressing "paid"
                      // writes selectedPaymentStatus. The key is stored before refresh, which
                      // deletes the row that reported it.
                      this->*field = key;
                      refresh();
                  },
                  holder);
              chips->setObjectName(name);
              holder->layout()->addWidget(chips);
          };
    rebuild(_statusChips, u"statusChips"_s, statusKeys, selectedStatus, shipmentStatusLabel,
        &EditShipmentSheet::selectedStatus);
    rebuild(
        _paymentChips, u"paymentChips"_s, paymentKeys, selectedPaymentStatus,
        [](const std::optional<QString> &status) { return paymentStatusLabel(status); },
        &EditShipmentSheet::selectedPaymentStatus);

    const bool enabled = _canSave();
    _save->setEnabled(enabled);
    // _canSave is false during a save, but the button then keeps its full green; the pale one is
    // left for a form that is still incomplete.
    _save->setColor(enabled || isSaving ? ui::color::brandGreen : ui::withAlpha(ui::color::brandGreen, 0.35));
    _save->setBusy(isSaving);
}

void EditShipmentSheet::_toggleVehicleMode()
{
    // Leaving a mode drops its value: going from a chosen vehicle to text and back leaves no
    // vehicle, and the save stays disabled until another is picked. Clearing a filled text already
    // runs refresh through textChanged; the call below covers the other cases.
    vehicleAsText = !vehicleAsText;
    if (vehicleAsText)
        selectedVehicle.reset();
    else
        _vehicleInfoController->clear();
    refresh();
}

void EditShipmentSheet::_toggleDriverMode()
{
    // Same rule as for the vehicle, and independent of it: one can be typed while the other is
    // picked.
    driverAsText = !driverAsText;
    if (driverAsText)
        selectedDriver.reset();
    else
        _driverInfoController->clear();
    refresh();
}

QCoro::Task<> EditShipmentSheet::_pickVehicle()
{
    // The caller drops the task, so nobody would receive an exception; it is caught and logged
    // here.
    try {
        QPointer self(this);
        const std::optional<Vehicle> picked
            = co_await pickDirectoryVehicle(this, selectedVehicle ? selectedVehicle->id : std::nullopt);
        // The sheet may have been destroyed while the picker was open, so self is tested before
        // any member is touched. A dismissed picker returns none and leaves the earlier choice as
        // it was.
        if (!self || !picked)
            co_return;
        selectedVehicle = *picked;
        refresh();
    } catch (...) {
        qWarning("the vehicle choice stopped on a fault");
    }
}

QCoro::Task<> EditShipmentSheet::_pickDriver()
{
    try {
        QPointer self(this);
        const std::optional<Driver> picked
            = co_await pickDirectoryDriver(this, selectedDriver ? selectedDriver->id : std::nullopt);
        if (!self || !picked)
            co_return;
        // Keeps the whole record, not just its id: refresh shows its name and update sends its id.
        selectedDriver = *picked;
        refresh();
    } catch (...) {
        qWarning("the driver choice stopped on a fault");
    }
}

QCoro::Task<> EditShipmentSheet::_pickLoadingDate()
{
    try {
        QPointer self(this);
        ui::DatePickerOptions options;
        // Opens on the date already chosen, or on today; days from 1 January 2020 to 1 January
        // 2100 are offered.
        options.initialDate = loadingDate.value_or(QDate::currentDate());
        options.firstDate = QDate(2020, 1, 1);
        options.lastDate = QDate(2100, 1, 1);
        const std::optional<QDate> picked = co_await ui::showDatePicker(this, options);
        if (!self || !picked)
            co_return;
        loadingDate = *picked;
        refresh();
    } catch (...) {
        qWarning("the loading date choice stopped on a fault");
    }
}

QCoro::Task<> EditShipmentSheet::_pickUnloadingDate()
{
    try {
        QPointer self(this);
        ui::DatePickerOptions options;
        // Falls back in two steps: with no unloading date but a loading date of 5 March 2025 it
        // opens on 5 March 2025, and with neither it opens on today.
        options.initialDate = unloadingDate.value_or(loadingDate.value_or(QDate::currentDate()));
        options.firstDate = QDate(2020, 1, 1);
        options.lastDate = QDate(2100, 1, 1);
        const std::optional<QDate> picked = co_await ui::showDatePicker(this, options);
        if (!self || !picked)
            co_return;
        unloadingDate = *picked;
        refresh();
    } catch (...) {
        qWarning("the unloading date choice stopped on a fault");
    }
}

// Gathers the form without changing it. Inside this class an unqualified update() means this
// method and not QWidget's repaint, which it hides.
ShipmentUpdate EditShipmentSheet::update() const
{
    ShipmentUpdate update;
    // The mode decides which of the two is filled, so vehicleId and vehicleInfo are never both
    // set; the driver follows the same rule.
    if (!vehicleAsText && selectedVehicle)
        update.vehicleId = selectedVehicle->id;
    if (vehicleAsText)
        update.vehicleInfo = nullIfEmpty(_vehicleInfoController->text());
    if (!driverAsText && selectedDriver)
        update.driverId = selectedDriver->id;
    if (driverAsText)
        update.driverInfo = nullIfEmpty(_driverInfoController->text());
    if (loadingDate)
        update.loadingDate = _apiDate(*loadingDate);
    if (unloadingDate)
        update.unloadingDate = _apiDate(*unloadingDate);
    update.ig = nullIfEmpty(_igController->text());
    update.sc = nullIfEmpty(_scController->text());
    update.notes = nullIfEmpty(_notesController->toPlainText());
    // Sent only when it differs from the record: with "arrived" on the record, pressing "checked"
    // sends "checked", and pressing "arrived" again before saving sends nothing.
    if (selectedStatus && selectedStatus != shipment.status)
        update.status = selectedStatus;
    if (selectedPaymentStatus && selectedPaymentStatus != shipment.paymentStatus)
        update.paymentStatus = selectedPaymentStatus;
    return update;
}

QCoro::Task<> EditShipmentSheet::_submit()
{
    try {
        // Checked again here and not left to the button's state alone; it also turns away a call
        // made while a save is running.
        if (!_canSave())
            co_return;
        // A save that cannot be sent says so, rather than sending nothing without a word.
        if (!shipment.id) {
            showSnackBar(this,
                simpleSnackBarMethod(u"Chargement introuvable : les modifications ne peuvent pas être enregistrées."_s,
                    BarKind::Failure, BarShade::Filled));
            co_return;
        }
        // Both guards are taken before the wait: once the sheet is gone, its window can no longer
        // be asked for, and the window itself may have closed too.
        QPointer self(this);
        QPointer<QWidget> shownOn(window());
        // Set before refresh, which reads it to disable the button and show it busy.
        isSaving = true;
        ui::setSheetBusy(this, true);
        refresh();
        // After a success the holder reloads the shipment list, even when the sheet is gone.
        // The bars go to the window's host, so that they stay in sight once the sheet has closed.
        const Json body = shipmentUpdateBody(update());
        const auto response = co_await shipmentProvider().updateShipment(*shipment.id, body);
        if (!self) {
            // Closed meanwhile: a refusal is shown on the window, so that nobody takes it for a save.
            if (response.errorMessage && shownOn)
                showSnackBar(shownOn, simpleSnackBarMethod(*response.errorMessage, BarKind::Failure, BarShade::Filled));
            co_return;
        }
        // Cleared before the refresh below, or _canSave would stay false and a refused save could
        // not be tried again.
        isSaving = false;
        ui::setSheetBusy(this, false);
        // A refusal leaves the sheet open with everything the user entered, ready to be corrected.
        if (response.errorMessage) {
            refresh();
            showSnackBar(this, plainSnackBar(*response.errorMessage, BarKind::Failure));
            co_return;
        }
        // Shown before the sheet closes, while this widget can still lead to its window.
        showSnackBar(this, plainSnackBar(response.successMessage.value_or(QString()), BarKind::Success));
        ui::closeSheet(this, true);
    } catch (...) {
        qWarning("the shipment save stopped on a fault");
    }
}
