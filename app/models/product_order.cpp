/*
 * Builds a ProductOrder with its lines and transaction from one JSON object.
 */
#include "app/models/product_order.h"

ProductOrder ProductOrder::fromJson(const JsonValue &json)
{
    const JsonRecordReader in(json);
    ProductOrder order;
    order.id = in.integer("id");
    order.orderDate = in.text("order_date");
    order.receivedDate = in.text("received_date");
    order.currency = in.text("currency");
    // Parsing always fills this optional, with 0 when the key is absent; lines likewise gets an
    // empty list.
    order.exchangeRate = in.decimalFromText("exchange_rate");
    order.status = in.text("status");
    order.notes = in.text("notes");
    order.lines = in.list<ProductOrderLine>("lines");
    order.transaction = in.object<Transaction>("transaction");
    return order;
}
