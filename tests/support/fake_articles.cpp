// The catalogue articles: list, create, update and delete, answered as the back end does, with the
// record under "article" and a "message".

#include "support/fake_backend.h"
#include "support/fake_resources.h"

using namespace Qt::StringLiterals;

void addArticleRoutes(FakeBackend &backend)
{
    using Method = FakeBackend::Method;
    using Ids = FakeBackend::Ids;
    const QString articles = u"articles"_s;
    FakeStore &store = backend.store();
    store.seed(articles, u":/fake/articles.json"_s);

    // The list is answered from kept bytes, so the routes below must change articles through the
    // store, whose changes decide when a view is made again.
    backend.keptList(u"/articles"_s, {articles, "articles", {}, {}});
    backend.route(Method::Post, u"/articles"_s, [&store, articles](const FakeRequest &request, const Ids &) {
        // A JSON exception thrown while reading the body leaves this handler, and
        // FakeBackend::answer turns it into a 400.
        return FakeResponse::json({{"message", "Article ajouté"}, {"article", store.create(articles, request.json())}});
    });
    backend.route(Method::Put, u"/articles/{id}"_s, [&store, articles](const FakeRequest &request, const Ids &ids) {
        // ids[0] exists because the pattern has one "{id}", and a path without a valid number
        // never gets here.
        const auto article = store.update(articles, ids[0], request.json());
        if (!article)
            return FakeResponse::notFound();
        return FakeResponse::json({{"message", "Article modifié"}, {"article", *article}});
    });
    backend.route(Method::Delete, u"/articles/{id}"_s, [&store, articles](const FakeRequest &, const Ids &ids) {
        // The removal is tried first, so the success message goes out only when the store reports
        // that it removed the record.
        if (!store.remove(articles, ids[0]))
            return FakeResponse::notFound();
        return FakeResponse::json({{"message", "Article supprimé"}});
    });
}
