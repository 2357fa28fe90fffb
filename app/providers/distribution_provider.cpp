#include "app/providers/distribution_provider.h"

#include "app/providers/distribution_draft_provider.h"
#include "app/providers/shipment_provider.h"
#include "app/providers/transaction_provider.h"
#include "app/services/shipment/distribution_service.h"

using namespace Qt::StringLiterals;

namespace {

/** Empties the draft once its distribution is saved: a plain step among the reloads that follow the save. */
reloads::Reload emptyDraft(state::HolderBase &owner, state::Scope &scope)
{
    return [guard = QPointer<state::HolderBase>(&owner), &scope]() -> QCoro::Task<> {
        if (guard)
            distributionDraftProvider(scope).clear();
        return reloads::detail::nothing();
    };
}

} // namespace

DistributionNotifier::DistributionNotifier(state::Scope &scope)
    : LoadingHolder([] { return state::mapped(getDistributions(), &listState<Distribution>); }), _scope(scope)
{ }

QCoro::Task<ApiResponse<Distribution>> DistributionNotifier::addDistribution(nlohmann::ordered_json payload)
{
    // The draft is the one thing saved, by a creation or a sync: a second save of it while one runs is refused.
    return _running.once<Distribution>(u"draft"_s, [this, payload = std::move(payload)]() mutable {
        return afterSuccess(::addDistribution(std::move(payload)),
            {reloads::of(*this), reloads::later<ShipmentNotifier>(*this, _scope),
                reloads::later<TransactionNotifier>(*this, _scope), emptyDraft(*this, _scope)});
    });
}

QCoro::Task<ApiResponse<Distribution>> DistributionNotifier::syncDistributionLines(
    qint64 distributionId, nlohmann::ordered_json payload)
{
    return _running.once<Distribution>(u"draft"_s, [this, distributionId, payload = std::move(payload)]() mutable {
        return afterSuccess(::syncDistributionLines(distributionId, std::move(payload)),
            {reloads::of(*this), reloads::later<ShipmentNotifier>(*this, _scope),
                reloads::later<TransactionNotifier>(*this, _scope), emptyDraft(*this, _scope)});
    });
}

SingleDistributionNotifier::SingleDistributionNotifier(state::Scope &scope, qint64 id)
    : RecordHolder(scope.get<DistributionNotifier>(), id)
{ }
