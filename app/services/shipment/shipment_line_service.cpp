/*
 * Sends four changes to a shipment's lines, each under the shipment's own path and each through
 * sendForMessage with the line family. Their result type carries no record, so a caller that needs
 * the changed lines has to read them separately.
 */
#include "app/services/shipment/shipment_line_service.h"

#include "app/services/bases/api_call.h"

using namespace Qt::StringLiterals;

QCoro::Task<ApiResponse<>> addShipmentLine(qint64 shipmentId, nlohmann::ordered_json payload)
{
    // Despite the function's name this posts to "/lines/validate"; new lines go through
    // addNewShipmentLine, to "/lines/addLines".
    return api::sendForMessage({api::Method::Post, api::path(u"/shipments/"_s, shipmentId, u"/lines/validate"_s),
                                   api::HeaderSet::Json, api::JsonBody {std::move(payload)}},
        api::Families::line);
}

QCoro::Task<ApiResponse<>> addNewShipmentLine(qint64 shipmentId, nlohmann::ordered_json payload)
{
    return api::sendForMessage({api::Method::Post, api::path(u"/shipments/"_s, shipmentId, u"/lines/addLines"_s),
                                   api::HeaderSet::FullJson, api::JsonBody {std::move(payload)}},
        api::Families::line);
}

QCoro::Task<ApiResponse<>> estimateShipmentLineParcel(qint64 shipmentId, nlohmann::ordered_json payload)
{
    return api::sendForMessage({api::Method::Post, api::path(u"/shipments/"_s, shipmentId, u"/parcels/estimate"_s),
                                   api::HeaderSet::FullJson, api::JsonBody {std::move(payload)}},
        api::Families::line);
}

QCoro::Task<ApiResponse<>> deleteShipmentLine(qint64 shipmentId, qint64 lineId)
{
    return api::sendForMessage(
        {api::Method::Delete, api::path(u"/shipments/"_s, shipmentId, u"/lines/"_s, lineId), api::HeaderSet::FullJson},
        api::Families::line);
}
