/*
 * Converts a user from and to JSON under shared keys, so that text written by toJson can be read
 * again by fromJson.
 */
#include "app/models/user.h"

#include "app/models/json_body.h"

User User::fromJson(const JsonValue &json)
{
    const JsonRecordReader in(json);
    User user;
    user.id = in.integer("id");
    user.name = in.text("name");
    user.username = in.textOr("username", u"");
    user.firstName = in.text("first_name");
    user.email = in.text("email");
    user.phone = in.text("phone");
    user.role = in.text("role");
    user.roleLabel = in.text("role_label");
    // A record without a label, such as one written by toJson, falls back to the role key.
    if (!user.roleLabel)
        user.roleLabel = user.role;
    user.isActive = in.flagOr("is_active", true);
    user.fcmtoken = in.text("fcmtoken");
    user.company = in.object<Company>("company");
    // Called only for its check: the value is not kept.
    in.validateInteger("company_id");
    return user;
}

Json User::toJson() const
{
    Json json = Json::object();
    json["id"] = jsonValue(id);
    json["username"] = jsonValue(username);
    json["email"] = jsonValue(email);
    json["phone"] = jsonValue(phone);
    json["name"] = jsonValue(name);
    json["role"] = jsonValue(role);
    json["fcmtoken"] = jsonValue(fcmtoken);
    // Without a company the key is still written, as an explicit null.
    json["company"] = company ? company->toJson() : Json(nullptr);
    return json;
}
