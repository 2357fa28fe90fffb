/*
 * Declares the vehicle list read and the vehicle creation, both answered through a task to await.
 */
#pragma once
// The vehicles.

#include "app/models/api_response.h"
#include "app/models/vehicle.h"

#include <QCoroTask>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

QCoro::Task<ApiResponse<QList<Vehicle>>> getVehicles();
QCoro::Task<ApiResponse<Vehicle>> addVehicle(QString plateNumber, QString brand);
