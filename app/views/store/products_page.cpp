/*
 * Shows the product catalogue as a searchable grid, with a read-only details sheet for a product
 * and a button to the new product form. Both a change in the product provider and a change in the
 * search text end in showProducts(), which passes the body, the grid and the current query to
 * showProductList(). The query is kept in _query, so a reload from the server keeps the search the
 * user typed. The details sheet is built from the product picked in the grid.
 */
#include "app/views/store/products_page.h"

#include "app/models/decimal_text.h"
#include "app/providers/store/product_provider.h"
#include "app/views/kit/kit.h"
#include "app/views/store/add_product_page.h"
#include "app/views/store/product_grid.h"
#include "platform/ui/bottom_sheet.h"
#include "platform/ui/list_view.h"
#include "platform/ui/navigation_stack.h"
#include "platform/ui/search_field.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

/** A price as the server writes it back: 1500 francs is "1500.0". */
QString priceText(double price)
{
    // A price that decimalText() cannot write is shown as a dash instead of an empty value.
    return decimalText(price).value_or(u"—"_s);
}

QString textOrDash(const std::optional<QString> &text)
{
    // An absent text and an empty one look the same to the user; a text of blanks alone is kept as
    // it is.
    return text && !text->isEmpty() ? *text : u"—"_s;
}

} // namespace

// The sheet is returned without a parent, so the caller must hand it to an owner, as
// _openBottomSheet() does with BottomSheet::open(). Its texts are made once: an open sheet does
// not follow later changes to the product.
QWidget *productDetailsSheet(const Product &product)
{
    auto *sheet = new QWidget;
    sheet->setObjectName(u"productDetailsSheet"_s);
    auto *column = new QVBoxLayout(sheet);
    column->setContentsMargins(20, 4, 20, 24);
    column->setSpacing(14);
    column->addWidget(ui::text(u"Détails du produit"_s, ui::textStyle::sheetTitle));
    // Either the category or its name may be absent; both cases become one empty optional, which
    // textOrDash() turns into a dash.
    const std::optional<QString> category = product.category ? product.category->name : std::nullopt;
    column->addWidget(ui::labelValueCard(u"productDetails"_s,
        {{u"Catégorie"_s, textOrDash(category)}, {u"Nom du produit"_s, textOrDash(product.name)},
            {u"Description"_s, textOrDash(product.description)},
            {u"Prix de transport"_s, priceText(product.defaultTransportPrice)},
            {u"Prix d'achat"_s, priceText(product.defaultPurchasePrice)},
            {u"Prix de vente"_s, priceText(product.defaultSalePrice)},
            {u"Quantité en stock"_s, QString::number(product.qtyStock)}}));
    return sheet;
}

ProductsPage::ProductsPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"productsPage"_s);
    ui::fillBackground(this, ui::color::white);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildAppBar());
    column->addWidget(buildBody(), 1);

    // Comes after buildBody(), because showProducts() needs _body and _grid to be set.
    state::watchNow(productProvider(), this, [this](const ProductNotifier::State &) { showProducts(); });
}

QWidget *ProductsPage::buildAppBar()
{
    auto *bar = new QWidget(this);
    auto *column = new QVBoxLayout(bar);
    column->setContentsMargins(4, 8, 12, 8);
    column->setSpacing(8);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(new BackButtonWidget(bar));
    auto *title = ui::text(u"Produits"_s, ui::textStyle::pageTitle, ui::Tone::Ink, bar);
    title->setObjectName(u"pageTitle"_s);
    row->addWidget(title, 1);
    auto *refresh = new RoundIconButton(
        u"refresh"_s, [] { productProvider().getAllProducts(); }, bar);
    refresh->setObjectName(u"refreshButton"_s);
    refresh->setToolTip(u"Rafraîchir"_s);
    row->addWidget(refresh);
    auto *add = new RoundIconButton(
        u"add"_s,
        [this] {
            // Outside a navigation stack the button does nothing. The form is created only once a
            // stack is found, so no page is left without an owner.
            if (auto *stack = ui::NavigationStack::of(this))
                stack->pushPage(new AddProductPage);
        },
        bar);
    add->setObjectName(u"addProductButton"_s);
    add->setToolTip(u"Ajouter un produit"_s);
    row->addWidget(add);
    column->addLayout(row);

    _searchController = new ui::SearchField(u"Rechercher..."_s, bar);
    _searchController->setObjectName(u"productSearchField"_s);
    // The query is stored before the refresh, because showProducts() takes no argument and reads
    // _query.
    connect(_searchController, &ui::SearchField::queryChanged, this, [this](const QString &query) {
        _query = query;
        showProducts();
    });
    auto *search = new QHBoxLayout;
    search->setContentsMargins(12, 0, 0, 0);
    search->addWidget(_searchController);
    column->addLayout(search);
    return bar;
}

QWidget *ProductsPage::buildBody()
{
    // The grid is made first, since the body is built around it; both pointers are kept for
    // showProducts().
    _grid = productStockGrid(u"productGrid"_s, this);
    _body = productGridBody(
        _grid, [this](const Product &product) { _openBottomSheet(product); }, this);
    _body->setEmptyIcon(u"shopping_bag"_s);
    auto *box = new QWidget(this);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(16, 8, 16, 0);
    row->addWidget(_body);
    return box;
}

void ProductsPage::showProducts()
{
    // Runs on each provider state, not only on loaded lists, so the body is also handed the states
    // without products through the shared helper.
    showProductList(_body, _grid, _query, {}, u"Aucun article enregistré"_s);
}

void ProductsPage::_openBottomSheet(const Product &product)
{
    ui::BottomSheet::open(this, productDetailsSheet(product));
}
