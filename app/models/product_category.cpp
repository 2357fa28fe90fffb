/*
 * Converts a ProductCategory from and to JSON, using the same three keys both ways.
 */
#include "app/models/product_category.h"

#include "app/models/json_body.h"

ProductCategory ProductCategory::fromJson(const JsonValue &json)
{
    const JsonRecordReader in(json);
    ProductCategory category;
    category.id = in.integer("id");
    category.name = in.text("name");
    category.description = in.text("description");
    return category;
}

Json ProductCategory::toJson() const
{
    Json json = Json::object();
    // An empty field still gets its key, and fromJson reads the null back as none.
    json["id"] = jsonValue(id);
    json["name"] = jsonValue(name);
    json["description"] = jsonValue(description);
    return json;
}
