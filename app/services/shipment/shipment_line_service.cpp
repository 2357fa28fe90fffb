#include "app/services/shipment/shipment_line_service.h"

#include "app/services/bases/api_call.h"

using namespace Qt::StringLiterals;

QCoro::Task<ApiResponse<>> addShipmentLine(qint64 shipmentId, nlohmann::ordered_json payload)
{
    return sendForMessage({Method::Post, path(u"/shipments/"_s, shipmentId, u"/lines/validate"_s), HeaderSet::Json,
                              JsonBody {std::move(payload)}},
        Families::line);
}

QCoro::Task<ApiResponse<>> addNewShipmentLine(qint64 shipmentId, nlohmann::ordered_json payload)
{
    return sendForMessage({Method::Post, path(u"/shipments/"_s, shipmentId, u"/lines/addLines"_s), HeaderSet::FullJson,
                              JsonBody {std::move(payload)}},
        Families::line);
}

QCoro::Task<ApiResponse<>> estimateShipmentLineParcel(qint64 shipmentId, nlohmann::ordered_json payload)
{
    return sendForMessage({Method::Post, path(u"/shipments/"_s, shipmentId, u"/parcels/estimate"_s),
                              HeaderSet::FullJson, JsonBody {std::move(payload)}},
        Families::line);
}

QCoro::Task<ApiResponse<>> deleteShipmentLine(qint64 shipmentId, qint64 lineId)
{
    return sendForMessage(
        {Method::Delete, path(u"/shipments/"_s, shipmentId, u"/lines/"_s, lineId), HeaderSet::FullJson},
        Families::line);
}
