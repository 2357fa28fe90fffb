#include "app/providers/distribution_provider.h"

#include "app/services/shipment/distribution_service.h"

DistributionNotifier::DistributionNotifier(state::Scope &)
    : LoadingHolder([] { return state::mapped(getDistributions(), &listState<Distribution>); })
{ }

SingleDistributionNotifier::SingleDistributionNotifier(state::Scope &scope, qint64 id)
    : RecordHolder(scope.get<DistributionNotifier>(), id)
{ }
