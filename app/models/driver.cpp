/*
 * Builds a Driver from one JSON record; the shipment count goes through a validate call and is not
 * kept.
 */
#include "app/models/driver.h"

Driver Driver::fromJson(const JsonValue &json)
{
    const JsonRecordReader in(json);
    Driver driver;
    driver.id = in.integer("id");
    driver.name = in.text("name");
    driver.phone = in.text("phone");
    driver.numeroPermis = in.text("numero_permis");
    driver.isActive = in.integer("is_active");
    in.validateInteger("shipments_count");
    return driver;
}
