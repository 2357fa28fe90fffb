#include "app/providers/shipment_provider.h"

#include "app/services/shipment/shipment_service.h"

ShipmentNotifier::ShipmentNotifier(state::Scope &)
    : LoadingHolder([] { return state::mapped(getShipments(), &listState<Shipment>); })
{ }

SingleShipmentNotifier::SingleShipmentNotifier(state::Scope &scope, qint64 id)
    : DerivedHolder(
        scope.get<ShipmentNotifier>(), [id](const ListState<Shipment> &list) { return firstWithId(list, id); })
{ }
