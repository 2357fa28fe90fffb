#include "app/views/store/add_product_order_page.h"

#include "app/providers/store/product_provider.h"
#include "app/views/constants/kit.h"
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
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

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

void AddProductOrderPage::_openProductSheet(const Product &product)
{
    ui::BottomSheet::open(
        this, new ProductQuantitySheet(product, productOrderCartProvider().lineFor(product)), fullHeightSheet());
}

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

    showProductList(_body, _grid, _searchBar->query(), std::move(counts), u"Aucun produit enregistré"_s);

    _bottomBar->setVisible(!cart.isEmpty());
    _countText->setText(store::countText(cart.size(), u"produit"_s, false));
}

ProductQuantitySheet::ProductQuantitySheet(
    Product product, std::optional<ProductOrderCartLine> existingLine, QWidget *parent)
    : QWidget(parent), _product(std::move(product)), _existingLine(std::move(existingLine))
{
    setObjectName(u"productQuantitySheet"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 4, 20, 20);
    column->setSpacing(0);

    auto *head = new QHBoxLayout;
    head->setSpacing(12);
    head->addWidget(new ui::IconDisc(u"inventory_2"_s, ui::color::green, 44, this));
    auto *name = ui::text(_product.name.value_or(u"—"_s), ui::textStyle::sheetTitle, ui::Tone::Ink, this);
    name->setObjectName(u"sheetHeading"_s);
    name->setWordWrap(true);
    head->addWidget(name, 1);
    column->addLayout(head);
    column->addSpacing(20);

    column->addWidget(ui::text(u"Quantité commandée"_s, ui::textStyle::value, ui::Tone::Grey, this));
    column->addSpacing(8);
    column->addWidget(buildStepper());
    column->addSpacing(14);

    _purchaseController = _PriceField(u"purchasePriceField"_s, u"Prix d'achat (devise étrangère)"_s);
    column->addWidget(_purchaseController);
    column->addSpacing(12);
    _transportController = _PriceField(u"transportPriceField"_s, u"Prix de transport"_s);
    column->addWidget(_transportController);
    column->addSpacing(12);
    _saleController = _PriceField(u"salePriceField"_s, u"Prix de vente prévu"_s);
    column->addWidget(_saleController);
    column->addSpacing(16);

    auto *totalRow = new QHBoxLayout;
    totalRow->addWidget(ui::text(u"Coût achat total"_s, ui::textStyle::emphasis, ui::Tone::Ink, this));
    totalRow->addStretch(1);
    _totalText = ui::text(QString(), 17, QFont::Bold, ui::Tone::Green, this);
    _totalText->setObjectName(u"sheetTotal"_s);
    totalRow->addWidget(_totalText);
    column->addLayout(totalRow);
    column->addSpacing(20);

    auto *submit = new ui::Button(
        _existingLine ? u"Mettre à jour"_s : u"Ajouter à la commande"_s, ui::Button::Kind::Filled, this);
    submit->setObjectName(u"submitButton"_s);
    submit->setColor(ui::color::green);
    submit->setFixedHeight(48);
    submit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    ui::markPrimary(submit);
    connect(submit, &QPushButton::clicked, this, [this] { _submit(); });
    column->addWidget(submit);

    const double purchase = _existingLine ? _existingLine->purchasePriceForeign : _product.defaultPurchasePrice;
    const double transport = _existingLine ? _existingLine->transportPrice : _product.defaultTransportPrice;
    const double sale = _existingLine ? _existingLine->salePrice : _product.defaultSalePrice;
    _qtyController->setText(QString::number(_existingLine ? _existingLine->qtyOrdered : 1));
    _purchaseController->setText(store::twoDecimals(purchase));
    _transportController->setText(wholeNumberText(transport));
    _saleController->setText(wholeNumberText(sale));
    connect(_qtyController, &QLineEdit::textChanged, this, [this] { showTotal(); });
    connect(_purchaseController->lineEdit(), &QLineEdit::textChanged, this, [this] { showTotal(); });
    showTotal();
}

QWidget *ProductQuantitySheet::buildStepper()
{
    auto *box = new QWidget(this);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *stepper = new QHBoxLayout;
    stepper->setSpacing(10);
    auto *minus = new RoundIconButton(
        u"remove"_s, [this] { _decrement(); }, box);
    minus->setObjectName(u"decrementButton"_s);
    stepper->addWidget(minus);
    _qtyController = new QLineEdit(box);
    _qtyController->setObjectName(u"qtyField"_s);
    ui::setFieldLook(_qtyController, ui::FieldLook::Plain);
    _qtyController->setAlignment(Qt::AlignCenter);
    _qtyController->setFont(ui::font(20, QFont::Bold));
    _qtyController->setFrame(false);
    _qtyController->setInputMethodHints(Qt::ImhDigitsOnly);
    stepper->addWidget(_qtyController, 1);
    auto *plus = new RoundIconButton(
        u"add"_s, [this] { _increment(); }, box);
    plus->setObjectName(u"incrementButton"_s);
    stepper->addWidget(plus);
    column->addLayout(stepper);
    _qtyError = ui::text(QString(), ui::textStyle::small, ui::Tone::Red, box);
    _qtyError->setObjectName(u"qtyError"_s);
    _qtyError->setAlignment(Qt::AlignCenter);
    _qtyError->hide();
    column->addWidget(_qtyError);
    return box;
}

TextFormField *ProductQuantitySheet::_PriceField(const QString &objectName, const QString &label)
{
    auto *field = new TextFormField(fieldDecoration(label), this);
    field->lineEdit()->setObjectName(objectName);
    field->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    field->setValidator([](const QString &text) -> std::optional<QString> {
        if (store::readPrice(text))
            return std::nullopt;
        return u"Saisissez un prix valide (par exemple 12,5)"_s;
    });
    return field;
}

qint64 ProductQuantitySheet::_qty() const
{
    return store::readQuantity(_qtyController->text()).value_or(1);
}

void ProductQuantitySheet::_increment()
{
    _qtyController->setText(QString::number(_qty() + 1));
}

void ProductQuantitySheet::_decrement()
{
    if (_qty() > 1)
        _qtyController->setText(QString::number(_qty() - 1));
}

void ProductQuantitySheet::showTotal()
{
    const std::optional<qint64> quantity = store::readQuantity(_qtyController->text());
    const std::optional<double> price = store::readPrice(_purchaseController->text());
    _totalText->setText(store::twoDecimals(quantity && price ? double(*quantity) * *price : 0));
}

void ProductQuantitySheet::_submit()
{
    const std::optional<qint64> quantity = store::readQuantity(_qtyController->text());
    _qtyError->setText(u"Saisissez une quantité entière d'au moins 1"_s);
    _qtyError->setVisible(!quantity);
    bool valid = bool(quantity);
    for (TextFormField *field : {_purchaseController, _transportController, _saleController})
        valid = field->validate() && valid;
    if (!valid)
        return;
    productOrderCartProvider().addOrUpdate(_product, *quantity, *store::readPrice(_purchaseController->text()),
        *store::readPrice(_transportController->text()), *store::readPrice(_saleController->text()));
    ui::closeSheet(this);
}
