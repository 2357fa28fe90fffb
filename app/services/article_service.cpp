#include "app/services/article_service.h"

#include "app/services/bases/api_call.h"

using namespace Qt::StringLiterals;

QCoro::Task<ApiResponse<QList<Article>>> getArticles()
{
    return fetchList<Article>({Method::Get, path(u"/articles"_s), HeaderSet::Token}, "articles");
}

QCoro::Task<ApiResponse<Article>> addArticle(QString name, double defaultPrice)
{
    return sendForRecord<Article>({Method::Post, path(u"/articles"_s), HeaderSet::Json,
                                      jsonObject({{"name", jsonText(name)}, {"default_price", defaultPrice}})},
        Families::record, "article");
}

QCoro::Task<ApiResponse<Article>> updateArticle(qint64 articleId, QString name, double defaultPrice)
{
    return sendForRecord<Article>({Method::Put, path(u"/articles/"_s, articleId), HeaderSet::Json,
                                      jsonObject({{"name", jsonText(name)}, {"default_price", defaultPrice}})},
        Families::record, "article");
}
