/*
 * Reads the distributions, creates one, syncs the lines of one and downloads its sheet. Both
 * writes move the caller's finished JSON payload into the request body without looking into it,
 * and read the resulting record under "distribution". The download goes through api::exchange
 * instead, so no ApiResponse is made from its answer.
 */
#include "app/services/shipment/distribution_service.h"

#include "app/services/bases/api_call.h"

using namespace Qt::StringLiterals;

QCoro::Task<ApiResponse<QList<Distribution>>> getDistributions()
{
    return api::fetchList<Distribution>(
        {api::Method::Get, api::path(u"/distributions"_s), api::HeaderSet::Token}, "distributions");
}

QCoro::Task<ApiResponse<Distribution>> addDistribution(nlohmann::ordered_json payload)
{
    return api::sendForRecord<Distribution>({api::Method::Post, api::path(u"/distributions"_s),
                                                api::HeaderSet::FullJson, api::JsonBody {std::move(payload)}},
        api::Families::distribution, "distribution");
}

QCoro::Task<ApiResponse<Distribution>> syncDistributionLines(qint64 distributionId, nlohmann::ordered_json payload)
{
    // The id stands between the two path parts: distribution 7 gives
    // "/distributions/7/sync-lines".
    return api::sendForRecord<Distribution>(
        {api::Method::Post, api::path(u"/distributions/"_s, distributionId, u"/sync-lines"_s), api::HeaderSet::FullJson,
            api::JsonBody {std::move(payload)}},
        api::Families::distribution, "distribution");
}

QCoro::Task<api::Exchange> downloadDistributionSheet(qint64 distributionId)
{
    return api::exchange(
        {api::Method::Get, api::path(u"/export/repartition/"_s, distributionId), api::HeaderSet::Spreadsheet});
}
