#pragma once
// The shipments, as the shipment list and the dashboard show them: the application-wide list holder and the per-record
// holder taken out of it.

#include "app/models/shipment.h"
#include "app/providers/list_holder.h"
#include "app/services/bases/answer_reading.h"

#include <nlohmann/json.hpp>

#include <memory>

/** Created on first use, which starts its first load; getAllShipments loads again. Either sets loading at once
    (the list held until then is dropped), then the list or the failure's text; the most recently started
    load decides. Reset (loading, loaded again on next use) by a sign-out. */
class ShipmentNotifier : public state::LoadingHolder<QList<Shipment>>
{
public:
    explicit ShipmentNotifier(state::Scope &scope);

    /** Also forgets the records kept for the next load to take again (see ListMemo). */
    void reset() override;

    /** Never throws; completes once the new state is set (or dropped for a newer load). */
    QCoro::Task<> getAllShipments() { return load(); }

    /** Sends the new shipment (`payload`, the recap's JSON object). Once the server accepted it, the shipment
        cart is emptied, so that the same load cannot be saved twice, and a reload of the list is started
        without waiting for it. Returns the server's answer; never throws. */
    QCoro::Task<ApiResponse<Shipment>> addShipment(nlohmann::ordered_json payload);
    /** Posts the quantity check on arrival (addShipmentLine of the client). Once the server accepted it,
        starts the reload of the shipments and, when that has ended, the one of the transactions (the check
        makes the transaction); returns the answer at once, without waiting for them. Never throws. */
    QCoro::Task<ApiResponse<>> addShipmentLine(qint64 shipmentId, nlohmann::ordered_json payload);
    /** Deletes one line of a shipment. Once the server accepted it, reloads the shipments and then the
        transactions, and returns the answer when both have ended. Never throws. */
    QCoro::Task<ApiResponse<>> deleteShipmentLine(qint64 shipmentId, qint64 lineId);
    /** Sends the corrected shipment (`payload`, the edit sheet's JSON object). Once the server accepted it, starts
        a reload of the list without waiting for it; the transactions are left as they are. Never throws. */
    QCoro::Task<ApiResponse<>> updateShipment(qint64 shipmentId, nlohmann::ordered_json payload);
    /** Adds article and parcel lines to a recorded shipment. Once the server accepted them, reloads the list,
        then empties the shipment cart (its lines are now on the shipment), and returns the answer when that is
        done. Never throws. */
    QCoro::Task<ApiResponse<>> addNewShipmentLine(qint64 shipmentId, nlohmann::ordered_json payload);
    /** Posts the estimated price of a parcel. Once the server accepted it, starts the reload of the shipments and,
        when that has ended, the one of the transactions (the price changes the shipment's amount); returns the
        answer at once. Never throws. */
    QCoro::Task<ApiResponse<>> estimateShipmentLineParcel(qint64 shipmentId, nlohmann::ordered_json payload);

private:
    ShipmentNotifier(state::Scope &scope, std::shared_ptr<api::ListMemoSlot<Shipment>> memo);

    state::Scope &_scope;
    writes::Running _running;
    /// The last list read, for the next load; its loads' own (its thread alone).
    std::shared_ptr<api::ListMemoSlot<Shipment>> _memo;
};

inline ShipmentNotifier &shipmentProvider(state::Scope &scope = state::Scope::current())
{
    return scope.get<ShipmentNotifier>();
}

/** One Shipment out of shipmentProvider, in that list's state: loading while it loads, its error after a failed load,
    then the first record with the member's id, or none when the loaded list has no such id. Recomputed on
    every change of the list. */
class SingleShipmentNotifier : public RecordHolder<Shipment>
{
public:
    SingleShipmentNotifier(state::Scope &scope, qint64 id);
};

inline SingleShipmentNotifier &singleShipmentProvider(qint64 id, state::Scope &scope = state::Scope::current())
{
    return scope.member<SingleShipmentNotifier>(id);
}
