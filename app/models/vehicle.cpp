/*
 * Fills a vehicle from the fields of one JSON record.
 */
#include "app/models/vehicle.h"

Vehicle Vehicle::fromJson(const JsonValue &json)
{
    const JsonRecordReader in(json);
    Vehicle vehicle;
    vehicle.id = in.integer("id");
    vehicle.plateNumber = in.text("plate_number");
    vehicle.brand = in.text("brand");
    vehicle.type = in.text("type");
    vehicle.isActive = in.integer("is_active");
    // Checked but not stored, as Vehicle has no field for it.
    in.validateInteger("shipments_count");
    return vehicle;
}
