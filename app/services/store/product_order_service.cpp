/*
 * Lists and creates purchase orders and sends the check of a received one. A new order is the
 * caller's finished JSON, whereas the check's body is put together here from the date and the
 * lines.
 */
#include "app/services/store/product_order_service.h"

#include "app/services/bases/api_call.h"

using namespace Qt::StringLiterals;

QCoro::Task<ApiResponse<QList<ProductOrder>>> getProductOrders()
{
    return api::fetchList<ProductOrder>(
        {api::Method::Get, api::path(u"/shops/product-orders"_s), api::HeaderSet::Token}, "orders");
}

QCoro::Task<ApiResponse<ProductOrder>> addProductOrder(nlohmann::ordered_json payload)
{
    return api::sendForRecord<ProductOrder>({api::Method::Post, api::path(u"/shops/product-orders"_s),
                                                api::HeaderSet::Json, api::JsonBody {std::move(payload)}},
        api::Families::record, "order");
}

QCoro::Task<ApiResponse<>> controlProductOrder(
    qint64 orderId, QString receivedDate, QList<nlohmann::ordered_json> lines)
{
    // The separate line objects become one array under "lines", and the order's id is in the path
    // only: order 8 gives "/shops/product-orders/8/check".
    return api::sendForMessage(
        {api::Method::Post, api::path(u"/shops/product-orders/"_s, orderId, u"/check"_s), api::HeaderSet::FullJson,
            api::jsonObject({{"received_date", api::jsonText(receivedDate)}, {"lines", api::jsonArray(lines)}})},
        api::Families::productOrderCheck);
}
