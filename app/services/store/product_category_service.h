#pragma once
// The shop's product categories.

#include "app/models/api_response.h"
#include "app/models/product_category.h"

#include <QCoroTask>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

QCoro::Task<ApiResponse<QList<ProductCategory>>> getCategories();
/// For the stored company.
QCoro::Task<ApiResponse<ProductCategory>> addProductCategory(QString name, QString description);
