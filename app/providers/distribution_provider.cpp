#include "app/providers/distribution_provider.h"

#include "app/services/shipment/distribution_service.h"

DistributionNotifier::DistributionNotifier(state::Scope &)
    : LoadingHolder([] { return state::mapped(getDistributions(), &listState<Distribution>); })
{ }

SingleDistributionNotifier::SingleDistributionNotifier(state::Scope &scope, qint64 id)
    : DerivedHolder(
        scope.get<DistributionNotifier>(), [id](const ListState<Distribution> &list) { return firstWithId(list, id); })
{ }
