/*
 * Makes a changed copy of a cart line, leaving the original as it was.
 */
#include "app/models/shipment_cart_line.h"

ShipmentCartLine ShipmentCartLine::copyWith(const Changes &changes) const
{
    ShipmentCartLine line = *this;
    // A given 0 counts as a change.
    line.qtyArrival = changes.qtyArrival.value_or(qtyArrival);
    line.qtyDeparture = changes.qtyDeparture.value_or(qtyDeparture);
    line.unitPrice = changes.unitPrice.value_or(unitPrice);
    return line;
}
