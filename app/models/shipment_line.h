#pragma once
// One line of a shipment: a catalogue article ("article") or a customer's parcel ("parcel").

#include "app/models/article.h"

struct ShipmentLine
{
    std::optional<qint64> id;
    /** "article" or "parcel". */
    std::optional<QString> type;
    /** Description of a parcel. */
    std::optional<QString> description;
    Nested<Article> article;
    qint64 qtyDeparture = 0;
    /** 0 until the quantity check on arrival. */
    qint64 qtyArrival = 0;
    /** Received minus loaded, as the server computes it. */
    qint64 difference = 0;
    /** Transport price of one unit, in FCFA. */
    double unitPrice = 0;

    /** The line's customer is read only to validate it: a parcel line has no customer of its own. */
    static ShipmentLine fromJson(const JsonValue &json);
};
