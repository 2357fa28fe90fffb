/*
 * Builds a ProductOrderLine from one JSON object, taking quantities and prices as sent without
 * computing or cross-checking them.
 */
#include "app/models/product_order_line.h"

ProductOrderLine ProductOrderLine::fromJson(const JsonValue &json)
{
    const JsonRecordReader in(json);
    ProductOrderLine line;
    line.id = in.integer("id");
    // 12, "12" and "12.00" all give 12; an absent or unreadable quantity gives 0.
    line.qtyOrdered = in.integerFromText("qty_ordered");
    line.qtyReceived = in.integerFromText("qty_received");
    line.qtyMissing = in.integerFromText("qty_missing");
    line.purchasePriceForeign = in.decimalFromText("purchase_price_foreign");
    line.purchasePriceFcfa = in.decimalFromText("purchase_price_fcfa");
    line.costPrice = in.decimalFromText("cost_price");
    line.salePrice = in.decimalFromText("sale_price");
    line.profitPerUnit = in.decimalFromText("profit_per_unit");
    line.product = in.object<Product>("product");
    return line;
}
