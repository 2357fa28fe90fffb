#pragma once
// The shipments, as the shipment list and the dashboard show them: the application-wide list holder and the per-record
// holder taken out of it.

#include "app/models/shipment.h"
#include "app/providers/list_holder.h"

/** Created on first use, which starts its first load; getAllShipments loads again. Either sets loading at once
    (the list held until then is dropped), then the list or the failure's text; the most recently started
    load decides. Reset (loading, loaded again on next use) by a sign-out. */
class ShipmentNotifier : public state::LoadingHolder<QList<Shipment>>
{
public:
    explicit ShipmentNotifier(state::Scope &scope);

    /** Never throws; completes once the new state is set (or dropped for a newer load). */
    QCoro::Task<> getAllShipments() { return load(); }
};

inline ShipmentNotifier &shipmentProvider(state::Scope &scope = state::Scope::current())
{
    return scope.get<ShipmentNotifier>();
}

/** One Shipment out of shipmentProvider, always in data: the first record with the member's id, or the empty record
    while the list loads, after a failed load and when no record has that id. Recomputed on every change
    of the list. */
class SingleShipmentNotifier : public state::DerivedHolder<Shipment>
{
public:
    SingleShipmentNotifier(state::Scope &scope, qint64 id);
};

inline SingleShipmentNotifier &singleShipmentProvider(qint64 id, state::Scope &scope = state::Scope::current())
{
    return scope.member<SingleShipmentNotifier>(id);
}
