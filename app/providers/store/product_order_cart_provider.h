#pragma once
// The purchase-order cart: the product lines of a shop purchase order, kept until the order is saved.

#include "app/models/product.h"
#include "app/providers/providers.h"

#include <QList>

#include <optional>

/** One product line of the order; an immutable value, copyWith gives a changed copy. */
struct ProductOrderCartLine
{
    Product product;
    qint64 qtyOrdered = 0;
    /** Purchase price of one unit, in the order's currency. */
    double purchasePriceForeign = 0;
    double transportPrice = 0;
    /** Planned sale price of one unit, in FCFA. */
    double salePrice = 0;

    /** The values to change; a field left none keeps the line's value. */
    struct Changes
    {
        std::optional<double> purchasePriceForeign = std::nullopt;
        std::optional<qint64> qtyOrdered = std::nullopt;
        std::optional<double> salePrice = std::nullopt;
        std::optional<double> transportPrice = std::nullopt;
    };
    /** The same product with the given values: `line.copyWith({.salePrice = 2500})`. */
    ProductOrderCartLine copyWith(const Changes &changes) const;
};

/**
 * A list of lines, at most one per product id (two missing ids count as the same product), in the order
 * the products were first added. Every change sets a new list; an operation given a position outside the
 * list changes nothing and tells no watcher. No value is checked: the screens decide what they accept.
 * Emptied by clear() and by a sign-out.
 */
class ProductOrderCartNotifier : public state::StateHolder<QList<ProductOrderCartLine>>
{
public:
    /** The cart's line of that product's id, or none. */
    std::optional<ProductOrderCartLine> lineFor(const Product &product) const;

    /** Puts a line of exactly these values in the place of the product's line (the product object
        included), or appends it. */
    void addOrUpdate(const Product &product, qint64 qtyOrdered, double purchasePriceForeign, double transportPrice,
        double salePrice);
    void updateQty(qsizetype index, qint64 qtyOrdered);
    void updatePurchasePrice(qsizetype index, double purchasePriceForeign);
    void updateTransportPrice(qsizetype index, double transportPrice);
    void updateSalePrice(qsizetype index, double salePrice);
    void removeAt(qsizetype index);
    /** Sets a new empty list, and tells the watchers even when the cart was empty. */
    void clear();

private:
    void replaceAt(qsizetype index, const ProductOrderCartLine::Changes &changes);
};

inline ProductOrderCartNotifier &productOrderCartProvider(state::Scope &scope = state::Scope::current())
{
    return scope.get<ProductOrderCartNotifier>();
}
