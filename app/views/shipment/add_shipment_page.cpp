#include "app/views/shipment/add_shipment_page.h"

#include "app/providers/article_provider.h"
#include "app/providers/shipment_cart_provider.h"
#include "app/views/constants/constants.h"
#include "app/views/constants/kit.h"
#include "app/views/routes.h"
#include "app/views/shipment/add_shipment_recap_page.h"
#include "platform/ui/async_value_view.h"
#include "platform/ui/bottom_sheet.h"
#include "platform/ui/button.h"
#include "platform/ui/icon.h"
#include "platform/ui/icon_label.h"
#include "platform/ui/list_view.h"
#include "platform/ui/navigation_stack.h"
#include "platform/ui/pull_to_refresh.h"
#include "platform/ui/theme.h"

#include <QAbstractListModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <map>

namespace {

/** The articles the search lets through, each with its cart quantity. */
class ArticleGridModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    void setArticles(QList<Article> articles, std::map<std::optional<qint64>, qint64> counts)
    {
        beginResetModel();
        _articles = std::move(articles);
        _counts = std::move(counts);
        endResetModel();
    }
    const Article &articleAt(int row) const { return _articles[row]; }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(_articles.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
            return {};
        const Article &article = _articles[index.row()];
        if (role == Qt::DisplayRole)
            return article.name.value_or(QStringLiteral("—"));
        if (role == AddShipmentPage::CountRole) {
            const auto found = _counts.find(article.id);
            return found == _counts.end() ? QVariant() : QVariant(found->second);
        }
        return {};
    }

private:
    QList<Article> _articles;
    std::map<std::optional<qint64>, qint64> _counts;
};

/** A tile: the circle with the article icon (green with a ring and the count badge when the article is in the
    cart), the bold name under it on at most two lines. Circle and name stand together, centred in the cell, and
    the hover and press tint only their rounded card, however wide the window makes the cell. */
class ArticleTile : public ui::ItemDelegate
{
public:
    explicit ArticleTile(QObject *parent) : ItemDelegate(parent) { setHighlightRadius(14); }

    /** The card of circle and name inside a cell. */
    static QRect cardRect(const QRect &cell)
    {
        const int lineHeight = QFontMetrics(nameFont()).height();
        const int width = std::min(cell.width(), 168);
        const int height = std::min(cell.height(), 12 + 64 + 6 + lineHeight * 2 + 2 + 8);
        return QRect(
            cell.left() + (cell.width() - width) / 2, cell.top() + (cell.height() - height) / 2, width, height);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem card = option;
        card.rect = cardRect(option.rect);
        ItemDelegate::paint(painter, card, index);
    }

protected:
    static QFont nameFont() { return ui::font(13, QFont::Bold); }

    void paintItem(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRect box = option.rect;
        const QVariant count = index.data(AddShipmentPage::CountRole);
        const bool inCart = count.isValid();
        const QRectF circle(box.center().x() - 32, box.top() + 12, 64, 64);
        painter->setPen(inCart ? QPen(ui::color::green, 2) : Qt::NoPen);
        painter->setBrush(inCart ? ui::color::lightGreen : ui::color::fieldFill);
        painter->drawEllipse(circle.adjusted(1, 1, -1, -1));
        ui::drawIcon(*painter, circle.adjusted(18, 18, -18, -18), QStringLiteral("inventory_2"),
            inCart ? ui::color::green : ui::color::grey);
        if (inCart) {
            painter->setFont(ui::font(11, QFont::Bold));
            const QString text = QString::number(count.toLongLong());
            const qreal width = std::max<qreal>(22, QFontMetrics(painter->font()).horizontalAdvance(text) + 10);
            const QRectF badge(circle.right() - width + 6, circle.top() - 4, width, 22);
            painter->setPen(QPen(ui::color::white, 2));
            painter->setBrush(ui::color::green);
            painter->drawRoundedRect(badge, 11, 11);
            painter->setPen(ui::color::white);
            painter->drawText(badge, Qt::AlignCenter, text);
        }

        painter->setPen(ui::color::ink);
        painter->setFont(nameFont());
        const QFontMetrics metrics(painter->font());
        const int width = box.width() - 12;
        const QString name = index.data().toString();
        QString lines = name;
        QTextLayout layout(name, painter->font());
        layout.beginLayout();
        QTextLine first = layout.createLine();
        if (first.isValid()) {
            first.setLineWidth(width);
            const int cut = first.textLength();
            if (cut < name.size())
                lines = name.left(cut).trimmed() + QLatin1Char('\n')
                    + metrics.elidedText(name.mid(cut).trimmed(), Qt::ElideRight, width);
        }
        layout.endLayout();
        painter->drawText(QRect(box.left() + 6, int(circle.bottom()) + 6, width, metrics.height() * 2 + 2),
            Qt::AlignHCenter | Qt::AlignTop, lines);
        painter->restore();
    }
};

} // namespace

AddShipmentPage::AddShipmentPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("addShipmentPage"));
    ui::fillBackground(this, ui::color::white);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(4, 8, 12, 8);
    bar->setSpacing(6);
    bar->addWidget(new BackButtonWidget(this));
    _title = ui::text(QStringLiteral("Nouveau chargement"), 19, QFont::Bold, ui::Tone::Ink, this);
    _title->setObjectName(QStringLiteral("pageTitle"));
    _title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    bar->addWidget(_title, 1);
    _searchController = new QLineEdit(this);
    _searchController->setObjectName(QStringLiteral("articleSearchField"));
    _searchController->setPlaceholderText(QStringLiteral("Rechercher..."));
    _searchController->setFont(ui::font(16));
    ui::setFieldLook(_searchController, ui::FieldLook::Plain);
    _searchController->hide();
    bar->addWidget(_searchController, 1);
    connect(_searchController, &QLineEdit::textChanged, this, [this](const QString &text) {
        _query = text.toLower();
        build();
    });
    _searchButton
        = ui::flatIconButton(QStringLiteral("search"), ui::color::ink, 24, QStringLiteral("startSearchButton"), this);
    connect(_searchButton, &QToolButton::clicked, this, [this] { _startSearch(); });
    bar->addWidget(_searchButton);
    _closeSearchButton
        = ui::flatIconButton(QStringLiteral("close"), ui::color::red, 24, QStringLiteral("stopSearchButton"), this);
    _closeSearchButton->hide();
    connect(_closeSearchButton, &QToolButton::clicked, this, [this] { _stopSearch(); });
    bar->addWidget(_closeSearchButton);
    auto *addArticle = new ui::Button(QStringLiteral("Article"), ui::Button::Kind::Text, this);
    addArticle->setObjectName(QStringLiteral("newArticleButton"));
    addArticle->setIconName(QStringLiteral("add"));
    addArticle->setColor(ui::color::green);
    addArticle->setFixedWidth(110);
    connect(addArticle, &QPushButton::clicked, this, [this] { _openAddArticleSheet(); });
    bar->addWidget(addArticle);
    column->addLayout(bar);

    auto *grid = new ui::GridView(3, this);
    grid->setObjectName(QStringLiteral("articleGrid"));
    grid->setTileAspect(1 / 0.78);
    grid->setSpacing(12, 18);
    grid->setBottomSpace(100);
    grid->setModel(new ArticleGridModel(grid));
    grid->setItemDelegate(new ArticleTile(grid));
    connect(grid, &QListView::clicked, this, [this, grid](const QModelIndex &index) {
        _openArticleSheet(static_cast<ArticleGridModel *>(grid->model())->articleAt(index.row()));
    });
    _grid = grid;
    auto *pull = new ui::PullToRefresh(grid);
    pull->setOnRefresh([] { return articleProvider().getAllArticles(); });
    _body = new ui::AsyncValueView(this);
    _body->setObjectName(QStringLiteral("articleBody"));
    _body->setDataWidget(pull);
    _body->setEmptyIcon(QStringLiteral("inventory_2"));
    auto *bodyRow = new QHBoxLayout;
    bodyRow->setContentsMargins(16, 8, 16, 0);
    bodyRow->addWidget(_body);
    column->addLayout(bodyRow, 1);

    _bottomBar = new QWidget(this);
    _bottomBar->setObjectName(QStringLiteral("cartBar"));
    ui::fillBackground(_bottomBar, ui::color::white);
    auto *barColumn = new QVBoxLayout(_bottomBar);
    barColumn->setContentsMargins(0, 0, 0, 0);
    barColumn->setSpacing(0);
    barColumn->addWidget(ui::divider(ui::DividerLook::Light));
    auto *bottom = new QHBoxLayout;
    barColumn->addLayout(bottom);
    bottom->setContentsMargins(16, 12, 16, 16);
    _countPill = ui::largePill(QString(), ui::Tone::Green, QStringLiteral("cartCount"), _bottomBar);
    bottom->addWidget(_countPill);
    bottom->addStretch(1);
    auto *validate = new ui::Button(QStringLiteral("Valider"), ui::Button::Kind::Filled, _bottomBar);
    validate->setObjectName(QStringLiteral("validateCartButton"));
    validate->setColor(ui::color::green);
    validate->setFixedHeight(44);
    validate->setMinimumWidth(120);
    connect(validate, &QPushButton::clicked, this, [this] { _goToRecap(); });
    bottom->addWidget(validate);
    column->addWidget(_bottomBar);

    state::watch(articleProvider(), this, [this] { build(); });
    state::watch(shipmentCartProvider(), this, [this] { build(); });
    build();
}

void AddShipmentPage::_startSearch()
{
    _searching = true;
    _title->hide();
    _searchButton->hide();
    _searchController->show();
    _closeSearchButton->show();
    _searchController->setFocus();
}

void AddShipmentPage::_stopSearch()
{
    _searching = false;
    _searchController->clear();
    _query.clear();
    _searchController->clearFocus();
    _searchController->hide();
    _closeSearchButton->hide();
    _title->show();
    _searchButton->show();
    build();
}

void AddShipmentPage::_openAddArticleSheet()
{
    routes::openAddArticleSheet(this);
}

void AddShipmentPage::_openArticleSheet(const Article &article)
{
    ui::BottomSheet::open(this, new ArticleQuantitySheet(article, shipmentCartProvider().lineFor(article)));
}

void AddShipmentPage::_goToRecap()
{
    if (auto *stack = ui::NavigationStack::of(this))
        stack->pushPage(new AddShipmentRecapPage);
}

void AddShipmentPage::build()
{
    const QList<ShipmentCartLine> &cart = shipmentCartProvider().state();
    std::map<std::optional<qint64>, qint64> counts;
    for (const ShipmentCartLine &line : cart)
        counts.emplace(line.article.id, line.qtyDeparture);

    const ArticleNotifier::State &value = articleProvider().state();
    QList<Article> shown;
    if (const QList<Article> *articles = value.valueOrNull())
        for (const Article &article : *articles)
            if (_query.isEmpty() || article.name.value_or(QString()).toLower().contains(_query))
                shown << article;
    static_cast<ArticleGridModel *>(_grid->model())->setArticles(shown, std::move(counts));
    _body->setEmptyText(_query.isEmpty() ? QStringLiteral("Aucun article enregistré")
                                         : QStringLiteral("Aucun résultat pour \"%1\"").arg(_query));
    _body->showValue(value, [&shown](const QList<Article> &) { return shown.isEmpty(); });

    _bottomBar->setVisible(!cart.isEmpty());
    _countPill->setText(
        QStringLiteral("%1 article%2").arg(cart.size()).arg(cart.size() > 1 ? QStringLiteral("s") : QString()));
}

ArticleQuantitySheet::ArticleQuantitySheet(
    Article article, std::optional<ShipmentCartLine> existingLine, QWidget *parent)
    : QWidget(parent), _article(std::move(article)), _existingLine(std::move(existingLine))
{
    setObjectName(QStringLiteral("articleQuantitySheet"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 4, 20, 20);
    column->setSpacing(0);

    auto *head = new QHBoxLayout;
    head->setSpacing(12);
    auto *icon = new ui::TintedPanel(ui::color::lightGreen, Qt::transparent, 22, this);
    icon->setFixedSize(44, 44);
    auto *iconLayout = new QHBoxLayout(icon);
    iconLayout->setContentsMargins(0, 0, 0, 0);
    iconLayout->addWidget(new ui::IconLabel(QStringLiteral("inventory_2"), ui::color::green, 22), 0, Qt::AlignCenter);
    head->addWidget(icon);
    auto *name = ui::text(_article.name.value_or(QStringLiteral("—")), ui::textStyle::sheetTitle, ui::Tone::Ink, this);
    name->setObjectName(QStringLiteral("sheetHeading"));
    name->setWordWrap(true);
    head->addWidget(name, 1);
    column->addLayout(head);
    column->addSpacing(20);

    column->addWidget(ui::text(QStringLiteral("Quantité de départ"), ui::textStyle::value, ui::Tone::Grey, this));
    column->addSpacing(8);
    auto *stepper = new QHBoxLayout;
    stepper->setSpacing(10);
    auto *minus = ui::stepButton(QStringLiteral("remove"), QStringLiteral("decrementButton"), this);
    connect(minus, &QToolButton::clicked, this, [this] { _decrement(); });
    stepper->addWidget(minus);
    _qtyController = new QLineEdit(this);
    _qtyController->setObjectName(QStringLiteral("qtyField"));
    _qtyController->setAlignment(Qt::AlignCenter);
    _qtyController->setFont(ui::font(20, QFont::Bold));
    _qtyController->setInputMethodHints(Qt::ImhDigitsOnly);
    ui::setFieldLook(_qtyController, ui::FieldLook::Plain);
    stepper->addWidget(_qtyController, 1);
    auto *plus = ui::stepButton(QStringLiteral("add"), QStringLiteral("incrementButton"), this);
    connect(plus, &QToolButton::clicked, this, [this] { _increment(); });
    stepper->addWidget(plus);
    column->addLayout(stepper);
    column->addSpacing(18);

    column->addWidget(
        ui::text(QStringLiteral("Prix unitaire transport (FCFA)"), ui::textStyle::value, ui::Tone::Grey, this));
    column->addSpacing(8);
    _priceController = new QLineEdit(this);
    _priceController->setObjectName(QStringLiteral("priceField"));
    _priceController->setFont(ui::font(16));
    _priceController->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    _priceController->setMinimumHeight(46);
    ui::setFieldLook(_priceController, ui::FieldLook::FilledLarge);
    column->addWidget(_priceController);
    column->addSpacing(16);

    auto *totalRow = new QHBoxLayout;
    totalRow->addWidget(ui::text(QStringLiteral("Total"), ui::textStyle::emphasis, ui::Tone::Ink, this));
    totalRow->addStretch(1);
    _totalText = ui::text(QString(), 17, QFont::Bold, ui::Tone::Green, this);
    _totalText->setObjectName(QStringLiteral("sheetTotal"));
    totalRow->addWidget(_totalText);
    column->addLayout(totalRow);
    column->addSpacing(20);

    auto *submit
        = new ui::Button(_existingLine ? QStringLiteral("Mettre à jour") : QStringLiteral("Ajouter au chargement"),
            ui::Button::Kind::Filled, this);
    submit->setObjectName(QStringLiteral("submitButton"));
    submit->setColor(ui::color::green);
    submit->setFixedHeight(48);
    submit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(submit, &QPushButton::clicked, this, [this] { _submit(); });
    column->addWidget(submit);

    _qtyController->setText(_existingLine ? QString::number(_existingLine->qtyDeparture) : QStringLiteral("1"));
    _priceController->setText(wholeNumberText(_existingLine ? _existingLine->unitPrice : _article.defaultPrice));
    connect(_qtyController, &QLineEdit::textChanged, this, [this] { showTotal(); });
    connect(_priceController, &QLineEdit::textChanged, this, [this] { showTotal(); });
    showTotal();
}

std::optional<qint64> ArticleQuantitySheet::readQuantity(const QString &text)
{
    static const QRegularExpression whole(QStringLiteral("^[+]?[0-9]+$"));
    const QString typed = text.trimmed();
    if (!whole.match(typed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 quantity = typed.toLongLong(&ok);
    if (!ok || quantity <= 0)
        return std::nullopt;
    return quantity;
}

std::optional<double> ArticleQuantitySheet::readPrice(const QString &text)
{
    QString typed = text.trimmed();
    typed.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double price = typed.toDouble(&ok);
    if (!ok || !std::isfinite(price) || price < 0)
        return std::nullopt;
    return price;
}

qint64 ArticleQuantitySheet::_qty() const
{
    return readQuantity(_qtyController->text()).value_or(1);
}

double ArticleQuantitySheet::_total() const
{
    const std::optional<qint64> quantity = readQuantity(_qtyController->text());
    const std::optional<double> price = readPrice(_priceController->text());
    return quantity && price ? double(*quantity) * *price : 0;
}

void ArticleQuantitySheet::_increment()
{
    _qtyController->setText(QString::number(_qty() + 1));
}

void ArticleQuantitySheet::_decrement()
{
    if (_qty() > 1)
        _qtyController->setText(QString::number(_qty() - 1));
}

void ArticleQuantitySheet::showTotal()
{
    _totalText->setText(wholeNumberText(_total()) + QStringLiteral(" FCFA"));
}

void ArticleQuantitySheet::_submit()
{
    const std::optional<qint64> quantity = readQuantity(_qtyController->text());
    const std::optional<double> price = readPrice(_priceController->text());
    if (!quantity || !price) {
        ui::MessageBar bar = simpleSnackBarMethod(
            QStringLiteral("Vérifiez les quantités et le prix."), ui::color::red, ui::color::black);
        bar.duration = std::chrono::seconds(4);
        showSnackBar(this, bar);
        return;
    }
    shipmentCartProvider().addOrUpdate(_article, *quantity, *price);
    ui::closeSheet(this);
}
