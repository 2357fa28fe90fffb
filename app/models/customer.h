#pragma once
// A customer: who receives a distribution's goods, owes a transaction or buys in the shop.

#include "app/models/json_read.h"

struct Customer
{
    std::optional<qint64> id;
    std::optional<QString> name;
    std::optional<QString> phone;

    static Customer fromJson(const JsonValue &json);
};
