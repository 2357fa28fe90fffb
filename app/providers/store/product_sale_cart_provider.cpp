/*
 * Holds the sale's lines and the tiles' counts as one state: a change copies both, edits the copy
 * and sets it whole, so that watchers get lines and counts together. addProduct makes the lines,
 * and the other operations find them by product id. A line's totalPrice is stored, so whatever
 * changes its quantity or unit price has to work it out again.
 */
#include "app/providers/store/product_sale_cart_provider.h"

#include <algorithm>

namespace {

// The pointer leads into the list passed in and is good only until lines are added to or removed
// from it; it is null when no line has the id.
ProductSaleCartLine *lineIn(QList<ProductSaleCartLine> &lines, qint64 productId)
{
    const auto found = std::find_if(
        lines.begin(), lines.end(), [productId](const ProductSaleCartLine &line) { return line.id == productId; });
    return found == lines.end() ? nullptr : &*found;
}

// Changes the quantity and the stored total as one step: 3 at a unit price of 1500 gives 4500.
void setLineQuantity(ProductSaleCartLine &line, qint64 quantity)
{
    line.quantity = quantity;
    line.totalPrice = double(quantity) * line.unitPrice;
}

} // namespace

std::optional<ProductSaleCartLine> ProductSaleCartNotifier::lineFor(qint64 productId) const
{
    for (const ProductSaleCartLine &line : state().lines)
        if (line.id == productId)
            return line;
    return std::nullopt;
}

void ProductSaleCartNotifier::addProduct(const Product &product)
{
    if (!product.id)
        return;
    const qint64 id = *product.id;
    ProductSaleCartState cart = state();
    const auto count = cart.counts.find(id);
    cart.counts[id] = (count == cart.counts.end() ? 0 : count->second) + 1;
    // A further tap keeps the line's own unit price, even one set by setUnitPrice, and not the
    // product's default: 2 at 1200 become 3 at 1200, 3600 in total.
    if (ProductSaleCartLine *line = lineIn(cart.lines, id))
        setLineQuantity(*line, line->quantity + 1);
    else
        cart.lines << ProductSaleCartLine {
            id, product.name.value_or(QString()), 1, product.defaultSalePrice, product.defaultSalePrice};
    setState(std::move(cart));
}

void ProductSaleCartNotifier::removeOne(qint64 productId)
{
    ProductSaleCartState cart = state();
    ProductSaleCartLine *line = lineIn(cart.lines, productId);
    if (!line)
        return;
    if (line->quantity > 1) {
        setLineQuantity(*line, line->quantity - 1);
        // Taken from the line, not counted down by itself, so a count that was taken away comes
        // back right: a line of 3 without a count ends as 2 and 2.
        cart.counts[productId] = line->quantity;
    } else {
        // From here on `line` no longer points at this product's line, so the id comes from
        // productId.
        cart.lines.removeIf([productId](const ProductSaleCartLine &each) { return each.id == productId; });
        cart.counts.erase(productId);
    }
    setState(std::move(cart));
}

void ProductSaleCartNotifier::setQuantity(qint64 productId, qint64 quantity)
{
    ProductSaleCartState cart = state();
    if (quantity > 0)
        cart.counts[productId] = quantity;
    else
        cart.counts.erase(productId);
    // Only a quantity above 0 reaches the line, so total() and saleItems() go on with the last one
    // that read.
    if (ProductSaleCartLine *line = lineIn(cart.lines, productId); line && quantity > 0)
        setLineQuantity(*line, quantity);
    setState(std::move(cart));
}

void ProductSaleCartNotifier::setUnitPrice(qint64 productId, double unitPrice)
{
    ProductSaleCartState cart = state();
    ProductSaleCartLine *line = lineIn(cart.lines, productId);
    if (!line)
        return;
    line->unitPrice = unitPrice;
    line->totalPrice = double(line->quantity) * unitPrice;
    setState(std::move(cart));
}

void ProductSaleCartNotifier::clear()
{
    setState({});
}

double ProductSaleCartNotifier::total() const
{
    double total = 0;
    // Worked out from quantity and unit price, not from the stored totals: 2 × 1500 and 1 × 800
    // give 3800, and an empty cart gives 0.
    for (const ProductSaleCartLine &line : state().lines)
        total += double(line.quantity) * line.unitPrice;
    return total;
}

QList<nlohmann::ordered_json> ProductSaleCartNotifier::saleItems() const
{
    QList<nlohmann::ordered_json> items;
    for (const ProductSaleCartLine &line : state().lines)
        items << nlohmann::ordered_json {
            {"product_id", line.id}, {"qty", line.quantity}, {"unit_sale_price", line.unitPrice}};
    return items;
}
