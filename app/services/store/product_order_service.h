#pragma once
// The shop's purchase orders and their check on receipt.

#include "app/models/api_response.h"
#include "app/models/product_order.h"

#include <QCoroTask>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

QCoro::Task<ApiResponse<QList<ProductOrder>>> getProductOrders();
/// `payload` is the order's JSON object, built by the purchase-order recap.
QCoro::Task<ApiResponse<ProductOrder>> addProductOrder(nlohmann::ordered_json payload);
/// `lines` holds one object per order line ("id", "qty_received"). A fault gives its own description.
QCoro::Task<ApiResponse<>> controlProductOrder(
    qint64 orderId, QString receivedDate, QList<nlohmann::ordered_json> lines);
