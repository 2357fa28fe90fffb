/*
 * Builds a Distribution from one JSON record; the nested shipment, lines and transactions are read
 * as their own types. The header only declares Shipment, so its definition is included here.
 */
#include "app/models/distribution.h"

#include "app/models/shipment.h"

Distribution Distribution::fromJson(const JsonValue &json)
{
    const JsonRecordReader in(json);
    Distribution distribution;
    distribution.id = in.integer("id");
    distribution.shipmentId = in.integer("shipment_id");
    distribution.distributionDate = in.text("distribution_date");
    // The fallback applies to parsed records only: one made without parsing has no status.
    distribution.status = in.textOr("status", u"in_progress");
    distribution.notes = in.text("notes");
    distribution.totalAmount = in.decimalFromText("total_amount");
    distribution.shipment = in.object<Shipment>("shipment");
    distribution.distributionLines = in.list<DistributionLine>("distribution_lines");
    distribution.transactions = in.list<Transaction>("transactions");
    return distribution;
}
