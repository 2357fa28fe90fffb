#pragma once
// The shop's sales: the list (read as transactions) and a new sale.

#include "app/models/api_response.h"
#include "app/models/product_sale.h"
#include "app/models/transaction.h"

#include <QCoroTask>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace ProductSaleService {

/// The shop's sales, read as the transactions they made.
QCoro::Task<ApiResponse<QList<Transaction>>> getTransactions();
/// `items` holds one object per sold product ("product_id", "qty", "unit_sale_price"); the amounts go as decimal
/// texts and "notes" as null.
QCoro::Task<ApiResponse<ProductSale>> creatTransaction(
    QString saleDate, QList<nlohmann::ordered_json> items, qint64 customerId, double totalAmount, double paidAmount);

} // namespace ProductSaleService
