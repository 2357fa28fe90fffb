#include "app/views/article/articles_page.h"

#include "app/providers/article_provider.h"
#include "app/views/constants/field_decoration.h"
#include "app/views/constants/quick_sheet.h"
#include "app/views/constants/snack_bars.h"
#include "app/views/constants/widgets/back_button_widget.h"
#include "app/views/constants/widgets/round_icon_button.h"
#include "platform/ui/async_value_view.h"
#include "platform/ui/bottom_sheet.h"
#include "platform/ui/button.h"
#include "platform/ui/icon.h"
#include "platform/ui/list_view.h"
#include "platform/ui/pull_to_refresh.h"
#include "platform/ui/search_field.h"
#include "platform/ui/theme.h"

#include <QAbstractListModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QTextLayout>
#include <QVBoxLayout>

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

/** A tile: the grey circle with the shopping bag, the name under it, centred on at most two lines. */
class ArticleTile : public ui::ItemDelegate
{
public:
    explicit ArticleTile(QObject *parent) : ItemDelegate(parent) { setHighlightRadius(14); }

protected:
    void paintItem(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRect box = option.rect;
        const QRectF circle(box.center().x() - 32, box.top() + 12, 64, 64);
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(0xEE, 0xEE, 0xEE));
        painter->drawEllipse(circle);
        ui::drawIcon(*painter, circle.adjusted(18, 18, -18, -18), QStringLiteral("shopping_bag"), ui::color::grey);

        painter->setPen(ui::color::ink);
        painter->setFont(ui::font(13, QFont::DemiBold));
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
        painter->drawText(QRect(box.left() + 6, int(circle.bottom()) + 8, width, metrics.height() * 2 + 2),
            Qt::AlignHCenter | Qt::AlignTop, lines);
        painter->restore();
    }
};

/** A page's top bar: the back arrow, the bold title, then the actions. */
QHBoxLayout *pageBar(QWidget *page, const QString &title)
{
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(4, 8, 12, 8);
    bar->setSpacing(8);
    bar->addWidget(new BackButtonWidget(page));
    auto *heading = new QLabel(title, page);
    heading->setObjectName(QStringLiteral("pageTitle"));
    heading->setFont(ui::font(20, QFont::Bold));
    heading->setStyleSheet(QStringLiteral("color: %1;").arg(ui::color::ink.name()));
    bar->addWidget(heading, 1);
    return bar;
}

} // namespace

ArticlesPage::ArticlesPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("articlesPage"));
    ui::fillBackground(this, ui::color::white);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QHBoxLayout *bar = pageBar(this, QStringLiteral("Articles"));
    auto *refresh = new RoundIconButton(
        QStringLiteral("refresh"), [] { articleProvider().getAllArticles(); }, this);
    refresh->setObjectName(QStringLiteral("refreshArticlesButton"));
    bar->addWidget(refresh);
    auto *add = new RoundIconButton(
        QStringLiteral("add"), [this] { _openArticleSheet(); }, this);
    add->setObjectName(QStringLiteral("addArticleButton"));
    bar->addWidget(add);
    column->addLayout(bar);

    _searchController = new ui::SearchField(QStringLiteral("Rechercher par nom"), this);
    _searchController->setObjectName(QStringLiteral("articleSearchField"));
    auto *searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(16, 0, 16, 12);
    searchRow->addWidget(_searchController);
    column->addLayout(searchRow);
    connect(_searchController, &ui::SearchField::queryChanged, this, [this](const QString &query) {
        _query = query;
        build();
    });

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
    column->addLayout(bodyRow, 1);

    state::watch(articleProvider(), this, [this] { build(); });
    build();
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

AddArticleSheet::AddArticleSheet(std::optional<Article> article, QWidget *parent)
    : QWidget(parent), _article(std::move(article))
{
    setObjectName(QStringLiteral("addArticleSheet"));
    auto *column
        = quickSheetColumn(this, _isEdit() ? QStringLiteral("Modifier l'article") : QStringLiteral("Nouvel article"));
    findChild<QLabel *>(QStringLiteral("sheetHeading"))->setAlignment(Qt::AlignHCenter);
    _name = new TextFormField(fieldDecoration(QStringLiteral("Nom de l'article")), this);
    _name->lineEdit()->setObjectName(QStringLiteral("articleNameField"));
    _name->setValidator([](const QString &text) -> std::optional<QString> {
        if (text.trimmed().isEmpty())
            return QStringLiteral("Le nom est requis");
        return std::nullopt;
    });
    column->addWidget(_name);
    column->addSpacing(12);
    _price = new TextFormField(fieldDecoration(QStringLiteral("prix par defaut")), this);
    _price->lineEdit()->setObjectName(QStringLiteral("articlePriceField"));
    _price->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // A price that does not read is refused rather than sent as 0, which would overwrite the stored price.
    _price->setValidator([](const QString &text) -> std::optional<QString> {
        if (!readPrice(text))
            return QStringLiteral("Prix invalide");
        return std::nullopt;
    });
    column->addWidget(_price);
    column->addSpacing(20);
    _button = quickSheetButton(this, _isEdit() ? QStringLiteral("Mettre à jour") : QStringLiteral("Enregistrer"));
    column->addWidget(_button);
    connect(_button, &QPushButton::clicked, this, [this] { _submit(); });
    if (_isEdit()) {
        _name->setText(_article->name.value_or(QString()));
        _price->setText(_formatPrice(_article->defaultPrice));
    }
}

QString AddArticleSheet::_formatPrice(double price)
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

void AddArticleSheet::setSaving(bool saving)
{
    _isSaving = saving;
    _button->setBusy(saving);
    ui::setSheetBusy(this, saving);
}

QCoro::Task<> AddArticleSheet::_submit()
{
    if (_isSaving)
        co_return;
    const bool nameValid = _name->validate();
    if (!_price->validate() || !nameValid)
        co_return;
    QPointer self(this);
    try {
        if (_isEdit() && !_article->id) {
            showSnackBar(this,
                simpleSnackBarMethod(
                    QStringLiteral("Cet article est introuvable sur le serveur"), ui::color::red, ui::color::black));
            co_return;
        }
        setSaving(true);
        const QString name = _name->text().trimmed();
        const double price = readPrice(_price->text()).value_or(0);
        ApiResponse<Article> response;
        if (_isEdit())
            response = co_await articleProvider().updateArticle(*_article->id, name, price);
        else
            response = co_await articleProvider().addArticle(name, price);
        // The list reloads after a success even when the sheet is gone: the holder owns the write.
        if (!self)
            co_return;
        setSaving(false);
        if (response.errorMessage) {
            showSnackBar(this, simpleSnackBarMethod(*response.errorMessage, ui::color::red, ui::color::black));
            co_return;
        }
        showSnackBar(this,
            simpleSnackBarMethod(response.successMessage.value_or(QStringLiteral("Article enregistré")),
                ui::color::green, ui::color::black));
        if (_isEdit()) {
            ui::closeSheet(this);
            co_return;
        }
        _name->setText(QString());
        _price->setText(QString());
    } catch (...) {
        if (self)
            setSaving(false);
    }
}

void openAddArticleSheet(QWidget *origin, std::optional<Article> article)
{
    ui::BottomSheet::open(origin, new AddArticleSheet(std::move(article)));
}
