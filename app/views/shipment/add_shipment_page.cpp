/*
 * Lets the user gather catalogue articles into the shared shipment cart before moving on to the
 * recap page. A tap on a tile opens a quantity sheet, and a valid submit there writes the line
 * into the cart provider, not into the page. The page watches that provider and the article
 * provider, so either change runs build(), which redraws the tile counts and the bottom bar.
 * Search text takes the same route through build(), and readQuantity and readPrice serve both the
 * sheet's running total and its submit.
 */
#include "app/views/shipment/add_shipment_page.h"

#include "app/providers/article_provider.h"
#include "app/providers/shipment_cart_provider.h"
#include "app/views/kit/article_grid.h"
#include "app/views/kit/kit.h"
#include "app/views/kit/value_texts.h"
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

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

// Both classes expose a CountRole. If the two values drifted apart, code asking for counts through
// the page's role would miss those of the grid model, so the build stops here instead.
static_assert(AddShipmentPage::CountRole == ArticleGridModel::CountRole);

AddShipmentPage::AddShipmentPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("addShipmentPage"));
    ui::fillBackground(this, ui::color::white);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    column->addLayout(buildBar());

    _grid = articleGrid(QStringLiteral("articleGrid"), ArticleTileLook::cart(), this);
    _body = articleGridBody(
        _grid, QStringLiteral("inventory_2"), [this](const Article &article) { _openArticleSheet(article); }, this);
    auto *bodyRow = new QHBoxLayout;
    bodyRow->setContentsMargins(16, 8, 16, 0);
    bodyRow->addWidget(_body);
    column->addLayout(bodyRow, 1);

    column->addWidget(buildBottomBar());

    // The watches and the first build() come last because build() uses the grid, its body, the
    // bottom bar and the count pill, all of which must exist by then.
    state::watch(articleProvider(), this, [this] { build(); });
    state::watch(shipmentCartProvider(), this, [this] { build(); });
    build();
}

/** Back, the title (which the search field replaces while searching), the search buttons and "Article". */
QLayout *AddShipmentPage::buildBar()
{
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(4, 8, 12, 8);
    bar->setSpacing(6);
    bar->addWidget(new BackButtonWidget(this));
    _title = ui::text(QStringLiteral("Nouveau chargement"), 19, QFont::Bold, ui::Tone::Ink, this);
    _title->setObjectName(QStringLiteral("pageTitle"));
    // An ignored width hint lets the title shrink below its text on a narrow screen, so it gives
    // way before the buttons beside it.
    _title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    bar->addWidget(_title, 1);
    // The field has the same stretch as the title. Only one of them is visible at a time and a
    // hidden widget takes no room in the layout, so each fills the same space in turn.
    _searchController = new QLineEdit(this);
    _searchController->setObjectName(QStringLiteral("articleSearchField"));
    _searchController->setPlaceholderText(QStringLiteral("Rechercher..."));
    _searchController->setFont(ui::font(16));
    ui::setFieldLook(_searchController, ui::FieldLook::Plain);
    _searchController->hide();
    bar->addWidget(_searchController, 1);
    // The query is kept in lower case, and every edit refreshes the list at once, including a
    // clear() made by code.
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
    return bar;
}

/** The cart's count and "Valider", shown while the cart holds a line. */
QWidget *AddShipmentPage::buildBottomBar()
{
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
    return _bottomBar;
}

// Focus is asked for after show(), since a hidden widget cannot hold the keyboard focus.
void AddShipmentPage::_startSearch()
{
    _searching = true;
    _title->hide();
    _searchButton->hide();
    _searchController->show();
    _closeSearchButton->show();
    _searchController->setFocus();
}

// clear() emits textChanged only if the field held text. The explicit reset and build() therefore
// bring back the unfiltered list even when the search was left empty.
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

// The line already in the cart, if there is one, goes to the sheet so that it opens on the
// recorded quantity and price rather than on fresh defaults.
void AddShipmentPage::_openArticleSheet(const Article &article)
{
    ui::BottomSheet::open(this, new ArticleQuantitySheet(article, shipmentCartProvider().lineFor(article)));
}

void AddShipmentPage::_goToRecap()
{
    // Without an enclosing navigation stack the tap does nothing. The recap page is handed no
    // lines, as the cart lives in its provider.
    if (auto *stack = ui::NavigationStack::of(this))
        stack->pushPage(new AddShipmentRecapPage);
}

// Safe to call at any time after construction: it rereads the cart and the query and keeps no
// state of its own between calls.
void AddShipmentPage::build()
{
    const QList<ShipmentCartLine> &cart = shipmentCartProvider().state();
    ArticleGridModel::Counts counts;
    for (const ShipmentCartLine &line : cart)
        counts.emplace(line.article.id, line.qtyDeparture);

    showArticleList(_body, _grid, _query, std::move(counts));

    _bottomBar->setVisible(!cart.isEmpty());
    // The number is that of cart lines, not of units: one article with a quantity of 5 gives "1
    // article", two different articles give "2 articles".
    _countPill->setText(
        QStringLiteral("%1 article%2").arg(cart.size()).arg(cart.size() > 1 ? QStringLiteral("s") : QString()));
}

namespace {

/** The departure quantity and the transport unit price; the line goes into the shipment cart. */
QuantitySheetOptions articleSheet(const Article &article, const std::optional<ShipmentCartLine> &existingLine)
{
    // The callbacks below read the texts by position: 0 is the stepper's quantity, 1 is the first
    // field, the price. Adding or moving a field means changing these indexes in both total and
    // submit.
    QuantitySheetOptions options;
    options.objectName = QStringLiteral("articleQuantitySheet");
    options.title = article.name.value_or(QStringLiteral("—"));
    options.badge = QuantitySheetOptions::Badge::Tile;
    QuantitySheetOptions::Stepper stepper;
    stepper.caption = QStringLiteral("Quantité de départ");
    stepper.text = existingLine ? QString::number(existingLine->qtyDeparture) : QStringLiteral("1");
    stepper.read = ArticleQuantitySheet::readQuantity;
    stepper.spaceAfter = 18;
    options.stepper = stepper;
    QuantitySheetOptions::Field price;
    price.objectName = QStringLiteral("priceField");
    price.caption = QStringLiteral("Prix unitaire transport (FCFA)");
    price.text = wholeNumberText(existingLine ? existingLine->unitPrice : article.defaultPrice);
    options.fields = {price};
    options.totalCaption = QStringLiteral("Total");
    // While either text is unreadable the total shows as 0 instead of a stale amount. With "3" and
    // "1500" it is 3 x 1500 = 4500.
    options.total = [](const QStringList &texts) {
        const std::optional<qint64> quantity = ArticleQuantitySheet::readQuantity(texts.value(0));
        const std::optional<double> unitPrice = ArticleQuantitySheet::readPrice(texts.value(1));
        return wholeFrancText(quantity && unitPrice ? double(*quantity) * *unitPrice : 0);
    };
    options.submitText = existingLine ? QStringLiteral("Mettre à jour") : QStringLiteral("Ajouter au chargement");
    options.submitName = QStringLiteral("submitButton");
    options.submitColor = ui::color::green;
    // The article is captured by value because this callback runs long after the reference passed
    // to articleSheet may have ended. Returning false tells the sheet that nothing reached the
    // cart.
    options.submit = [article](QWidget *sheet, const QStringList &texts) {
        const std::optional<qint64> quantity = ArticleQuantitySheet::readQuantity(texts.value(0));
        const std::optional<double> unitPrice = ArticleQuantitySheet::readPrice(texts.value(1));
        if (!quantity || !unitPrice) {
            showSnackBar(sheet,
                simpleSnackBarMethod(QStringLiteral("Vérifiez les quantités et le prix."), BarKind::Failure),
                std::chrono::seconds(4));
            return false;
        }
        shipmentCartProvider().addOrUpdate(article, *quantity, *unitPrice);
        return true;
    };
    return options;
}

} // namespace

ArticleQuantitySheet::ArticleQuantitySheet(
    Article article, std::optional<ShipmentCartLine> existingLine, QWidget *parent)
    : QuantitySheet(articleSheet(article, existingLine), parent)
{ }

// The pattern admits only ASCII digits with an optional plus sign, so "1.5", "-3" and "1 000" give
// nothing, while " +12 " gives 12. Zero passes the pattern but fails the range check, and a number
// too large for 64 bits is caught by ok.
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
