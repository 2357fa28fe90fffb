// The catalogue grid the articles directory and the new shipment share: its model, checked by Qt's model tester,
// gives each article's name and, for the shipment cart, the departure quantity of the article's line; an article
// without a line, or a grid without a cart, has none.

#include "app/views/kit/article_grid.h"
#include "support/ui_testing.h"

#include <QAbstractItemModelTester>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

Article article(std::optional<qint64> id, std::optional<QString> name)
{
    Article a;
    a.id = id;
    a.name = std::move(name);
    return a;
}

} // namespace

class TestArticleGrid : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { uitesting::failOnAnyWarning(); }

    void namesAndCartQuantities()
    {
        ArticleGridModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QList<Article> articles {
            article(1, u"Sac de riz"_s), article(2, std::nullopt), article(std::nullopt, u"Sans id"_s)};
        // The line of an article the search left out (3) lights up no other tile.
        model.setArticles(articles, {{1, 12}, {3, 4}});
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.index(0).data().toString(), u"Sac de riz"_s);
        QCOMPARE(model.index(1).data().toString(), u"—"_s);
        QCOMPARE(model.index(0).data(ArticleGridModel::CountRole).toLongLong(), 12);
        QVERIFY(!model.index(1).data(ArticleGridModel::CountRole).isValid());
        QVERIFY(!model.index(2).data(ArticleGridModel::CountRole).isValid());
        QCOMPARE(model.articleAt(2).name, u"Sans id"_s);

        // The directory's grid has no cart: no article carries a quantity.
        model.setArticles(articles);
        for (int row = 0; row < model.rowCount(); ++row)
            QVERIFY(!model.index(row).data(ArticleGridModel::CountRole).isValid());
        model.setArticles({});
        QCOMPARE(model.rowCount(), 0);
    }
};

QTEST_MAIN(TestArticleGrid)
#include "tst_article_grid.moc"
