/*
 * Puts the products in a grid and lets a press on one open a sheet that writes a line into the
 * shared purchase-order cart. The cart provider is the state both parts share: the sheet's submit
 * calls addOrUpdate() on it, the page watches it, and build() then redraws the badges, the count
 * and the bottom bar from its state. build() also runs when the products or the search text
 * change. ProductQuantitySheet adds no behaviour of its own: productSheet() describes the sheet in
 * options and the base class takes them.
 */
#include "app/views/store/add_product_order_page.h"

#include "app/providers/store/product_provider.h"
#include "app/views/kit/kit.h"
#include "app/views/store/add_product_order_recap_page.h"
#include "app/views/store/add_product_page.h"
#include "app/views/store/product_grid.h"
#include "app/views/store/store_figures.h"
#include "platform/ui/bottom_sheet.h"
#include "platform/ui/button.h"
#include "platform/ui/icon.h"
#include "platform/ui/list_view.h"
#include "platform/ui/navigation_stack.h"
#include "platform/ui/search_field.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

/** A sheet as high as its content, up to the whole window. */
ui::SheetOptions fullHeightSheet()
{
    ui::SheetOptions options;
    options.maxFraction = 1.0;
    return options;
}

} // namespace

// build() comes last because it uses the search bar, the grid body and the bottom bar, which the
// lines before it make.
AddProductOrderPage::AddProductOrderPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"addProductOrderPage"_s);
    ui::fillBackground(this, ui::color::white);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildAppBar());

    _grid = productGrid(u"productGrid"_s, this);
    _body = productGridBody(
        _grid, [this](const Product &product) { _openProductSheet(product); }, this);
    _body->setEmptyIcon(u"inventory_2"_s);
    _body->setSpinnerColor(ui::color::green);
    auto *bodyRow = new QHBoxLayout;
    bodyRow->setContentsMargins(16, 8, 16, 0);
    bodyRow->addWidget(_body);
    column->addLayout(bodyRow, 1);
    column->addWidget(buildBottomBar());

    state::watch(productProvider(), this, [this] { build(); });
    state::watch(productOrderCartProvider(), this, [this] { build(); });
    build();
}

QWidget *AddProductOrderPage::buildAppBar()
{
    _searchBar = new ProductSearchBar(u"Nouvelle commande"_s, this);
    connect(_searchBar, &ProductSearchBar::queryChanged, this, [this] { build(); });
    return _searchBar;
}

QWidget *AddProductOrderPage::buildBottomBar()
{
    _bottomBar = new QWidget(this);
    _bottomBar->setObjectName(u"cartBar"_s);
    auto *column = new QVBoxLayout(_bottomBar);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(ui::divider(ui::DividerLook::Light));
    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(16, 12, 16, 16);
    _countText = ui::largePill(QString(), ui::Tone::Green, u"cartCount"_s, _bottomBar);
    bottom->addWidget(_countText);
    bottom->addStretch(1);
    auto *validate = new ui::Button(u"Valider"_s, ui::Button::Kind::Filled, _bottomBar);
    validate->setObjectName(u"validateCartButton"_s);
    validate->setColor(ui::color::green);
    validate->setFixedHeight(44);
    validate->setMinimumWidth(120);
    connect(validate, &QPushButton::clicked, this, [this] { _goToRecap(); });
    bottom->addWidget(validate);
    column->addLayout(bottom);
    return _bottomBar;
}

// The cart is asked at the moment of the press: a product already in it opens with its line's
// figures, another one with the product's defaults.
void AddProductOrderPage::_openProductSheet(const Product &product)
{
    ui::BottomSheet::open(
        this, new ProductQuantitySheet(product, productOrderCartProvider().lineFor(product)), fullHeightSheet());
}

// The cart is not handed over, since the recap page reads the same provider. Outside a navigation
// stack the press does nothing.
void AddProductOrderPage::_goToRecap()
{
    if (auto *stack = ui::NavigationStack::of(this))
        stack->pushPage(new AddProductOrderRecapPage);
}

void AddProductOrderPage::build()
{
    const QList<ProductOrderCartLine> &cart = productOrderCartProvider().state();
    ProductGridModel::Counts counts;
    for (const ProductOrderCartLine &line : cart)
        counts.emplace(line.product.id, line.qtyOrdered);

    // The query is read from the search bar on each run, so a change in the cart keeps the filter
    // the user typed.
    showProductList(_body, _grid, _searchBar->query(), std::move(counts), u"Aucun produit enregistré"_s);

    // An empty cart hides the bar and its button with it, so the recap is not reached from here
    // without a line. The count is of lines, not pieces: 3 of one product and 2 of another count
    // as 2.
    _bottomBar->setVisible(!cart.isEmpty());
    _countText->setText(store::countText(cart.size(), u"produit"_s, false));
}

namespace {

/** A unit price, checked by its field. */
QuantitySheetOptions::Field priceField(const QString &objectName, const QString &label, const QString &text)
{
    QuantitySheetOptions::Field field;
    field.kind = QuantitySheetOptions::Field::Kind::Decorated;
    field.objectName = objectName;
    field.caption = label;
    field.text = text;
    // An empty result accepts the text; a message refuses it.
    field.check = [](const QString &typed) -> std::optional<QString> {
        if (store::readPrice(typed))
            return std::nullopt;
        return u"Saisissez un prix valide (par exemple 12,5)"_s;
    };
    return field;
}

// The positions in the texts are fixed here: 0 is the stepper's quantity, then the fields in the
// order listed, 1 purchase, 2 transport, 3 sale. The total and the submit read by these positions,
// so a field moved or inserted needs both changed.
QuantitySheetOptions productSheet(const Product &product, const std::optional<ProductOrderCartLine> &existingLine)
{
    QuantitySheetOptions options;
    options.objectName = u"productQuantitySheet"_s;
    options.title = product.name.value_or(u"—"_s);
    options.badge = QuantitySheetOptions::Badge::Disc;
    QuantitySheetOptions::Stepper stepper;
    stepper.caption = u"Quantité commandée"_s;
    stepper.text = QString::number(existingLine ? existingLine->qtyOrdered : 1);
    stepper.read = store::readQuantity;
    stepper.round = true;
    stepper.error = u"Saisissez une quantité entière d'au moins 1"_s;
    stepper.spaceAfter = 14;
    options.stepper = stepper;
    // A line in the cart carries its own prices, and they win over the product's defaults, so
    // reopening the sheet does not undo a correction.
    const double purchase = existingLine ? existingLine->purchasePriceForeign : product.defaultPurchasePrice;
    const double transport = existingLine ? existingLine->transportPrice : product.defaultTransportPrice;
    const double sale = existingLine ? existingLine->salePrice : product.defaultSalePrice;
    options.fields = {
        priceField(u"purchasePriceField"_s, u"Prix d'achat (devise étrangère)"_s, store::twoDecimals(purchase)),
        priceField(u"transportPriceField"_s, u"Prix de transport"_s, wholeNumberText(transport)),
        priceField(u"salePriceField"_s, u"Prix de vente prévu"_s, wholeNumberText(sale)),
    };
    options.totalCaption = u"Coût achat total"_s;
    // Runs on texts that may be half typed: unless both the quantity and the purchase price can be
    // read, the total is 0. A quantity of 3 at 12.5 gives 37.5; transport and sale price have no
    // part in it.
    options.total = [](const QStringList &texts) {
        const std::optional<qint64> quantity = store::readQuantity(texts.value(0));
        const std::optional<double> price = store::readPrice(texts.value(1));
        return store::twoDecimals(quantity && price ? double(*quantity) * *price : 0);
    };
    options.submitText = existingLine ? u"Mettre à jour"_s : u"Ajouter à la commande"_s;
    options.submitName = u"submitButton"_s;
    options.submitColor = ui::color::green;
    // The product is captured by value because the sheet calls this after the function has
    // returned. The readings are dereferenced without a test, so submit must run after the stepper
    // and the fields have accepted their texts.
    options.submit = [product](QWidget *, const QStringList &texts) {
        productOrderCartProvider().addOrUpdate(product, *store::readQuantity(texts.value(0)),
            *store::readPrice(texts.value(1)), *store::readPrice(texts.value(2)), *store::readPrice(texts.value(3)));
        return true;
    };
    return options;
}

} // namespace

ProductQuantitySheet::ProductQuantitySheet(
    Product product, std::optional<ProductOrderCartLine> existingLine, QWidget *parent)
    : QuantitySheet(productSheet(product, existingLine), parent)
{ }
