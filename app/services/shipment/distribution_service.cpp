#include "app/services/shipment/distribution_service.h"

#include "app/services/bases/api_call.h"

using namespace Qt::StringLiterals;

QCoro::Task<ApiResponse<QList<Distribution>>> getDistributions()
{
    return fetchList<Distribution>({Method::Get, path(u"/distributions"_s), HeaderSet::Token}, "distributions");
}

QCoro::Task<ApiResponse<Distribution>> addDistribution(nlohmann::ordered_json payload)
{
    return sendForRecord<Distribution>(
        {Method::Post, path(u"/distributions"_s), HeaderSet::FullJson, JsonBody {std::move(payload)}},
        Families::distribution, "distribution");
}

QCoro::Task<ApiResponse<Distribution>> syncDistributionLines(qint64 distributionId, nlohmann::ordered_json payload)
{
    return sendForRecord<Distribution>({Method::Post, path(u"/distributions/"_s, distributionId, u"/sync-lines"_s),
                                           HeaderSet::FullJson, JsonBody {std::move(payload)}},
        Families::distribution, "distribution");
}

QCoro::Task<Exchange> downloadDistributionSheet(qint64 distributionId)
{
    return exchange({Method::Get, path(u"/export/repartition/"_s, distributionId), HeaderSet::Spreadsheet});
}
