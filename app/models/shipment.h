#pragma once
// One truck load: its article and parcel lines, its driver and vehicle, its distributions and the
// money movements it caused.

#include "app/models/distribution.h"
#include "app/models/driver.h"
#include "app/models/shipment_line.h"
#include "app/models/transaction.h"
#include "app/models/vehicle.h"

/** Every field is none in the empty record (made without parsing) that per-record holders give. */
struct Shipment
{
    std::optional<qint64> id;
    std::optional<QString> sheetNumber;
    /** Free reference text, labelled "ig". */
    std::optional<QString> ig;
    /** Free reference text, labelled "s/c". */
    std::optional<QString> sc;
    /** "on_the_way", "arrived", "checked", "controlled" or "distributed"; other texts pass unchanged. */
    std::optional<QString> status;
    std::optional<QString> loadingDate;
    std::optional<QString> arrivalDate;
    std::optional<QString> unloadingDate;
    /** The registered driver, when one was chosen. */
    Nested<Driver> driver;
    /** The driver as free text, when none was chosen from the directory. */
    std::optional<QString> driverInfo;
    Nested<Vehicle> vehicle;
    std::optional<QString> vehicleInfo;
    /** "pending", "partially_paid" or "paid". */
    std::optional<QString> paymentStatus;
    std::optional<QList<ShipmentLine>> shipmentLines;
    std::optional<QList<Distribution>> distributions;
    std::optional<QList<Transaction>> transactions;
    std::optional<QString> notes;

    /** The driver as shown: the directory record's name, else the text typed; none when neither. */
    std::optional<QString> driverName() const;
    /** The vehicle as shown: the directory record's plate, else the text typed; none when neither. */
    std::optional<QString> vehicleName() const;

    static Shipment fromJson(const JsonValue &json);
};
