#pragma once
// One product of a shop sale.

#include "app/models/product.h"

struct ProductSaleItem
{
    std::optional<qint64> id;
    qint64 qty = 0;
    /** Line total in FCFA. */
    double total = 0;
    Nested<Product> product;

    static ProductSaleItem fromJson(const JsonValue &json);
};
