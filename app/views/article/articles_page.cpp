#include "app/views/article/articles_page.h"

#include "app/providers/article_provider.h"
#include "app/views/constants/kit.h"
#include "platform/ui/icon.h"
#include "platform/ui/list_view.h"
#include "platform/ui/pull_to_refresh.h"
#include "platform/ui/search_field.h"

#include <QAbstractListModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

/** The articles the search lets through, in the list holder's order. */
class ArticleListModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    void setArticles(QList<Article> articles)
    {
        beginResetModel();
        _articles = std::move(articles);
        endResetModel();
    }
    const Article &articleAt(int row) const { return _articles[row]; }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(_articles.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
            return {};
        if (role == Qt::DisplayRole)
            return _articles[index.row()].name.value_or(QStringLiteral("—"));
        return {};
    }

private:
    QList<Article> _articles;
};

/** A tile: the grey circle with the shopping bag, the name under it, centred on at most two lines; circle and name
    stand together in the middle of the tile, and the hover washes only the rounded card around them. */
class ArticleTile : public ui::ItemDelegate
{
public:
    explicit ArticleTile(QObject *parent) : ItemDelegate(parent) { setHighlightRadius(ui::radius::compactCard); }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // A wide window makes wide tiles: the card keeps the width the circle and two lines of name need.
        QStyleOptionViewItem card = option;
        const int width = std::min(option.rect.width(), cardWidth);
        const int height = std::min(option.rect.height(), cardHeight(option));
        card.rect
            = QRect(option.rect.center().x() - width / 2 + 1, option.rect.center().y() - height / 2 + 1, width, height);
        ItemDelegate::paint(painter, card, index);
    }

protected:
    void paintItem(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRect box = option.rect;
        const QRectF circle(box.center().x() - circleSize / 2.0, box.top() + padding, circleSize, circleSize);
        painter->setPen(Qt::NoPen);
        painter->setBrush(ui::color::fieldFill);
        painter->drawEllipse(circle);
        ui::drawIcon(*painter, circle.adjusted(18, 18, -18, -18), QStringLiteral("shopping_bag"), ui::color::grey);

        painter->setPen(ui::color::ink);
        painter->setFont(nameFont());
        const QFontMetrics metrics(painter->font());
        const int width = box.width() - 12;
        const QString name = index.data().toString();
        // Two lines at most: the first as it wraps, the rest cut with an ellipsis.
        QTextLayout layout(name, painter->font());
        layout.beginLayout();
        QTextLine first = layout.createLine();
        QString lines = name;
        if (first.isValid()) {
            first.setLineWidth(width);
            const int cut = first.textLength();
            if (cut < name.size())
                lines = name.left(cut).trimmed() + QLatin1Char('\n')
                    + metrics.elidedText(name.mid(cut).trimmed(), Qt::ElideRight, width);
        }
        layout.endLayout();
        painter->drawText(QRect(box.left() + 6, int(circle.bottom()) + gap, width, metrics.height() * 2 + 2),
            Qt::AlignHCenter | Qt::AlignTop, lines);
        painter->restore();
    }

private:
    static constexpr int circleSize = 64;
    static constexpr int padding = 12;
    static constexpr int gap = 8;
    static constexpr int cardWidth = 176;

    static QFont nameFont() { return ui::font(13, QFont::DemiBold); }
    static int cardHeight(const QStyleOptionViewItem &)
    {
        return padding + circleSize + gap + QFontMetrics(nameFont()).height() * 2 + 2 + padding;
    }
};

} // namespace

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
    connect(_searchController, &ui::SearchField::queryChanged, this, [this](const QString &query) {
        _query = query;
        build();
    });
    return searchRow;
}

QLayout *ArticlesPage::buildGrid()
{
    auto *grid = new ui::GridView(3, this);
    grid->setObjectName(QStringLiteral("articleGrid"));
    grid->setTileAspect(1 / 0.78);
    grid->setSpacing(12, 18);
    grid->setBottomSpace(100);
    grid->setModel(new ArticleListModel(grid));
    grid->setItemDelegate(new ArticleTile(grid));
    connect(grid, &QListView::clicked, this, [this, grid](const QModelIndex &index) {
        _openArticleSheet(static_cast<ArticleListModel *>(grid->model())->articleAt(index.row()));
    });
    _grid = grid;
    auto *pull = new ui::PullToRefresh(grid);
    pull->setOnRefresh([] { return articleProvider().getAllArticles(); });
    _body = new ui::AsyncValueView(this);
    _body->setObjectName(QStringLiteral("articleBody"));
    _body->setDataWidget(pull);
    _body->setEmptyIcon(QStringLiteral("people"));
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
    const ArticleNotifier::State &value = articleProvider().state();
    QList<Article> shown;
    if (const QList<Article> *articles = value.valueOrNull())
        for (const Article &article : *articles)
            if (_query.isEmpty() || article.name.value_or(QString()).toLower().contains(_query))
                shown << article;
    static_cast<ArticleListModel *>(_grid->model())->setArticles(shown);
    _body->setEmptyText(_query.isEmpty() ? QStringLiteral("Aucun article enregistré") : ui::noResultsText(_query));
    _body->showValue(value, [&shown](const QList<Article> &) { return shown.isEmpty(); });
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
    if (!id) {
        ApiResponse<Article> unknown;
        unknown.errorMessage = QStringLiteral("Cet article est introuvable sur le serveur");
        co_return unknown;
    }
    co_return co_await articleProvider().updateArticle(
        *id, texts.value(0), AddArticleSheet::readPrice(texts.value(1)).value_or(0));
}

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
    return {QuickField(QStringLiteral("articleNameField"), QStringLiteral("Nom de l'article"),
                required(QStringLiteral("Le nom est requis")), QuickField::Keyboard::Capitals),
        QuickField(QStringLiteral("articlePriceField"), QStringLiteral("prix par defaut"), price,
            QuickField::Keyboard::Number)};
}

} // namespace

AddArticleSheet::AddArticleSheet(std::optional<Article> article, QWidget *parent)
    : QuickAddSheet(QStringLiteral("addArticleSheet"),
        article ? QStringLiteral("Modifier l'article") : QStringLiteral("Nouvel article"), articleFields(),
        articleSave(article), article ? AfterSave::Close : AfterSave::StayOpen, QStringLiteral("Article enregistré"),
        article ? QStringLiteral("Mettre à jour") : QStringLiteral("Enregistrer"), parent)
{
    findChild<QLabel *>(QStringLiteral("sheetHeading"))->setAlignment(Qt::AlignHCenter);
    if (article) {
        fields().value(0)->setText(article->name.value_or(QString()));
        fields().value(1)->setText(formatPrice(article->defaultPrice));
    }
}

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
