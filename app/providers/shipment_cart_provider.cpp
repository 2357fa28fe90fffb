/*
 * Changes the cart by copy and replace: each edit alters a copy of the current list and hands it
 * to setState, so watchers receive a finished list. Adding finds its line by article id, while the
 * other edits take a position.
 */
#include "app/providers/shipment_cart_provider.h"

#include <algorithm>

namespace {

qsizetype positionOf(const QList<ShipmentCartLine> &lines, const Article &article)
{
    const auto found = std::find_if(lines.cbegin(), lines.cend(),
        [&article](const ShipmentCartLine &line) { return line.article.id == article.id; });
    return found == lines.cend() ? -1 : qsizetype(found - lines.cbegin());
}

} // namespace

std::optional<ShipmentCartLine> ShipmentCartNotifier::lineFor(const Article &article) const
{
    const qsizetype index = positionOf(state(), article);
    return index < 0 ? std::nullopt : std::optional(state().at(index));
}

void ShipmentCartNotifier::addOrUpdate(
    const Article &article, qint64 qtyDeparture, double unitPrice, std::optional<qint64> qtyArrival)
{
    QList<ShipmentCartLine> lines = state();
    const qsizetype index = positionOf(lines, article);
    // Quantities are replaced, not summed: adding an article with 10 and then with 4 leaves one
    // line of 4.
    if (index < 0)
        lines.append(ShipmentCartLine {article, qtyDeparture, qtyArrival.value_or(0), unitPrice});
    else
        lines[index] = lines.at(index).copyWith(
            {.qtyArrival = qtyArrival, .qtyDeparture = qtyDeparture, .unitPrice = unitPrice});
    setState(std::move(lines));
}

void ShipmentCartNotifier::updatePrice(qsizetype index, double unitPrice)
{
    replaceAt(index, {.unitPrice = unitPrice});
}

void ShipmentCartNotifier::updateQty(qsizetype index, qint64 qtyDeparture)
{
    replaceAt(index, {.qtyDeparture = qtyDeparture});
}

void ShipmentCartNotifier::removeAt(qsizetype index)
{
    if (index < 0 || index >= state().size())
        return;
    QList<ShipmentCartLine> lines = state();
    // Later lines move down by one, so positions read before a removal no longer fit.
    lines.removeAt(index);
    setState(std::move(lines));
}

void ShipmentCartNotifier::clear()
{
    setState({});
}

double transportTotal(const QList<ShipmentCartLine> &lines)
{
    double total = 0;
    // Arrival quantities play no part: 3 at 10.5 and 2 at 4 give 31.5 + 8 = 39.5, and an empty
    // list gives 0.
    for (const ShipmentCartLine &line : lines)
        total += double(line.qtyDeparture) * line.unitPrice;
    return total;
}

void ShipmentCartNotifier::replaceAt(qsizetype index, const ShipmentCartLine::Changes &changes)
{
    // Checked before at(), which requires a valid index.
    if (index < 0 || index >= state().size())
        return;
    QList<ShipmentCartLine> lines = state();
    lines[index] = lines.at(index).copyWith(changes);
    setState(std::move(lines));
}
