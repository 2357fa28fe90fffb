/*
 * Lists, adds and updates articles through coroutine tasks; a caller tells a failure by the
 * errorMessage of the awaited ApiResponse.
 */
#pragma once
// The catalogue of transport articles.

#include "app/models/api_response.h"
#include "app/models/article.h"

#include <QCoroTask>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

QCoro::Task<ApiResponse<QList<Article>>> getArticles();
QCoro::Task<ApiResponse<Article>> addArticle(QString name, double defaultPrice);
QCoro::Task<ApiResponse<Article>> updateArticle(qint64 articleId, QString name, double defaultPrice);
