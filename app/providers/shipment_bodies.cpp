/*
 * Builds the JSON bodies of the shipment writes from values the screens have already read. Article
 * lines and parcels share one array, articles first, and "type" tells them apart. The functions
 * keep no state and check no value, so what the caller passes is what goes into the body.
 */
#include "app/providers/shipment_bodies.h"

#include "app/models/json_body.h"

namespace {

// Tests only for emptiness, so callers trim first: "  " trimmed to "" gives null, while untrimmed
// blanks would go out as text.
Json textOrNull(const QString &text)
{
    return text.isEmpty() ? Json(nullptr) : jsonValue(text);
}

// Qt::ISODate writes year, month, day: 5 March 2024 becomes "2024-03-05".
Json isoDate(const std::optional<QDate> &date)
{
    return date ? jsonValue(date->toString(Qt::ISODate)) : Json(nullptr);
}

} // namespace

Json newShipmentBody(const NewShipment &shipment)
{
    Json body = Json::object();
    body["vehicle_id"] = jsonValue(shipment.vehicleId);
    // Null depends only on the optional being unset; a text that is set gets trimmed but is not
    // tested for emptiness, unlike ig and sc.
    body["vehicle_info"] = shipment.vehicleInfo ? jsonValue(shipment.vehicleInfo->trimmed()) : Json(nullptr);
    body["ig"] = textOrNull(shipment.ig.trimmed());
    body["sc"] = textOrNull(shipment.sc.trimmed());
    body["driver_id"] = jsonValue(shipment.driverId);
    body["driver_info"] = shipment.driverInfo ? jsonValue(shipment.driverInfo->trimmed()) : Json(nullptr);
    body["loading_date"] = isoDate(shipment.loadingDate);
    body["unloading_date"] = isoDate(shipment.unloadingDate);
    body["total_amount"] = shipment.totalAmount;
    Json entries = Json::array();
    // An article entry carries no customer or description key here, whereas addedLinesBody sends
    // both as null.
    for (const ShipmentCartLine &line : shipment.lines)
        entries.push_back(Json {{"type", "article"}, {"article_id", jsonValue(line.article.id)},
            {"qty_departure", line.qtyDeparture}, {"qty_arrival", 0}, {"unit_price", line.unitPrice}});
    for (const ShipmentParcelEntry &parcel : shipment.parcels)
        entries.push_back(Json {{"type", "parcel"}, {"article_id", nullptr},
            {"customer_id", jsonValue(parcel.customerId)}, {"description", jsonValue(parcel.description)},
            {"qty_departure", parcel.qtyDeparture}, {"qty_arrival", 0}, {"unit_price", parcel.unitPrice}});
    body["lines"] = std::move(entries);
    return body;
}

Json addedLinesBody(const QList<ShipmentCartLine> &lines, const QList<ShipmentParcelEntry> &parcels)
{
    Json entries = Json::array();
    // Unlike in a new shipment, the arrival quantity is taken from the line itself.
    for (const ShipmentCartLine &line : lines)
        entries.push_back({{"type", "article"}, {"article_id", jsonValue(line.article.id)}, {"customer_id", nullptr},
            {"description", nullptr}, {"qty_departure", line.qtyDeparture}, {"qty_arrival", line.qtyArrival},
            {"unit_price", line.unitPrice}});
    for (const ShipmentParcelEntry &parcel : parcels)
        entries.push_back({{"type", "parcel"}, {"article_id", nullptr}, {"customer_id", jsonValue(parcel.customerId)},
            {"description", jsonValue(parcel.description)}, {"qty_departure", parcel.qtyDeparture},
            {"qty_arrival", parcel.qtyArrival}, {"unit_price", parcel.unitPrice}});
    return Json {{"lines", entries}};
}

Json shipmentUpdateBody(const ShipmentUpdate &update)
{
    Json body;
    body["vehicle_id"] = jsonValue(update.vehicleId);
    body["vehicle_info"] = jsonValue(update.vehicleInfo);
    body["driver_id"] = jsonValue(update.driverId);
    body["driver_info"] = jsonValue(update.driverInfo);
    body["loading_date"] = jsonValue(update.loadingDate);
    body["unloading_date"] = jsonValue(update.unloadingDate);
    body["ig"] = jsonValue(update.ig);
    body["sc"] = jsonValue(update.sc);
    body["notes"] = jsonValue(update.notes);
    // An unset status leaves its key out altogether, where the fields above keep theirs with null.
    if (update.status)
        body["status"] = update.status->toStdString();
    if (update.paymentStatus)
        body["payment_status"] = update.paymentStatus->toStdString();
    return body;
}

Json quantityCheckBody(const QList<ArrivalQuantity> &quantities)
{
    // Starting from an explicit array makes an empty list go out as [] rather than null.
    Json lines = Json::array();
    for (const ArrivalQuantity &quantity : quantities)
        lines.push_back({{"id", quantity.lineId}, {"qty_arrival", quantity.qtyArrival}});
    return {{"validate_all", true}, {"lines", lines}, {"force", true}};
}

Json parcelEstimateBody(qint64 lineId, double unitPrice)
{
    return {{"parcels", Json::array({{{"line_id", lineId}, {"unit_price", unitPrice}}})}};
}
