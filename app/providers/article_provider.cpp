/*
 * Loads the article list through the client and ties a reload of it to each accepted write.
 */
#include "app/providers/article_provider.h"

#include "app/services/article_service.h"

ArticleNotifier::ArticleNotifier(state::Scope &)
    : LoadingHolder([] { return state::mapped(getArticles(), &listState<Article>); })
{ }

QCoro::Task<ApiResponse<Article>> ArticleNotifier::addArticle(QString name, double defaultPrice)
{
    // The leading :: reaches the client's function; without it the name would find this method.
    return afterSuccess(::addArticle(std::move(name), defaultPrice), {reloads::of(*this)});
}

QCoro::Task<ApiResponse<Article>> ArticleNotifier::updateArticle(qint64 articleId, QString name, double defaultPrice)
{
    return afterSuccess(::updateArticle(articleId, std::move(name), defaultPrice), {reloads::of(*this)});
}
