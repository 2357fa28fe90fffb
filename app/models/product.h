#pragma once
// A product sold in the shop, with its default prices and its stock.

#include "app/models/product_category.h"

struct Product
{
    std::optional<qint64> id;
    std::optional<QString> name;
    std::optional<QString> description;
    double defaultTransportPrice = 0;
    double defaultPurchasePrice = 0;
    double defaultSalePrice = 0;
    qint64 qtyStock = 0;
    Nested<ProductCategory> category;

    static Product fromJson(const JsonValue &json);
};
