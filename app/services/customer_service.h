/*
 * Declares the customer list read and the customer creation, whose ApiResponse the caller gets by
 * awaiting the task.
 */
#pragma once
// The customers.

#include "app/models/api_response.h"
#include "app/models/customer.h"

#include <QCoroTask>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

QCoro::Task<ApiResponse<QList<Customer>>> getCustomers();
QCoro::Task<ApiResponse<Customer>> addCustomer(QString name, QString phone);
