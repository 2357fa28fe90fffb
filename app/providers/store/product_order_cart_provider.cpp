/*
 * Keeps the purchase-order cart by copying the held list, changing the copy and handing it to
 * setState, so that the held list is not edited in place. Products are looked up by id through
 * positionOf, while single values are edited by position through replaceAt, which merges the
 * change with copyWith. A position is good only until a line before it is removed.
 */
#include "app/providers/store/product_order_cart_provider.h"

#include <algorithm>

namespace {

// Gives the position of the first line with the product's id, or -1, which callers must test
// before they index.
qsizetype positionOf(const QList<ProductOrderCartLine> &lines, const Product &product)
{
    const auto found = std::find_if(lines.cbegin(), lines.cend(),
        [&product](const ProductOrderCartLine &line) { return line.product.id == product.id; });
    return found == lines.cend() ? -1 : qsizetype(found - lines.cbegin());
}

} // namespace

ProductOrderCartLine ProductOrderCartLine::copyWith(const Changes &changes) const
{
    ProductOrderCartLine line = *this;
    // value_or looks at whether a value was given, not at the number: a given 0 replaces the old
    // price, and only an absent one keeps it.
    line.purchasePriceForeign = changes.purchasePriceForeign.value_or(purchasePriceForeign);
    line.qtyOrdered = changes.qtyOrdered.value_or(qtyOrdered);
    line.salePrice = changes.salePrice.value_or(salePrice);
    line.transportPrice = changes.transportPrice.value_or(transportPrice);
    return line;
}

std::optional<ProductOrderCartLine> ProductOrderCartNotifier::lineFor(const Product &product) const
{
    const qsizetype index = positionOf(state(), product);
    return index < 0 ? std::nullopt : std::optional(state().at(index));
}

void ProductOrderCartNotifier::addOrUpdate(
    const Product &product, qint64 qtyOrdered, double purchasePriceForeign, double transportPrice, double salePrice)
{
    QList<ProductOrderCartLine> lines = state();
    const qsizetype index = positionOf(lines, product);
    ProductOrderCartLine line {product, qtyOrdered, purchasePriceForeign, transportPrice, salePrice};
    // A replaced line keeps its position: adding A, B and then A again leaves the order A, B.
    if (index < 0)
        lines.append(std::move(line));
    else
        lines[index] = std::move(line);
    setState(std::move(lines));
}

void ProductOrderCartNotifier::updateQty(qsizetype index, qint64 qtyOrdered)
{
    // The members not named here stay none, so the line keeps its three prices.
    replaceAt(index, {.qtyOrdered = qtyOrdered});
}

void ProductOrderCartNotifier::updatePurchasePrice(qsizetype index, double purchasePriceForeign)
{
    replaceAt(index, {.purchasePriceForeign = purchasePriceForeign});
}

void ProductOrderCartNotifier::updateTransportPrice(qsizetype index, double transportPrice)
{
    replaceAt(index, {.transportPrice = transportPrice});
}

void ProductOrderCartNotifier::updateSalePrice(qsizetype index, double salePrice)
{
    replaceAt(index, {.salePrice = salePrice});
}

void ProductOrderCartNotifier::removeAt(qsizetype index)
{
    if (index < 0 || index >= state().size())
        return;
    // Later lines move up by one: with 1 removed out of three, the line that was at 2 is now at 1.
    QList<ProductOrderCartLine> lines = state();
    lines.removeAt(index);
    setState(std::move(lines));
}

void ProductOrderCartNotifier::clear()
{
    setState({});
}

void ProductOrderCartNotifier::replaceAt(qsizetype index, const ProductOrderCartLine::Changes &changes)
{
    // QList's at() and [] need a position inside the list, so this test must stay ahead of them.
    if (index < 0 || index >= state().size())
        return;
    QList<ProductOrderCartLine> lines = state();
    lines[index] = lines.at(index).copyWith(changes);
    setState(std::move(lines));
}
