#pragma once
// One product of a purchase order, with its prices as the server computes them.

#include "app/models/product.h"

struct ProductOrderLine
{
    /** Server line id; the check on receipt sends it back. */
    std::optional<qint64> id;
    qint64 qtyOrdered = 0;
    qint64 qtyReceived = 0;
    /** Quantity missing, as the server computes it. */
    qint64 qtyMissing = 0;
    /** Unit purchase price in the order's currency. */
    double purchasePriceForeign = 0;
    double purchasePriceFcfa = 0;
    double costPrice = 0;
    double salePrice = 0;
    double profitPerUnit = 0;
    Nested<Product> product;

    static ProductOrderLine fromJson(const JsonValue &json);
};
