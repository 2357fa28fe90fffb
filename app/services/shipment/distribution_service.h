#pragma once
// The distributions of shipments among customers.

#include "app/models/api_response.h"
#include "app/models/distribution.h"

#include <QCoroTask>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

QCoro::Task<ApiResponse<QList<Distribution>>> getDistributions();
/// A fault gives its own description, not the connection text.
QCoro::Task<ApiResponse<Distribution>> addDistribution(nlohmann::ordered_json payload);
/// A fault gives its own description, not the connection text.
QCoro::Task<ApiResponse<Distribution>> syncDistributionLines(qint64 distributionId, nlohmann::ordered_json payload);
