/*
 * Shows the article catalogue as a searchable grid and provides the sheet that creates or edits an
 * article. A change in the article holder or in the query leads to the same build(), which hands
 * the kept query to the grid again. The sheet picks its save function when it is constructed,
 * according to whether it was given an article. Its fields, its prefilled texts and its save
 * functions share one order: name first, price second.
 */
#include "app/views/article/articles_page.h"

#include "app/providers/article_provider.h"
#include "app/views/kit/article_grid.h"
#include "app/views/kit/kit.h"
#include "platform/ui/list_view.h"
#include "platform/ui/search_field.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>

#include <cmath>

ArticlesPage::ArticlesPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("articlesPage"));
    ui::fillBackground(this, ui::color::white);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildTitleBar());
    column->addLayout(buildSearch());
    column->addLayout(buildGrid(), 1);

    // Needs _body and _grid, which buildGrid() has just set, because build() uses both. The direct
    // call after it fills the page at once, without depending on a later change in the holder.
    state::watch(articleProvider(), this, [this] { build(); });
    build();
}

QWidget *ArticlesPage::buildTitleBar()
{
    auto *refresh = new RoundIconButton(QStringLiteral("refresh"), [] { articleProvider().getAllArticles(); });
    refresh->setObjectName(QStringLiteral("refreshArticlesButton"));
    refresh->setToolTip(QStringLiteral("Actualiser"));
    auto *add = new RoundIconButton(QStringLiteral("add"), [this] { _openArticleSheet(); });
    add->setObjectName(QStringLiteral("addArticleButton"));
    add->setToolTip(QStringLiteral("Nouvel article"));
    return pageTitleBar(QStringLiteral("Articles"), {refresh, add}, {4, 8, 12, 8});
}

QLayout *ArticlesPage::buildSearch()
{
    _searchController = new ui::SearchField(QStringLiteral("Rechercher par nom"), this);
    _searchController->setObjectName(QStringLiteral("articleSearchField"));
    auto *searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(16, 0, 16, 12);
    searchRow->addWidget(_searchController);
    // The query is kept in a member so that a reload of the list, which also goes through build(),
    // does not lose the current search.
    connect(_searchController, &ui::SearchField::queryChanged, this, [this](const QString &query) {
        _query = query;
        build();
    });
    return searchRow;
}

QLayout *ArticlesPage::buildGrid()
{
    _grid = articleGrid(QStringLiteral("articleGrid"), ArticleTileLook::directory(), this);
    // The grid is created first because the body takes it as an argument. The tapped article is
    // copied into the sheet's optional, so the sheet does not depend on the list's own entry
    // staying alive.
    _body = articleGridBody(
        _grid, QStringLiteral("people"), [this](const Article &article) { _openArticleSheet(article); }, this);
    auto *bodyRow = new QHBoxLayout;
    bodyRow->setContentsMargins(16, 0, 16, 0);
    bodyRow->addWidget(_body);
    return bodyRow;
}

void ArticlesPage::_openArticleSheet(std::optional<Article> article)
{
    openAddArticleSheet(this, std::move(article));
}

void ArticlesPage::build()
{
    showArticleList(_body, _grid, _query, {});
}

namespace {

/** The sheet's writes: the holder sends them and reloads the list once the server accepted one, even when the
    sheet is gone. The price was checked by the field. */
QCoro::Task<ApiResponse<Article>> createArticle(QStringList texts)
{
    co_return co_await articleProvider().addArticle(
        texts.value(0), AddArticleSheet::readPrice(texts.value(1)).value_or(0));
}

QCoro::Task<ApiResponse<Article>> updateArticle(std::optional<qint64> id, QStringList texts)
{
    // Without an id there is no article to address, so nothing is sent. The refusal is returned as
    // an ApiResponse with an error text, the same form as any other failed save.
    if (!id) {
        ApiResponse<Article> unknown;
        unknown.errorMessage = QStringLiteral("Cet article est introuvable sur le serveur");
        co_return unknown;
    }
    co_return co_await articleProvider().updateArticle(
        *id, texts.value(0), AddArticleSheet::readPrice(texts.value(1)).value_or(0));
}

// Chooses between creating and updating. The lambda keeps only the id and is not a coroutine
// itself: it passes the id and the texts by value to updateArticle(), whose frame holds them
// across the wait.
QuickAddSheet::Save articleSave(const std::optional<Article> &article)
{
    if (!article)
        return QuickAddSheet::saving<Article>(createArticle);
    return QuickAddSheet::saving<Article>(
        [id = article->id](QStringList texts) { return updateArticle(id, std::move(texts)); });
}

QList<QuickField> articleFields()
{
    // A price that does not read is refused rather than sent as 0, which would overwrite the stored price.
    const TextFormField::Validator price = [](const QString &text) -> std::optional<QString> {
        if (!AddArticleSheet::readPrice(text))
            return QStringLiteral("Prix invalide");
        return std::nullopt;
    };
    // The order is a contract: the save functions read text 0 as the name and text 1 as the price,
    // and the sheet's constructor fills the fields by the same positions.
    return {QuickField(QStringLiteral("articleNameField"), QStringLiteral("Nom de l'article"),
                required(QStringLiteral("Le nom est requis")), QuickField::Keyboard::Capitals),
        QuickField(QStringLiteral("articlePriceField"), QStringLiteral("prix par defaut"), price,
            QuickField::Keyboard::Number)};
}

} // namespace

// The article is used several times here and again in the body, so it must not be moved from in
// the initializer list.
AddArticleSheet::AddArticleSheet(std::optional<Article> article, QWidget *parent)
    : QuickAddSheet(QStringLiteral("addArticleSheet"),
        article ? QStringLiteral("Modifier l'article") : QStringLiteral("Nouvel article"), articleFields(),
        articleSave(article), article ? AfterSave::Close : AfterSave::StayOpen, QStringLiteral("Article enregistré"),
        article ? QStringLiteral("Mettre à jour") : QStringLiteral("Enregistrer"), parent)
{
    // Relies on the base constructor having created a label with exactly this object name.
    findChild<QLabel *>(QStringLiteral("sheetHeading"))->setAlignment(Qt::AlignHCenter);
    if (article) {
        fields().value(0)->setText(article->name.value_or(QString()));
        fields().value(1)->setText(formatPrice(article->defaultPrice));
    }
}

// The result can be read back by readPrice(): 0 gives "", 1500.0 gives "1500" and 12.5 gives
// "12.5". The 1e15 limit keeps the cast to qint64 well within its range; larger whole numbers take
// the decimal path.
QString AddArticleSheet::formatPrice(double price)
{
    if (price == 0)
        return QString();
    if (price == std::trunc(price) && std::abs(price) < 1e15)
        return QString::number(qint64(price));
    // The shortest digits that read back as the price, with a dot and never an exponent.
    return QString::number(price, 'f', QLocale::FloatingPointShortest);
}

std::optional<double> AddArticleSheet::readPrice(const QString &text)
{
    QString typed = text.trimmed();
    if (typed.isEmpty())
        return 0.0;
    typed.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double price = typed.toDouble(&ok);
    if (!ok || !std::isfinite(price))
        return std::nullopt;
    return price;
}

void openAddArticleSheet(QWidget *origin, std::optional<Article> article)
{
    openQuickAddSheet(origin, new AddArticleSheet(std::move(article)));
}
