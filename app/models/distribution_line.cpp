/*
 * Reads a distribution line from JSON, and makes changed copies of the draft line used while
 * editing. The members passed to the validate calls are not kept.
 */
#include "app/models/distribution_line.h"

DistributionLine DistributionLine::fromJson(const JsonValue &json)
{
    const JsonRecordReader in(json);
    DistributionLine line;
    line.id = in.integer("id");
    line.customerId = in.integer("customer_id");
    line.article = in.object<Article>("article");
    line.customer = in.object<Customer>("customer");
    line.qty = in.decimalFromText("qty");
    line.unitPrice = in.decimalFromText("unit_price");
    line.total = in.decimalFromText("total");
    in.validateInteger("article_id");
    in.validateFlag("is_paid");
    in.validateText("status");
    return line;
}

DistributionLineDraft DistributionLineDraft::copyWith(const Changes &changes) const
{
    DistributionLineDraft line = *this;
    // Only a change left none keeps the old value; zero counts as a change, so copyWith({.quantity
    // = 0}) sets the quantity to 0.
    line.id = changes.id.value_or(id);
    line.quantity = changes.quantity.value_or(quantity);
    line.unitPrice = changes.unitPrice.value_or(unitPrice);
    return line;
}
