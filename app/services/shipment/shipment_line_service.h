#pragma once
// Changes to a shipment's lines: the quantity check, added lines, parcel prices, removal.

#include "app/models/api_response.h"

#include <QCoroTask>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

/// The quantity check on arrival.
QCoro::Task<ApiResponse<>> addShipmentLine(qint64 shipmentId, nlohmann::ordered_json payload);
/// Lines and parcels added to a shipment.
QCoro::Task<ApiResponse<>> addNewShipmentLine(qint64 shipmentId, nlohmann::ordered_json payload);
/// The price of a parcel.
QCoro::Task<ApiResponse<>> estimateShipmentLineParcel(qint64 shipmentId, nlohmann::ordered_json payload);
QCoro::Task<ApiResponse<>> deleteShipmentLine(qint64 shipmentId, qint64 lineId);
