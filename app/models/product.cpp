/*
 * Builds a Product from one JSON object, with its category as a nested record.
 */
#include "app/models/product.h"

Product Product::fromJson(const JsonValue &json)
{
    const JsonRecordReader in(json);
    Product product;
    product.id = in.integer("id");
    product.name = in.text("name");
    product.description = in.text("description");
    // An unreadable price or stock becomes 0, while a wrong type under id, name or unit ends the
    // parse.
    product.defaultTransportPrice = in.decimalFromText("default_transport_price");
    product.defaultPurchasePrice = in.decimalFromText("default_purchase_price");
    product.defaultSalePrice = in.decimalFromText("default_sale_price");
    product.qtyStock = in.integerFromText("qty_stock");
    product.category = in.object<ProductCategory>("category");
    in.validateText("unit");
    return product;
}
