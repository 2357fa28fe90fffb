#include "app/views/vehicle/vehicles_page.h"

#include "app/providers/vehicle_provider.h"
#include "app/views/constants/field_decoration.h"
#include "app/views/constants/quick_sheet.h"
#include "app/views/constants/snack_bars.h"
#include "app/views/constants/widgets/back_button_widget.h"
#include "app/views/constants/widgets/directory_row.h"
#include "platform/ui/async_value_view.h"
#include "platform/ui/bottom_sheet.h"
#include "platform/ui/button.h"
#include "platform/ui/list_view.h"
#include "platform/ui/pull_to_refresh.h"
#include "platform/ui/theme.h"

#include <QAbstractListModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {

DirectoryEntry describeVehicle(const Vehicle &vehicle)
{
    return {vehicle.plateNumber.value_or(QStringLiteral("—")), DirectoryEntry::joined({vehicle.brand, vehicle.type}),
        vehicle.isActive == 1};
}

} // namespace

AddVehiculeSheet::AddVehiculeSheet(AfterSave afterSave, QWidget *parent) : QWidget(parent), _afterSave(afterSave)
{
    setObjectName(QStringLiteral("addVehiculeSheet"));
    auto *column = quickSheetColumn(this, QStringLiteral("Nouveau véhicule"));
    _plate = new TextFormField(fieldDecoration(QStringLiteral("Immatriculation")), this);
    _plate->lineEdit()->setObjectName(QStringLiteral("plateField"));
    // Capitals are asked of an on-screen keyboard; the text itself is sent as typed.
    _plate->lineEdit()->setInputMethodHints(Qt::ImhPreferUppercase);
    _plate->setValidator([](const QString &text) -> std::optional<QString> {
        if (text.trimmed().isEmpty())
            return QStringLiteral("L'immatriculation est requise");
        return std::nullopt;
    });
    column->addWidget(_plate);
    column->addSpacing(14);
    _brand = new TextFormField(fieldDecoration(QStringLiteral("Marque")), this);
    _brand->lineEdit()->setObjectName(QStringLiteral("brandField"));
    column->addWidget(_brand);
    column->addSpacing(12);
    _button = quickSheetButton(this);
    column->addWidget(_button);
    connect(_button, &QPushButton::clicked, this, [this] { _submit(); });
    connect(_plate->lineEdit(), &QLineEdit::returnPressed, this, [this] { _submit(); });
    connect(_brand->lineEdit(), &QLineEdit::returnPressed, this, [this] { _submit(); });
}

void AddVehiculeSheet::setSaving(bool saving)
{
    _isSaving = saving;
    _button->setBusy(saving);
    ui::setSheetBusy(this, saving);
}

QCoro::Task<> AddVehiculeSheet::_submit()
{
    if (_isSaving || !_plate->validate())
        co_return;
    QPointer self(this);
    try {
        setSaving(true);
        // The list reloads after a success even when the sheet is gone: the holder owns the write.
        const ApiResponse<Vehicle> response
            = co_await vehicleProvider().addVehicle(_plate->text().trimmed(), _brand->text().trimmed());
        if (!self)
            co_return;
        setSaving(false);
        if (response.errorMessage) {
            // The sheet stays open with what was typed, so that the user can correct it or try again.
            showSnackBar(this, simpleSnackBarMethod(*response.errorMessage, ui::color::red, ui::color::black));
            co_return;
        }
        showSnackBar(this,
            simpleSnackBarMethod(response.successMessage.value_or(QStringLiteral("Véhicule enregistré")),
                ui::color::green, ui::color::black));
        _plate->setText(QString());
        _brand->setText(QString());
        if (_afterSave == AfterSave::Close)
            ui::closeSheet(this, true);
    } catch (...) {
        if (self)
            setSaving(false);
    }
}

void openAddVehiculeSheet(QWidget *origin, AddVehiculeSheet::AfterSave afterSave)
{
    ui::BottomSheet::open(origin, new AddVehiculeSheet(afterSave));
}

VehiculesPage::VehiculesPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("vehiculesPage"));
    ui::fillBackground(this, ui::color::white);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    column->addLayout(directoryTitleBar(
        this, QStringLiteral("Véhicules"), QStringLiteral("addVehiculeButton"), [this] { _openAddVehiculeSheet(); }));

    _list = new ui::ListView(this);
    _list->setObjectName(QStringLiteral("vehiculeList"));
    _list->setModel(new DirectoryListModel<Vehicle>(describeVehicle, _list));
    _list->setItemDelegate(new DirectoryTile(QStringLiteral("local_shipping"), _list));
    auto *refresh = new ui::PullToRefresh(_list);
    refresh->setOnRefresh([] { return vehicleProvider().getAllVehicles(); });
    _body = new ui::AsyncValueView(this);
    _body->setObjectName(QStringLiteral("vehiculeBody"));
    _body->setDataWidget(refresh);
    // An empty directory shows an empty area, with no text.
    _body->setEmptyWidget(new QWidget);
    column->addWidget(_body, 1);

    state::watchNow(vehicleProvider(), this, [this](const VehicleNotifier::State &value) {
        const QList<Vehicle> *vehicles = value.valueOrNull();
        static_cast<DirectoryListModel<Vehicle> *>(_list->model())->setRecords(vehicles ? *vehicles : QList<Vehicle>());
        _body->showValue(value);
    });
}

void VehiculesPage::_openAddVehiculeSheet()
{
    openAddVehiculeSheet(this, AddVehiculeSheet::AfterSave::StayOpen);
}
