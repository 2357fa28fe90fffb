#include "app/providers/shipment_provider.h"

#include "app/providers/shipment_cart_provider.h"
#include "app/providers/transaction_provider.h"
#include "app/services/shipment/shipment_line_service.h"
#include "app/services/shipment/shipment_service.h"

#include <QThreadPool>

using namespace Qt::StringLiterals;

namespace {

/** Empties the cart once its shipment is saved: a plain step among the reloads that follow the save. */
reloads::Reload emptyCart(state::HolderBase &owner, state::Scope &scope)
{
    return [guard = QPointer<state::HolderBase>(&owner), &scope]() -> QCoro::Task<> {
        if (guard)
            shipmentCartProvider(scope).clear();
        return reloads::detail::nothing();
    };
}

} // namespace

ShipmentNotifier::ShipmentNotifier(state::Scope &scope)
    : ShipmentNotifier(scope, std::make_shared<api::ListMemoSlot<Shipment>>())
{ }

ShipmentNotifier::ShipmentNotifier(state::Scope &scope, std::shared_ptr<api::ListMemoSlot<Shipment>> memo)
    : LoadingHolder([memo] { return state::mapped(getShipmentsWithMemo(memo), &listState<Shipment>); })
    , _scope(scope)
    , _memo(std::move(memo))
{ }

void ShipmentNotifier::reset()
{
    // The kept list is let go of on a worker, like a replaced one: it may be the last copy.
    if (std::shared_ptr<const ListMemo<Shipment>> kept = std::move(_memo->last))
        QThreadPool::globalInstance()->start([kept = std::move(kept)]() mutable { kept.reset(); });
    LoadingHolder::reset();
}

QCoro::Task<ApiResponse<Shipment>> ShipmentNotifier::addShipment(nlohmann::ordered_json payload)
{
    // The cart is the one thing saved: a second save of it while the first runs is refused.
    return _running.once<Shipment>(u"shipmentCart"_s, [this, payload = std::move(payload)]() mutable {
        return afterSuccess(::addShipment(std::move(payload)), {emptyCart(*this, _scope), reloads::of(*this)});
    });
}

QCoro::Task<ApiResponse<>> ShipmentNotifier::addShipmentLine(qint64 shipmentId, nlohmann::ordered_json payload)
{
    // One check per shipment: the shipment stays "arrival" until the answer, so a new sheet would check it again.
    return _running.once<std::monostate>(u"check %1"_s.arg(shipmentId), [this, shipmentId, payload = std::move(payload)]() mutable {
        return afterSuccessChained(::addShipmentLine(shipmentId, std::move(payload)),
            {reloads::of(*this), reloads::later<TransactionNotifier>(*this, _scope)});
    });
}

QCoro::Task<ApiResponse<>> ShipmentNotifier::deleteShipmentLine(qint64 shipmentId, qint64 lineId)
{
    return afterSuccessReloaded(::deleteShipmentLine(shipmentId, lineId),
        {reloads::of(*this), reloads::later<TransactionNotifier>(*this, _scope)});
}

QCoro::Task<ApiResponse<>> ShipmentNotifier::updateShipment(qint64 shipmentId, nlohmann::ordered_json payload)
{
    return afterSuccess(::updateShipment(shipmentId, std::move(payload)), {reloads::of(*this)});
}

QCoro::Task<ApiResponse<>> ShipmentNotifier::addNewShipmentLine(qint64 shipmentId, nlohmann::ordered_json payload)
{
    return _running.once<std::monostate>(u"shipmentCart"_s, [this, shipmentId, payload = std::move(payload)]() mutable {
        return afterSuccessReloaded(
            ::addNewShipmentLine(shipmentId, std::move(payload)), {reloads::of(*this), emptyCart(*this, _scope)});
    });
}

QCoro::Task<ApiResponse<>> ShipmentNotifier::estimateShipmentLineParcel(
    qint64 shipmentId, nlohmann::ordered_json payload)
{
    return afterSuccessChained(::estimateShipmentLineParcel(shipmentId, std::move(payload)),
        {reloads::of(*this), reloads::later<TransactionNotifier>(*this, _scope)});
}

SingleShipmentNotifier::SingleShipmentNotifier(state::Scope &scope, qint64 id)
    : RecordHolder(scope.get<ShipmentNotifier>(), id)
{ }
