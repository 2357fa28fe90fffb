/*
 * Builds the picker sheets for a vehicle, a driver and a parcel's owner on one pattern: fill a
 * RecordPickerOptions for the record type, then hand it with the matching provider to pickRecord.
 * The three differ in their texts, the fields shown on a row and the provider. None of them waits
 * for the answer itself: each returns pickRecord's task for the caller to await.
 */
#include "app/views/shipment/directory_pickers.h"

#include "app/providers/customer_provider.h"
#include "app/providers/driver_provider.h"
#include "app/providers/vehicle_provider.h"
#include "app/views/kit/kit.h"
#include "app/views/routes.h"

using namespace Qt::StringLiterals;

// This returns before the sheet has answered, so the callbacks capture nothing: a reference to a
// local would be dead when a row is drawn or a retry pressed.
QCoro::Task<std::optional<Vehicle>> pickDirectoryVehicle(QWidget *context, std::optional<qint64> selectedId)
{
    RecordPickerOptions<Vehicle> options;
    options.title = u"Choisir un véhicule"_s;
    options.emptyText = u"Aucun véhicule enregistré."_s;
    options.labelOf = [](const Vehicle &record) {
        return record.plateNumber.value_or(u"—"_s);
    };
    // Passed on as it stands, with no dash put in for a missing brand, unlike the title.
    options.subtitleOf = [](const Vehicle &record) {
        return record.brand;
    };
    options.selectedId = selectedId;
    options.onRetry = [] {
        vehicleProvider().getAllVehicles();
    };
    options.onAdd = routes::pickerAddAction(routes::PickedRecord::Vehicle);
    return pickRecord<Vehicle>(context, vehicleProvider(), std::move(options));
}

QCoro::Task<std::optional<Driver>> pickDirectoryDriver(QWidget *context, std::optional<qint64> selectedId)
{
    RecordPickerOptions<Driver> options;
    options.title = u"Choisir un chauffeur"_s;
    options.emptyText = u"Aucun chauffeur enregistré."_s;
    options.labelOf = [](const Driver &record) {
        return record.name.value_or(u"—"_s);
    };
    options.subtitleOf = [](const Driver &record) {
        return record.phone;
    };
    options.selectedId = selectedId;
    // The reload must go to the same provider that pickRecord is given below.
    options.onRetry = [] {
        driverProvider().getAllDrivers();
    };
    options.onAdd = routes::pickerAddAction(routes::PickedRecord::Driver);
    return pickRecord<Driver>(context, driverProvider(), std::move(options));
}

QCoro::Task<std::optional<Customer>> pickParcelOwner(QWidget *context, std::optional<qint64> selectedId)
{
    RecordPickerOptions<Customer> options;
    options.title = u"Choisir le propriétaire du colis"_s;
    options.emptyText = u"Aucun client enregistré."_s;
    options.labelOf = [](const Customer &record) {
        return record.name.value_or(u"Client sans nom"_s);
    };
    options.subtitleOf = [](const Customer &record) {
        return record.phone;
    };
    options.selectedId = selectedId;
    options.onRetry = [] {
        customerProvider().getAllCustomers();
    };
    options.onAdd = routes::pickerAddAction(routes::PickedRecord::Customer);
    return pickRecord<Customer>(context, customerProvider(), std::move(options));
}
