#include "app/services/store/product_sale_service.h"

#include "app/services/bases/api_call.h"

using namespace Qt::StringLiterals;

namespace ProductSaleService {

QCoro::Task<ApiResponse<QList<Transaction>>> getTransactions()
{
    return fetchList<Transaction>({Method::Get, path(u"/shops/product-sales"_s), HeaderSet::Token}, "transactions");
}

QCoro::Task<ApiResponse<ProductSale>> creatTransaction(
    QString saleDate, QList<nlohmann::ordered_json> items, qint64 customerId, double totalAmount, double paidAmount)
{
    return sendForRecord<ProductSale>(
        {Method::Post, path(u"/shops/product-sales"_s), HeaderSet::FullJson,
            jsonObject({{"total_amount", decimalTextJson(totalAmount)}, {"paid_amount", decimalTextJson(paidAmount)},
                {"sale_date", jsonText(saleDate)}, {"items", jsonArray(items)}, {"customer_id", customerId},
                {"notes", nullptr}})},
        Families::shopCreation, "sale");
}

} // namespace ProductSaleService
