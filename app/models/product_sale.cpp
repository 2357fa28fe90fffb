/*
 * Builds a ProductSale with its items and transaction from one JSON object.
 */
#include "app/models/product_sale.h"

#include "app/models/customer.h"

ProductSale ProductSale::fromJson(const JsonValue &json)
{
    const JsonRecordReader in(json);
    ProductSale sale;
    sale.id = in.integer("id");
    sale.saleDate = in.text("sale_date");
    sale.items = in.list<ProductSaleItem>("items");
    sale.transaction = in.object<Transaction>("transaction");
    // These values are dropped, yet a wrong type in one still fails the sale.
    in.validateText("status");
    in.validateText("notes");
    in.validateObject<Customer>("customer");
    return sale;
}
