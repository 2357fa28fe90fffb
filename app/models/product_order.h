#pragma once
// A purchase order of the shop: products bought in a foreign currency at an exchange rate, checked
// on receipt.

#include "app/models/product_order_line.h"
#include "app/models/transaction.h"

/** Every field is none in the empty record (made without parsing) that per-record holders give. */
struct ProductOrder
{
    std::optional<qint64> id;
    std::optional<QString> orderDate;
    /** Set by the check on receipt. */
    std::optional<QString> receivedDate;
    /** Currency of the purchase prices; no default. */
    std::optional<QString> currency;
    /** FCFA for one unit of the currency. */
    std::optional<double> exchangeRate;
    /** "pending", "received", "checked" or "cancelled"; no default. */
    std::optional<QString> status;
    std::optional<QString> notes;
    std::optional<QList<ProductOrderLine>> lines;
    Nested<Transaction> transaction;

    static ProductOrder fromJson(const JsonValue &json);
};
