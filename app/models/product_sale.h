#pragma once
// A sale of the shop to a customer, with the money movement it made.

#include "app/models/product_sale_item.h"
#include "app/models/transaction.h"

struct ProductSale
{
    std::optional<qint64> id;
    std::optional<QString> saleDate;
    QList<ProductSaleItem> items;
    /** The sale screen opens this transaction after a sale. */
    Nested<Transaction> transaction;

    /** The sale's customer is read only to validate it. */
    static ProductSale fromJson(const JsonValue &json);
};
