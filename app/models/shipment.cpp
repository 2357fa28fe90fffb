/*
 * Builds a Shipment from one JSON object and chooses the driver and vehicle names to show. A fault
 * in a nested record or list ends the whole parse.
 */
#include "app/models/shipment.h"

Shipment Shipment::fromJson(const JsonValue &json)
{
    const JsonRecordReader in(json);
    Shipment shipment;
    shipment.id = in.integer("id");
    shipment.sheetNumber = in.text("sheet_number");
    shipment.ig = in.text("ig");
    shipment.sc = in.text("sc");
    shipment.status = in.text("status");
    shipment.loadingDate = in.text("loading_date");
    shipment.arrivalDate = in.text("arrival_date");
    shipment.unloadingDate = in.text("unloading_date");
    shipment.driver = in.object<Driver>("driver");
    shipment.driverInfo = in.text("driver_info");
    shipment.vehicle = in.object<Vehicle>("vehicle");
    shipment.vehicleInfo = in.text("vehicle_info");
    shipment.paymentStatus = in.textOr("payment_status", u"pending");
    // An absent list comes out empty, not none, for all three lists.
    shipment.shipmentLines = in.list<ShipmentLine>("shipment_lines");
    shipment.distributions = in.list<Distribution>("distributions");
    shipment.transactions = in.list<Transaction>("transactions");
    shipment.notes = in.text("notes");
    return shipment;
}

std::optional<QString> Shipment::driverName() const
{
    // Both tests are needed: a driver record without a name falls through to the free text, which
    // may itself be none.
    if (driver && driver->name)
        return driver->name;
    return driverInfo;
}

std::optional<QString> Shipment::vehicleName() const
{
    // A vehicle record without a plate falls back in the same way.
    if (vehicle && vehicle->plateNumber)
        return vehicle->plateNumber;
    return vehicleInfo;
}
