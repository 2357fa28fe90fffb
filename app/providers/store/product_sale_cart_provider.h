#pragma once
// The sale cart: the product lines of a new shop sale and the count shown on each product's tile, kept until the
// sale is saved.

#include "app/models/product.h"
#include "app/providers/providers.h"

#include <QList>

#include <map>
#include <optional>

#include <nlohmann/json.hpp>

/** One line of the sale: one product, its quantity and unit price, and their product. */
struct ProductSaleCartLine
{
    qint64 id = 0;
    QString name;
    qint64 quantity = 1;
    double unitPrice = 0;
    double totalPrice = 0;
};

/** The lines, at most one per product id, in the order the products were first tapped; and per product id the
    count its tile shows. The count follows the line's quantity, except that a quantity that did not read takes
    the count away while the line keeps its last quantity. */
struct ProductSaleCartState
{
    using Counts = std::map<std::optional<qint64>, qint64>;

    QList<ProductSaleCartLine> lines;
    Counts counts;
};

/**
 * Every change sets a new state; an operation on a product without a line changes no line. No quantity or price is
 * checked here: the sale screen reads its boxes and hands over what reads. Emptied by clear() and by a sign-out.
 */
class ProductSaleCartNotifier : public state::StateHolder<ProductSaleCartState>
{
public:
    /** The product's line, or none. */
    std::optional<ProductSaleCartLine> lineFor(qint64 productId) const;

    /** One more unit of the product: a new line at its default sale price, or one more on its line. A product
        without an id changes nothing. */
    void addProduct(const Product &product);
    /** One unit less: the line's quantity goes down by one, and the line goes away from 1. */
    void removeOne(qint64 productId);
    /** The quantity typed for the product's line; 0 or below (a box that did not read) takes the tile's count away
        and leaves the line as it was. */
    void setQuantity(qint64 productId, qint64 quantity);
    void setUnitPrice(qint64 productId, double unitPrice);
    /** Sets a new empty cart, and tells the watchers even when it was empty. */
    void clear();

    /** Sum of quantity × unit price over the lines. */
    double total() const;
    /** The sale's "items": one {"product_id", "qty", "unit_sale_price"} per line, in line order; the price a
        decimal (1500.0). */
    QList<nlohmann::ordered_json> saleItems() const;
};

inline ProductSaleCartNotifier &productSaleCartProvider(state::Scope &scope = state::Scope::current())
{
    return scope.get<ProductSaleCartNotifier>();
}
