/*
 * Describes each article request by method, path, header set and, for the writes, a JSON body,
 * then leaves the exchange to the shared api helpers, naming the key "articles" for the list and
 * "article" for a single record.
 */
#include "app/services/article_service.h"

#include "app/services/bases/api_call.h"

using namespace Qt::StringLiterals;

QCoro::Task<ApiResponse<QList<Article>>> getArticles()
{
    return api::fetchList<Article>({api::Method::Get, api::path(u"/articles"_s), api::HeaderSet::Token}, "articles");
}

QCoro::Task<ApiResponse<Article>> addArticle(QString name, double defaultPrice)
{
    return api::sendForRecord<Article>(
        {api::Method::Post, api::path(u"/articles"_s), api::HeaderSet::Json,
            api::jsonObject({{"name", api::jsonText(name)}, {"default_price", defaultPrice}})},
        api::Families::record, "article");
}

QCoro::Task<ApiResponse<Article>> updateArticle(qint64 articleId, QString name, double defaultPrice)
{
    // The id travels in the path, not in the body; both fields are sent each time, so a caller
    // changing one must pass the other's present value too.
    return api::sendForRecord<Article>(
        {api::Method::Put, api::path(u"/articles/"_s, articleId), api::HeaderSet::Json,
            api::jsonObject({{"name", api::jsonText(name)}, {"default_price", defaultPrice}})},
        api::Families::record, "article");
}
