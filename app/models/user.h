#pragma once
// The signed-in user: what sign-in returns, and what the sign-in store keeps under "user" as the
// text of its toJson, read back at start-up.

#include "app/models/company.h"

struct User
{
    std::optional<qint64> id;
    std::optional<QString> name;
    QString username;
    std::optional<QString> firstName;
    std::optional<QString> email;
    std::optional<QString> phone;
    std::optional<QString> role;
    /** The role as shown; the role key itself when the server sends no label. */
    std::optional<QString> roleLabel;
    bool isActive = true;
    /** Push-notification token of the account, kept only to be written back. */
    std::optional<QString> fcmtoken;
    Nested<Company> company;

    static User fromJson(const JsonValue &json);
    /**
     * "id", "username", "email", "phone", "name", "role", "fcmtoken", "company"; leaves out the first
     * name, the role label and the active flag, so a user read back from the store has none of them.
     */
    Json toJson() const;
};
