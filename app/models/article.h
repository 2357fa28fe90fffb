#pragma once
// A transport catalogue article: what shipment lines and distribution lines carry.

#include "app/models/json_read.h"

struct Article
{
    std::optional<qint64> id;
    std::optional<QString> name;
    /** Indicative unit price in FCFA; the starting unit price of new shipment and distribution lines. */
    double defaultPrice = 0;

    static Article fromJson(const JsonValue &json);
};
