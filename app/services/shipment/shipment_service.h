#pragma once
// The shipments: the list, a new shipment and its update.

#include "app/models/api_response.h"
#include "app/models/shipment.h"

#include <QCoroTask>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

QCoro::Task<ApiResponse<QList<Shipment>>> getShipments();
/// `payload` is the new shipment's JSON object, built by the recap screen.
QCoro::Task<ApiResponse<Shipment>> addShipment(nlohmann::ordered_json payload);
/// The changed shipment is not read back.
QCoro::Task<ApiResponse<>> updateShipment(qint64 shipmentId, nlohmann::ordered_json payload);
