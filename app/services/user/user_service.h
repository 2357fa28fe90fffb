#pragma once
// The signed-in user's details and the password change.

#include "app/models/api_response.h"
#include "app/models/user.h"

#include <QCoroTask>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

QCoro::Task<ApiResponse<User>> getUserDetails();

QCoro::Task<ApiResponse<>> changePassword(QString currentPassword, QString newPassword, QString confirmation);
