#include "app/providers/article_provider.h"

#include "app/services/article_service.h"

ArticleNotifier::ArticleNotifier(state::Scope &)
    : LoadingHolder([] { return state::mapped(getArticles(), &listState<Article>); })
{ }
