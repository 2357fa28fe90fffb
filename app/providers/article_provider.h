#pragma once
// The catalogue of transport articles: the application-wide list holder.

#include "app/models/article.h"
#include "app/providers/list_holder.h"

/** Created on first use, which starts its first load; getAllArticles loads again. Either sets loading at once
    (the list held until then is dropped), then the list or the failure's text; the most recently started
    load decides. Reset (loading, loaded again on next use) by a sign-out. */
class ArticleNotifier : public state::LoadingHolder<QList<Article>>
{
public:
    explicit ArticleNotifier(state::Scope &scope);

    /** Never throws; completes once the new state is set (or dropped for a newer load). */
    QCoro::Task<> getAllArticles() { return load(); }

    /** Send the new article (addArticle of the client), or the article's new name and price (updateArticle);
        once the server accepted it, start a reload of the list without waiting for it. Return the server's
        answer; never throw. */
    QCoro::Task<ApiResponse<Article>> addArticle(QString name, double defaultPrice);
    QCoro::Task<ApiResponse<Article>> updateArticle(qint64 articleId, QString name, double defaultPrice);
};

inline ArticleNotifier &articleProvider(state::Scope &scope = state::Scope::current())
{
    return scope.get<ArticleNotifier>();
}
