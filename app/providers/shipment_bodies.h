#pragma once
// The request bodies of the shipment writes, built from what the screens read out of their fields: every key, in the
// server's order, null where it does not apply.

#include "app/models/json_read.h"
#include "app/models/shipment_cart_line.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

/** A customer's parcel as read from its fields: the description trimmed, the numbers read. */
struct ShipmentParcelEntry
{
    std::optional<qint64> customerId;
    QString description;
    qint64 qtyDeparture = 0;
    qint64 qtyArrival = 0;
    double unitPrice = 0;
};

/** A new shipment as the recap holds it. A vehicle or a driver goes by its id or by its text, never both: the one
    left none is sent as null. The texts are trimmed; an empty "ig" or "s/c" is sent as null. */
struct NewShipment
{
    std::optional<qint64> vehicleId;
    std::optional<QString> vehicleInfo;
    QString ig;
    QString sc;
    std::optional<qint64> driverId;
    std::optional<QString> driverInfo;
    std::optional<QDate> loadingDate;
    std::optional<QDate> unloadingDate;
    double totalAmount = 0;
    QList<ShipmentCartLine> lines;
    /** Their arrival quantity is not sent: a new shipment's lines all go with 0. */
    QList<ShipmentParcelEntry> parcels;
};

/** {"vehicle_id", "vehicle_info", "ig", "sc", "driver_id", "driver_info", "loading_date", "unloading_date" (ISO
    dates), "total_amount", "lines"}: the cart's lines, then the parcels, each line with a "type" and an arrival
    quantity of 0. */
Json newShipmentBody(const NewShipment &shipment);

/** The lines added to a recorded shipment: {"lines"}, the cart's lines first, then the parcels, each with every key
    ("type", "article_id", "customer_id", "description", "qty_departure", "qty_arrival", "unit_price"). */
Json addedLinesBody(const QList<ShipmentCartLine> &lines, const QList<ShipmentParcelEntry> &parcels);

/** A correction of a recorded shipment, as the edit sheet holds it: the texts trimmed, none when empty; a status or
    payment status only when it changed. */
struct ShipmentUpdate
{
    std::optional<qint64> vehicleId;
    std::optional<QString> vehicleInfo;
    std::optional<qint64> driverId;
    std::optional<QString> driverInfo;
    /** As the server writes dates ("yyyy-MM-dd"). */
    std::optional<QString> loadingDate;
    std::optional<QString> unloadingDate;
    std::optional<QString> ig;
    std::optional<QString> sc;
    std::optional<QString> notes;
    std::optional<QString> status;
    std::optional<QString> paymentStatus;
};

/** {"vehicle_id", "vehicle_info", "driver_id", "driver_info", "loading_date", "unloading_date", "ig", "sc", "notes"},
    null for what is none, then "status" and "payment_status" only when given. */
Json shipmentUpdateBody(const ShipmentUpdate &update);

/** One line's quantity counted on arrival. */
struct ArrivalQuantity
{
    qint64 lineId = 0;
    qint64 qtyArrival = 0;
};

/** The quantity check: {"validate_all": true, "lines": [{"id", "qty_arrival"}...], "force": true}. */
Json quantityCheckBody(const QList<ArrivalQuantity> &quantities);

/** The estimated price of one parcel: {"parcels": [{"line_id", "unit_price"}]}. */
Json parcelEstimateBody(qint64 lineId, double unitPrice);
