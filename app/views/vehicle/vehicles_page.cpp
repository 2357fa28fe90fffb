/*
 * Shows the vehicles as a directory list and offers the sheet that adds one. The page watches
 * vehicleProvider, and each state first replaces the model's records and then goes to the state
 * view. Adding runs through saveVehicle on the same provider, so the page does not insert the new
 * row itself.
 */
#include "app/views/vehicle/vehicles_page.h"

#include "app/providers/vehicle_provider.h"
#include "app/views/kit/kit.h"
#include "app/views/kit/widgets/directory_row.h"
#include "platform/ui/list_view.h"
#include "platform/ui/pull_to_refresh.h"

#include <QVBoxLayout>

namespace {

// A missing plate shows as a dash. Only the value 1 counts as active; anything else makes the
// vehicle inactive.
DirectoryEntry describeVehicle(const Vehicle &vehicle)
{
    return {vehicle.plateNumber.value_or(QStringLiteral("—")), DirectoryEntry::joined({vehicle.brand, vehicle.type}),
        vehicle.isActive == 1};
}

} // namespace

namespace {

/** The sheet's write: the holder sends it and reloads the list once the server accepted it, even when the
    sheet is gone. */
QCoro::Task<ApiResponse<Vehicle>> saveVehicle(QStringList texts)
{
    // Positions follow the order of the fields in AddVehiculeSheet: 0 is the plate, 1 the brand.
    // value() gives an empty string for a missing position instead of failing.
    co_return co_await vehicleProvider().addVehicle(texts.value(0), texts.value(1));
}

} // namespace

AddVehiculeSheet::AddVehiculeSheet(AfterSave afterSave, QWidget *parent)
    : QuickAddSheet(QStringLiteral("addVehiculeSheet"), QStringLiteral("Nouveau véhicule"),
        {QuickField(QStringLiteral("plateField"), QStringLiteral("Immatriculation"),
             required(QStringLiteral("L'immatriculation est requise")), QuickField::Keyboard::Capitals),
            QuickField(QStringLiteral("brandField"), QStringLiteral("Marque"))},
        saving<Vehicle>(saveVehicle), afterSave, QStringLiteral("Véhicule enregistré"), QStringLiteral("Enregistrer"),
        parent)
{ }

void openAddVehiculeSheet(QWidget *origin, AddVehiculeSheet::AfterSave afterSave)
{
    openQuickAddSheet(origin, new AddVehiculeSheet(afterSave));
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

    // Runs after the list, its model and _body are set, since the callback uses all three. A state
    // without a value empties the list, and the cast relies on the model type set above.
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
