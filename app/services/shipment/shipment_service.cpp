/*
 * Lists, creates and updates shipments and downloads a shipment's storage sheet. Creation returns
 * the new record, read under "shipment", while the update returns a message only. The sheet comes
 * back as the raw exchange, without passing through an ApiResponse.
 */
#include "app/services/shipment/shipment_service.h"

#include "app/services/bases/api_call.h"

using namespace Qt::StringLiterals;

QCoro::Task<ApiResponse<QList<Shipment>>> getShipments()
{
    return api::fetchList<Shipment>({api::Method::Get, api::path(u"/shipments"_s), api::HeaderSet::Token}, "shipments");
}

QCoro::Task<ApiResponse<QList<Shipment>>> getShipmentsWithMemo(std::shared_ptr<api::ListMemoSlot<Shipment>> memo)
{
    // The request is the same as in getShipments, so a change to the path or the list key belongs
    // in both; the caller's share of the memo slot is moved into the call.
    return api::fetchList<Shipment>(
        {api::Method::Get, api::path(u"/shipments"_s), api::HeaderSet::Token}, "shipments", std::move(memo));
}

QCoro::Task<ApiResponse<Shipment>> addShipment(nlohmann::ordered_json payload)
{
    return api::sendForRecord<Shipment>(
        {api::Method::Post, api::path(u"/shipments"_s), api::HeaderSet::FullJson, api::JsonBody {std::move(payload)}},
        api::Families::record, "shipment");
}

QCoro::Task<ApiResponse<>> updateShipment(qint64 shipmentId, nlohmann::ordered_json payload)
{
    return api::sendForMessage({api::Method::Put, api::path(u"/shipments/"_s, shipmentId), api::HeaderSet::FullJson,
                                   api::JsonBody {std::move(payload)}},
        api::Families::record);
}

QCoro::Task<api::Exchange> downloadStockageSheet(qint64 shipmentId)
{
    return api::exchange(
        {api::Method::Get, api::path(u"/export/stockage/"_s, shipmentId), api::HeaderSet::Spreadsheet});
}
