#pragma once
// The personnel of the signed-in company.

#include "app/models/api_response.h"
#include "app/models/employee.h"

#include <QCoroTask>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

/// The employees of the stored company (company 0 before any sign-in).
QCoro::Task<ApiResponse<QList<Employee>>> getEmployees();
QCoro::Task<ApiResponse<Employee>> addEmployee(
    QString name, QString phone, QString address, QString position, double salaryRate);
/// Sends no address, and the JSON headers without "Accept".
QCoro::Task<ApiResponse<Employee>> updateEmployee(
    qint64 employeeId, QString name, QString phone, QString position, double salaryRate);
