#pragma once
// The shop's products.

#include "app/models/api_response.h"
#include "app/models/product.h"

#include <QCoroTask>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

/// The products of the stored company (company 0 before any sign-in).
QCoro::Task<ApiResponse<QList<Product>>> getProducts();
/// A multipart form of texts; the answer is read as UTF-8 whatever its content type says.
QCoro::Task<ApiResponse<Product>> creatProduct(qint64 categoryId, QString name, QString description, qint64 qtyStock,
    double transportPrice, double purchasePrice, double salePrice);
