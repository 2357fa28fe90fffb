#pragma once
// The shipments: the list, a new shipment and its update.

#include "app/models/api_response.h"
#include "app/models/shipment.h"
#include "app/services/bases/answer_reading.h"

#include <QCoroTask>
#include <QString>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>

QCoro::Task<ApiResponse<QList<Shipment>>> getShipments();
/// getShipments, the records of the shipments that did not change since the memo's last read taken from it.
QCoro::Task<ApiResponse<QList<Shipment>>> getShipmentsWithMemo(std::shared_ptr<api::ListMemoSlot<Shipment>> memo);
/// `payload` is the new shipment's JSON object, built by the recap screen.
QCoro::Task<ApiResponse<Shipment>> addShipment(nlohmann::ordered_json payload);
/// The changed shipment is not read back.
QCoro::Task<ApiResponse<>> updateShipment(qint64 shipmentId, nlohmann::ordered_json payload);
/// The storage sheet of a shipment as the server makes it: the answer as it came (its status and the file's bytes),
/// or the fault that stopped the request. The export screen reads the status itself.
QCoro::Task<api::Exchange> downloadStockageSheet(qint64 shipmentId);
