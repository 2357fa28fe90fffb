#pragma once
// The painting of a shipment line on the shipment's detail page.

#include <functional>

class QObject;
class QStyledItemDelegate;

/** A shipment line of a ShipmentLineModel as a white card: title, unit price, remove icon, the two quantities, the
    estimate action of an unpriced parcel and, in amber, the difference between the quantities. A press on the
    remove icon or on the estimate action hands the row to onRemove or onEstimate. */
QStyledItemDelegate *newShipmentLineCardDelegate(
    QObject *parent, std::function<void(int)> onRemove, std::function<void(int)> onEstimate);
