/*
 * Declares the driver list read and the driver creation, both answered through a task to await.
 */
#pragma once
// The truck drivers.

#include "app/models/api_response.h"
#include "app/models/driver.h"

#include <QCoroTask>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

QCoro::Task<ApiResponse<QList<Driver>>> getDrivers();
QCoro::Task<ApiResponse<Driver>> addDriver(QString name);
