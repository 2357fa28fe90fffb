#pragma once
// One article line of the shipment cart: what a new shipment (or lines added to one) will carry.

#include "app/models/article.h"

#include <optional>

/** An immutable value; copyWith gives a changed copy. */
struct ShipmentCartLine
{
    Article article;
    qint64 qtyDeparture = 0;
    /** Quantity received; 0 on a line of a new shipment. */
    qint64 qtyArrival = 0;
    /** Transport price of one unit, in FCFA. */
    double unitPrice = 0;

    /** The values to change; a field left none keeps the line's value. */
    struct Changes
    {
        std::optional<qint64> qtyArrival = std::nullopt;
        std::optional<qint64> qtyDeparture = std::nullopt;
        std::optional<double> unitPrice = std::nullopt;
    };
    /** The same article with the given values: `line.copyWith({.unitPrice = 1500})`. */
    ShipmentCartLine copyWith(const Changes &changes) const;
};
