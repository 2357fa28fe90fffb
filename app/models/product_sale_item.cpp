/*
 * Builds a ProductSaleItem from one JSON object; total is read as sent, not computed from qty.
 */
#include "app/models/product_sale_item.h"

ProductSaleItem ProductSaleItem::fromJson(const JsonValue &json)
{
    const JsonRecordReader in(json);
    ProductSaleItem item;
    item.id = in.integer("id");
    item.qty = in.integerFromText("qty");
    item.total = in.decimalFromText("total");
    item.product = in.object<Product>("product");
    return item;
}
