#pragma once
// The shipment cart: the article lines of a new shipment (or of lines added to one), kept until they
// are saved.

#include "app/models/shipment_cart_line.h"
#include "app/providers/providers.h"

#include <QList>

#include <optional>

/**
 * A list of lines, at most one per article id (two missing ids count as the same article), in the order
 * the articles were first added. Every change sets a new list; an operation given a position outside the
 * list changes nothing and tells no watcher. No value is checked: the screens decide what they accept.
 * Emptied by clear() and by a sign-out.
 */
class ShipmentCartNotifier : public state::StateHolder<QList<ShipmentCartLine>>
{
public:
    /** The cart's line of that article's id, or none. */
    std::optional<ShipmentCartLine> lineFor(const Article &article) const;

    /**
     * Appends a line for a new article (qtyArrival 0 when none is given), or sets the quantities and the
     * price of the article's line in place; that line keeps the Article it was made with, and its
     * qtyArrival when none is given.
     */
    void addOrUpdate(
        const Article &article, qint64 qtyDeparture, double unitPrice, std::optional<qint64> qtyArrival = std::nullopt);
    void updatePrice(qsizetype index, double unitPrice);
    void updateQty(qsizetype index, qint64 qtyDeparture);
    void removeAt(qsizetype index);
    /** Sets a new empty list, and tells the watchers even when the cart was empty. */
    void clear();

private:
    void replaceAt(qsizetype index, const ShipmentCartLine::Changes &changes);
};

/** The transport total of the lines: the sum of departure quantity × unit price. */
double transportTotal(const QList<ShipmentCartLine> &lines);

inline ShipmentCartNotifier &shipmentCartProvider(state::Scope &scope = state::Scope::current())
{
    return scope.get<ShipmentCartNotifier>();
}
