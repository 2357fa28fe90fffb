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
    qint64 qty = 0;
    /** Price of one unit, in FCFA. */
    double unitPrice = 0;
    /** Line total as the server computes it, in FCFA. */
    double total = 0;

    static DistributionLine fromJson(const Json &json);
};
