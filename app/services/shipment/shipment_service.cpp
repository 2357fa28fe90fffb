#include "app/services/shipment/shipment_service.h"

#include "app/services/bases/api_call.h"

using namespace Qt::StringLiterals;

QCoro::Task<ApiResponse<QList<Shipment>>> getShipments()
{
    return fetchList<Shipment>({Method::Get, path(u"/shipments"_s), HeaderSet::Token}, "shipments");
}

QCoro::Task<ApiResponse<Shipment>> addShipment(nlohmann::ordered_json payload)
{
    return sendForRecord<Shipment>(
        {Method::Post, path(u"/shipments"_s), HeaderSet::FullJson, JsonBody {std::move(payload)}}, Families::record,
        "shipment");
}

QCoro::Task<ApiResponse<>> updateShipment(qint64 shipmentId, nlohmann::ordered_json payload)
{
    return sendForMessage(
        {Method::Put, path(u"/shipments/"_s, shipmentId), HeaderSet::FullJson, JsonBody {std::move(payload)}},
        Families::record);
}

QCoro::Task<Exchange> downloadStockageSheet(qint64 shipmentId)
{
    return exchange({Method::Get, path(u"/export/stockage/"_s, shipmentId), HeaderSet::Spreadsheet});
}
