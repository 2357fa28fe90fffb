/*
 * Builds a ShipmentLine from one JSON object, checking the customer and shipment id without
 * keeping them.
 */
#include "app/models/shipment_line.h"

#include "app/models/customer.h"

ShipmentLine ShipmentLine::fromJson(const JsonValue &json)
{
    const JsonRecordReader in(json);
    ShipmentLine line;
    line.id = in.integer("id");
    line.type = in.text("type");
    line.description = in.text("description");
    line.article = in.object<Article>("article");
    // The quantities are read strictly: "5" or 5.0 is a fault here, while unit_price accepts both.
    line.qtyDeparture = in.integerOr0("qty_departure");
    line.qtyArrival = in.integerOr0("qty_arrival");
    line.difference = in.integerOr0("difference");
    line.unitPrice = in.decimalFromText("unit_price");
    in.validateInteger("shipment_id");
    in.validateObject<Customer>("customer");
    return line;
}
