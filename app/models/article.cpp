/*
 * Builds an Article from one JSON record. The validate calls read four more members whose values
 * the record does not keep.
 */
#include "app/models/article.h"

Article Article::fromJson(const JsonValue &json)
{
    const JsonRecordReader in(json);
    Article article;
    article.id = in.integer("id");
    article.name = in.text("name");
    article.defaultPrice = in.decimalFromText("default_price");
    in.validateText("ean_code");
    in.validateText("category");
    in.validateText("unit");
    in.validateFlag("is_active");
    return article;
}
