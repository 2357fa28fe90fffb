/*
 * Turns a fixed list of shipment lines into the texts, numbers and flags that the card delegate
 * reads by role. Nothing here changes the lines after construction, so new data needs a new model.
 */
#include "app/views/shipment/shipment_line_model.h"

#include "app/views/kit/money_formatters.h"

using namespace Qt::StringLiterals;

namespace {

// An article line without a name gets the fixed text even when it has a description; other types
// show their description or nothing.
QString lineTitle(const ShipmentLine &line)
{
    if (line.type == u"article"_s)
        return line.article && line.article->name ? *line.article->name : u"Article inconnu"_s;
    return line.description.value_or(QString());
}

} // namespace

ShipmentLineModel::ShipmentLineModel(QList<ShipmentLine> lines, bool editable, QObject *parent)
    : QAbstractListModel(parent), _lines(std::move(lines)), _editable(editable)
{ }

QVariant ShipmentLineModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ShipmentLine &line = _lines[index.row()];
    const qint64 difference = line.qtyArrival - line.qtyDeparture;
    switch (role) {
    case Qt::DisplayRole:
        return lineTitle(line);
    case PriceTextRole:
        return line.unitPrice > 0 ? u"PU : "_s + wholeFrancText(line.unitPrice) : QString();
    case DepartureRole:
        return line.qtyDeparture;
    case ArrivalRole:
        return line.qtyArrival;
    case EditableRole:
        return _editable;
    case EstimateRole:
        return line.unitPrice == 0 && line.type == u"parcel"_s;
    case DifferenceTextRole:
        // 10 loaded and 8 arrived give "-2", 12 arrived give "+2"; the plus is added by hand
        // because QString::number writes just the minus.
        return difference == 0
            ? QString()
            : u"Différence : "_s + (difference >= 1 ? u"+"_s : QString()) + QString::number(difference);
    default:
        return {};
    }
}
