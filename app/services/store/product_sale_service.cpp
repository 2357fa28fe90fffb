/*
 * Reads the shop's sales and records a new one, both on "/shops/product-sales". The namespace is
 * needed because TransactionService has a getTransactions with the same signature, and the two
 * would clash without it.
 */
#include "app/services/store/product_sale_service.h"

#include "app/services/bases/api_call.h"

using namespace Qt::StringLiterals;

namespace ProductSaleService {

QCoro::Task<ApiResponse<QList<Transaction>>> getTransactions()
{
    return api::fetchList<Transaction>(
        {api::Method::Get, api::path(u"/shops/product-sales"_s), api::HeaderSet::Token}, "transactions");
}

QCoro::Task<ApiResponse<ProductSale>> creatTransaction(
    QString saleDate, QList<nlohmann::ordered_json> items, qint64 customerId, double totalAmount, double paidAmount)
{
    // The customer's id goes as a plain JSON number, unlike the two amounts; the new sale is read
    // under "sale".
    return api::sendForRecord<ProductSale>(
        {api::Method::Post, api::path(u"/shops/product-sales"_s), api::HeaderSet::FullJson,
            api::jsonObject({{"total_amount", api::decimalTextJson(totalAmount)},
                {"paid_amount", api::decimalTextJson(paidAmount)}, {"sale_date", api::jsonText(saleDate)},
                {"items", api::jsonArray(items)}, {"customer_id", customerId}, {"notes", nullptr}})},
        api::Families::shopCreation, "sale");
}

} // namespace ProductSaleService
