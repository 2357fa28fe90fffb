#pragma once
// A category of shop products.

#include "app/models/json_read.h"

struct ProductCategory
{
    std::optional<qint64> id;
    std::optional<QString> name;
    std::optional<QString> description;

    static ProductCategory fromJson(const JsonValue &json);
    /** "id", "name", "description", none written as null. */
    Json toJson() const;
};
