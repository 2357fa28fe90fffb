#pragma once
// The vehicle, driver and parcel owner pickers of the shipment forms: the directory's records in the picker sheet, the one now
// chosen checked, "Réessayer" reloading the directory.

#include "app/models/customer.h"
#include "app/models/driver.h"
#include "app/models/vehicle.h"

#include <QCoroTask>

#include <optional>

class QWidget;

/** Rows titled by the plate ("—" without one) over the brand; none when the sheet is dismissed. */
QCoro::Task<std::optional<Vehicle>> pickDirectoryVehicle(QWidget *context, std::optional<qint64> selectedId);
/** Rows titled by the name ("—" without one) over the phone; none when the sheet is dismissed. */
QCoro::Task<std::optional<Driver>> pickDirectoryDriver(QWidget *context, std::optional<qint64> selectedId);
/** A parcel's owner among the customers: rows titled by the name ("Client sans nom" without one) over the phone;
    none when the sheet is dismissed. */
QCoro::Task<std::optional<Customer>> pickParcelOwner(QWidget *context, std::optional<qint64> selectedId);
