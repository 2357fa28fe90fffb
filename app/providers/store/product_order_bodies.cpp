/*
 * Turns the order and receipt values into JSON without checking them: a rate or quantity of 0 goes
 * out as it stands.
 */
#include "app/providers/store/product_order_bodies.h"

#include "app/models/json_body.h"

using namespace Qt::StringLiterals;

Json productOrderBody(const NewProductOrder &order)
{
    // Made an array at once, so that an order without lines sends [] where a default Json would
    // send null.
    Json items = Json::array();
    for (const ProductOrderCartLine &line : order.lines)
        items.push_back({{"product_id", jsonValue(line.product.id)}, {"qty_ordered", line.qtyOrdered},
            {"purchase_price_foreign", line.purchasePriceForeign}, {"transport_price", line.transportPrice},
            {"sale_price", line.salePrice}});
    // Trimmed before the test for empty, so that notes of blanks alone are sent as null.
    const QString trimmedNotes = order.notes.trimmed();
    // An invalid date does not fail here: it is written as an empty string.
    return {{"order_date", order.orderDate.toString(u"yyyy-MM-dd"_s).toStdString()},
        {"currency", order.currency.toStdString()}, {"exchange_rate", order.exchangeRate},
        {"notes", trimmedNotes.isEmpty() ? Json(nullptr) : Json(trimmedNotes.toStdString())}, {"lines", items}};
}

QList<Json> receptionLines(const QList<ReceivedQuantity> &quantities)
{
    QList<Json> lines;
    for (const ReceivedQuantity &quantity : quantities)
        lines.append(Json {{"id", quantity.lineId}, {"qty_received", quantity.qtyReceived}});
    return lines;
}
