#pragma once
// The company a user belongs to: sent with the user, and kept in the sign-in store with it.

#include "app/models/json_read.h"

struct Company
{
    std::optional<qint64> id;
    std::optional<QString> name;
    std::optional<QString> legalName;
    bool isActivated = true;
    std::optional<QString> phone;
    std::optional<QString> email;
    std::optional<QString> address;

    static Company fromJson(const JsonValue &json);
    /** "id", "name", "phone", "email", "address", "is_activated"; the legal name is left out. */
    Json toJson() const;
};
