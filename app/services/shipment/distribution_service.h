#pragma once
// The distributions of shipments among customers.

#include "app/models/api_response.h"
#include "app/models/distribution.h"
#include "app/services/bases/answer_reading.h"

#include <QCoroTask>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

QCoro::Task<ApiResponse<QList<Distribution>>> getDistributions();
/// A fault gives its own description, not the connection text.
QCoro::Task<ApiResponse<Distribution>> addDistribution(nlohmann::ordered_json payload);
/// A fault gives its own description, not the connection text.
QCoro::Task<ApiResponse<Distribution>> syncDistributionLines(qint64 distributionId, nlohmann::ordered_json payload);
/// The distribution sheet of a distribution as the server makes it: the answer as it came (its status and the
/// file's bytes), or the fault that stopped the request. The export screen reads the status itself.
QCoro::Task<api::Exchange> downloadDistributionSheet(qint64 distributionId);
