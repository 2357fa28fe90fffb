#include "app/services/store/product_order_service.h"

#include "app/services/bases/api_call.h"

using namespace Qt::StringLiterals;

QCoro::Task<ApiResponse<QList<ProductOrder>>> getProductOrders()
{
    return fetchList<ProductOrder>({Method::Get, path(u"/shops/product-orders"_s), HeaderSet::Token}, "orders");
}

QCoro::Task<ApiResponse<ProductOrder>> addProductOrder(nlohmann::ordered_json payload)
{
    return sendForRecord<ProductOrder>(
        {Method::Post, path(u"/shops/product-orders"_s), HeaderSet::Json, JsonBody {std::move(payload)}},
        Families::record, "order");
}

QCoro::Task<ApiResponse<>> controlProductOrder(
    qint64 orderId, QString receivedDate, QList<nlohmann::ordered_json> lines)
{
    return sendForMessage({Method::Post, path(u"/shops/product-orders/"_s, orderId, u"/check"_s), HeaderSet::FullJson,
                              jsonObject({{"received_date", jsonText(receivedDate)}, {"lines", jsonArray(lines)}})},
        Families::productOrderCheck);
}
