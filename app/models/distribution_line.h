#pragma once
// One customer's quantity of one article in a distribution.

#include "app/models/article.h"
#include "app/models/customer.h"

struct DistributionLine
{
    /** Server line id; the resync of a distribution sends it back. */
    std::optional<qint64> id;
    std::optional<qint64> customerId;
    Nested<Article> article;
    Nested<Customer> customer;
    /** Quantity given; a decimal, since the editor sends fractions (2.5). */
    double qty = 0;
    /** Price of one unit, in FCFA. */
    double unitPrice = 0;
    /** Line total as the server computes it, in FCFA. */
    double total = 0;

    static DistributionLine fromJson(const JsonValue &json);
};

/** One customer's quantity of one article in a distribution being edited, before it is sent; an
    immutable value, copyWith gives a changed copy. */
struct DistributionLineDraft
{
    /** Id of the line on the server; 0 for a line the server does not have yet. */
    qint64 id = 0;
    qint64 customerId = 0;
    Article article;
    double quantity = 0;
    /** Price of one unit, in FCFA. */
    double unitPrice = 0;

    /** The values to change; a field left none keeps the line's value. */
    struct Changes
    {
        std::optional<qint64> id = std::nullopt;
        std::optional<double> quantity = std::nullopt;
        std::optional<double> unitPrice = std::nullopt;
    };
    /** The same customer and article with the given values: `line.copyWith({.quantity = 4})`. */
    DistributionLineDraft copyWith(const Changes &changes) const;
};
