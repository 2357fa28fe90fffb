#pragma once
// The lines of a shipment as its detail page shows them: one row per line, painted as a card.

#include "app/models/shipment_line.h"

#include <QAbstractListModel>
#include <QList>

/** What a row gives besides its title (Qt::DisplayRole). */
enum ShipmentLineRole {
    PriceTextRole = Qt::UserRole + 1,
    DepartureRole,
    ArrivalRole,
    EditableRole,
    EstimateRole,
    DifferenceTextRole,
};

/** The lines of the shown shipment, for the painted line cards. */
class ShipmentLineModel : public QAbstractListModel
{
public:
    ShipmentLineModel(QList<ShipmentLine> lines, bool editable, QObject *parent);

    const ShipmentLine &line(int row) const { return _lines[row]; }
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(_lines.size()); }
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<ShipmentLine> _lines;
    bool _editable;
};
