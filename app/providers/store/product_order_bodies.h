#pragma once
// The request bodies of the purchase-order writes, built from what the screens read out of their fields.

#include "app/models/json_read.h"
#include "app/providers/store/product_order_cart_provider.h"

#include <QDate>
#include <QList>
#include <QString>

/** A new purchase order as the recap holds it: the rate as read (0 when it does not read), the notes as typed. */
struct NewProductOrder
{
    QDate orderDate;
    QString currency;
    double exchangeRate = 0;
    QString notes;
    QList<ProductOrderCartLine> lines;
};

/** {"order_date" ("yyyy-MM-dd"), "currency", "exchange_rate", "notes" (trimmed, null when empty), "lines"}: one
    {"product_id", "qty_ordered", "purchase_price_foreign", "transport_price", "sale_price"} per cart line. */
Json productOrderBody(const NewProductOrder &order);

/** One order line's quantity counted on receipt. */
struct ReceivedQuantity
{
    qint64 lineId = 0;
    qint64 qtyReceived = 0;
};

/** The lines of a check on receipt: one {"id", "qty_received"} per order line, in order. */
QList<Json> receptionLines(const QList<ReceivedQuantity> &quantities);
