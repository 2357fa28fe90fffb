#pragma once
// A vehicle of the directory.

#include "app/models/json_read.h"

struct Vehicle
{
    std::optional<qint64> id;
    std::optional<QString> plateNumber;
    std::optional<QString> brand;
    std::optional<QString> type;
    /** The server's active flag as a number (1 is active), not a boolean. */
    std::optional<qint64> isActive;

    static Vehicle fromJson(const JsonValue &json);
};
