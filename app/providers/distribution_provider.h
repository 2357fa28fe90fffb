#pragma once
// The distributions of every shipment: the application-wide list holder and the per-record holder taken out of it.

#include "app/models/distribution.h"
#include "app/providers/list_holder.h"

#include <nlohmann/json.hpp>

/** Created on first use, which starts its first load; getAllDistributions loads again. Either sets loading at once
    (the list held until then is dropped), then the list or the failure's text; the most recently started
    load decides. Reset (loading, loaded again on next use) by a sign-out. */
class DistributionNotifier : public state::LoadingHolder<QList<Distribution>>
{
public:
    explicit DistributionNotifier(state::Scope &scope);

    /** Never throws; completes once the new state is set (or dropped for a newer load). */
    QCoro::Task<> getAllDistributions() { return load(); }

    /** Creates a distribution (addDistribution of the client) from the draft's body. Once the server accepted
        it, starts, in this order and awaiting none, the reloads of the distributions, the shipments and the
        transactions, then empties the distribution draft, so that the next distribution starts from nothing.
        Returns the server's answer; never throws. */
    QCoro::Task<ApiResponse<Distribution>> addDistribution(nlohmann::ordered_json payload);
    /** Replaces the lines of a saved distribution (syncDistributionLines of the client); the same reloads and
        the same emptying of the draft as addDistribution once the server accepted it. */
    QCoro::Task<ApiResponse<Distribution>> syncDistributionLines(qint64 distributionId, nlohmann::ordered_json payload);

private:
    state::Scope &_scope;
    writes::Running _running;
};

inline DistributionNotifier &distributionProvider(state::Scope &scope = state::Scope::current())
{
    return scope.get<DistributionNotifier>();
}

/** One Distribution out of distributionProvider, in that list's state: loading while it loads, its error after a failed
   load, then the first record with the member's id, or none when the loaded list has no such id. Recomputed on every
   change of the list. */
class SingleDistributionNotifier : public RecordHolder<Distribution>
{
public:
    SingleDistributionNotifier(state::Scope &scope, qint64 id);
};

inline SingleDistributionNotifier &singleDistributionProvider(qint64 id, state::Scope &scope = state::Scope::current())
{
    return scope.member<SingleDistributionNotifier>(id);
}
