/*
 * Reads a company from JSON and writes it back under the same keys. Since toJson leaves out the
 * legal name, a company read again from its own output has none.
 */
#include "app/models/company.h"

#include "app/models/json_body.h"

Company Company::fromJson(const JsonValue &json)
{
    const JsonRecordReader in(json);
    Company company;
    company.id = in.integer("id");
    company.name = in.text("name");
    company.legalName = in.text("legal_name");
    // The fallback handed to the reader matches the field's default.
    company.isActivated = in.flagOr("is_activated", true);
    company.phone = in.text("phone");
    company.email = in.text("email");
    company.address = in.text("address");
    return company;
}

Json Company::toJson() const
{
    Json json = Json::object();
    json["id"] = jsonValue(id);
    json["name"] = jsonValue(name);
    json["phone"] = jsonValue(phone);
    json["email"] = jsonValue(email);
    json["address"] = jsonValue(address);
    json["is_activated"] = isActivated;
    return json;
}
