#pragma once
// A truck driver of the directory.

#include "app/models/json_read.h"

struct Driver
{
    std::optional<qint64> id;
    std::optional<QString> name;
    std::optional<QString> phone;
    std::optional<QString> numeroPermis;
    /** The server's active flag as a number (1 is active), not a boolean. */
    std::optional<qint64> isActive;

    static Driver fromJson(const JsonValue &json);
};
