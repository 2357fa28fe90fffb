/*
 * Edits the shared purchase-order cart through one card per line, collects the date, currency,
 * exchange rate and notes, and sends the whole as one order. A card's edit goes through
 * fieldEdited() to the cart provider, whose watch calls showCart(); that ends in showFigures(),
 * which writes the totals, the labels and the state of the save button. The pickers change a
 * member and call showFigures() themselves. The pickers and the save are coroutines that the page
 * may not outlive, so they hold it by a QPointer and test it after the wait.
 */
#include "app/views/store/add_product_order_recap_page.h"

#include "app/providers/store/product_order_bodies.h"
#include "app/providers/store/product_order_provider.h"
#include "app/views/kit/finance_filter.h"
#include "app/views/kit/kit.h"
#include "app/views/kit/widgets/detail_app_bar.h"
#include "app/views/store/product_order_details_page.h"
#include "app/views/store/store_figures.h"
#include "platform/ui/bottom_sheet.h"
#include "platform/ui/button.h"
#include "platform/ui/date_picker.h"
#include "platform/ui/icon.h"
#include "platform/ui/navigation_stack.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

QString productKey(const std::optional<qint64> &id)
{
    return id ? QString::number(*id) : u"null"_s;
}

// The result is both the key into _typed and the object name of the line edit, so a text finds its
// field again after the cards are rebuilt.
QString fieldKey(const QString &kind, const std::optional<qint64> &productId)
{
    return kind + u'-' + productKey(productId);
}

/** The sheet of currencies: one row per code, the current one checked; a press closes it with the code. */
QWidget *currencySheet(const QString &current)
{
    auto *sheet = new QWidget;
    sheet->setObjectName(u"currencySheet"_s);
    auto *column = new QVBoxLayout(sheet);
    column->setContentsMargins(20, 4, 20, 24);
    column->setSpacing(10);
    column->addWidget(ui::text(u"Choisir la devise"_s, ui::textStyle::sheetTitle));
    // The code is captured by value, as the loop variable is gone by the time a row is pressed.
    for (const QString &code : AddProductOrderRecapPage::currencies())
        column->addWidget(new FilterOption(
            u"currency_exchange"_s, code, QString(), code == current, [sheet, code] { ui::closeSheet(sheet, code); }));
    return sheet;
}

} // namespace

const QStringList &AddProductOrderRecapPage::currencies()
{
    static const QStringList codes {u"USD"_s, u"GHS"_s, u"EUR"_s, u"XOF"_s};
    return codes;
}

std::optional<double> AddProductOrderRecapPage::readExchangeRate(const QString &text)
{
    static const QRegularExpression decimal(
        QRegularExpression::anchoredPattern(u"[+-]?([0-9]+([.][0-9]*)?|[.][0-9]+)"_s));
    const QString typed = text.trimmed();
    if (!decimal.match(typed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double rate = typed.toDouble(&ok);
    return ok && std::isfinite(rate) ? std::optional<double>(rate) : std::nullopt;
}

// The first showCart() is called at the end since it reaches into widgets from the choices, the
// list and the footer: the pickers, the rate field, the total texts and the save button.
AddProductOrderRecapPage::AddProductOrderRecapPage(QWidget *parent)
    : QWidget(parent), _orderDate(QDateTime::currentDateTime())
{
    setObjectName(u"addProductOrderRecapPage"_s);
    ui::fillBackground(this, ui::color::white);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(detailAppBar(u"Récapitulatif de la commande"_s, this));

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(u"recapScroll"_s);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    ui::fillBackground(content, ui::color::white);
    auto *body = new QVBoxLayout(content);
    body->setContentsMargins(16, 12, 16, 16);
    body->setSpacing(12);
    body->addWidget(buildChoices());
    body->addWidget(buildProductsHeading());
    _emptyCart = ui::text(u"Panier vide — ajoutez au moins un produit."_s, ui::textStyle::body, ui::Tone::Grey);
    _emptyCart->setObjectName(u"emptyCartText"_s);
    _emptyCart->setAlignment(Qt::AlignCenter);
    body->addWidget(_emptyCart);
    _cards = new QVBoxLayout;
    _cards->setSpacing(10);
    body->addLayout(_cards);
    body->addStretch(1);
    scroll->setWidget(content);
    column->addWidget(scroll, 1);
    column->addWidget(buildFooter());

    state::watch(productOrderCartProvider(), this, [this] { showCart(); });
    showCart();
}

QWidget *AddProductOrderRecapPage::buildChoices()
{
    auto *box = new QWidget(this);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto *pickers = new QHBoxLayout;
    pickers->setSpacing(10);
    _dateField = new PickerField(
        u"Date de commande"_s, _orderDate.date().toString(u"dd/MM/yyyy"_s), u"calendar_today"_s, false,
        [this] { _pickDate(); }, box);
    _dateField->setObjectName(u"orderDateField"_s);
    pickers->addWidget(_dateField, 1);
    _currencyField = new PickerField(
        u"Devise"_s, _currency, u"currency_exchange"_s, false, [this] { _pickCurrency(); }, box);
    _currencyField->setObjectName(u"currencyField"_s);
    pickers->addWidget(_currencyField, 1);
    column->addLayout(pickers);

    // Made without a label: showFigures() writes one that names the current currency.
    _exchangeRateController = new TextFormField(fieldDecoration(QString()), box);
    _exchangeRateController->lineEdit()->setObjectName(u"exchangeRateField"_s);
    _exchangeRateController->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // The rate decides whether the order can be saved, so a change of its text sets the button
    // anew.
    connect(_exchangeRateController->lineEdit(), &QLineEdit::textChanged, this, [this] { showFigures(); });
    column->addWidget(_exchangeRateController);
    _notesController = new TextAreaField(fieldDecoration(u"Notes (optionnel)"_s), 2, box);
    _notesController->textEdit()->setObjectName(u"notesField"_s);
    column->addWidget(_notesController);
    return box;
}

QWidget *AddProductOrderRecapPage::buildProductsHeading()
{
    auto *heading = new QWidget(this);
    auto *row = new QHBoxLayout(heading);
    row->setContentsMargins(0, 6, 0, 0);
    row->addWidget(ui::text(u"Produits"_s, ui::textStyle::sectionTitle));
    row->addStretch(1);
    auto *add = new ui::Button(u"Ajouter un produit"_s, ui::Button::Kind::Text, heading);
    add->setObjectName(u"addProductButton"_s);
    add->setIconName(u"add"_s);
    add->setColor(ui::color::green);
    connect(add, &QPushButton::clicked, this, [this] { _goAddProduct(); });
    row->addWidget(add);
    return heading;
}

QWidget *AddProductOrderRecapPage::buildFooter()
{
    auto *footer = new QWidget(this);
    ui::fillBackground(footer, ui::color::white);
    auto *column = new QVBoxLayout(footer);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(10);
    auto *totalRow = new QHBoxLayout;
    _totalLabel = ui::text(QString(), ui::textStyle::emphasis);
    totalRow->addWidget(_totalLabel);
    totalRow->addStretch(1);
    _totalText = ui::text(QString(), 17, QFont::Bold, ui::Tone::Green);
    _totalText->setObjectName(u"purchaseTotal"_s);
    totalRow->addWidget(_totalText);
    column->addLayout(totalRow);
    _saveButton = new ui::Button(u"Enregistrer"_s, ui::Button::Kind::Filled, footer);
    _saveButton->setObjectName(u"saveOrderButton"_s);
    _saveButton->setIconName(u"check"_s);
    _saveButton->setColor(ui::color::green);
    _saveButton->setFixedHeight(48);
    ui::markPrimary(_saveButton);
    connect(_saveButton, &QPushButton::clicked, this, [this] { _saveOrder(); });
    column->addWidget(_saveButton);
    return footer;
}

// Builds one card and appends its cost label to _lineCosts, so the calls must follow the order of
// the cart: showFigures() pairs label and line by index.
QWidget *AddProductOrderRecapPage::_cartLineCard(const ProductOrderCartLine &line)
{
    QVBoxLayout *column = nullptr;
    QFrame *card = ui::card(u"cartLineCard"_s, QMargins(14, 12, 14, 12), 10, &column, ui::CardLook::Compact);
    const std::optional<qint64> productId = line.product.id;

    auto *head = new QHBoxLayout;
    auto *name = ui::text(line.product.name.value_or(u"—"_s), ui::textStyle::emphasis);
    name->setWordWrap(true);
    head->addWidget(name, 1);
    QToolButton *remove
        = ui::flatIconButton(u"delete_outline"_s, ui::color::red, 22, u"removeLine-"_s + productKey(productId), card);
    // The line is looked up by product at the press, not by the index it had when the card was
    // made, since a removal shifts the lines behind it. The loop leaves right after removeAt()
    // because the cart it walks has changed.
    connect(remove, &QToolButton::clicked, this, [this, productId] {
        const QList<ProductOrderCartLine> &cart = productOrderCartProvider().state();
        for (qsizetype index = 0; index < cart.size(); ++index)
            if (cart[index].product.id == productId) {
                productOrderCartProvider().removeAt(index);
                return;
            }
    });
    head->addWidget(remove);
    column->addLayout(head);

    const auto field = [this, card, productId](const QString &kind, const QString &label, const QString &initial) {
        auto *edit = new TextFormField(fieldDecoration(label), card);
        edit->lineEdit()->setObjectName(fieldKey(kind, productId));
        edit->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        // Text typed earlier wins over the cart's figure, so rebuilding the cards after a removal
        // keeps what the cart did not accept, such as a half-typed price.
        edit->setText(_typed.value(fieldKey(kind, productId), initial));
        // textEdited reports the user's typing and not setText(), so filling a field from code
        // does not write to the cart.
        connect(edit->lineEdit(), &QLineEdit::textEdited, this,
            [this, kind, productId](const QString &text) { fieldEdited(kind, productId, text); });
        return edit;
    };
    auto *first = new QHBoxLayout;
    first->setSpacing(10);
    first->addWidget(field(u"qty"_s, u"Qté commandée"_s, QString::number(line.qtyOrdered)));
    first->addWidget(field(u"purchase"_s, u"Prix achat"_s, store::twoDecimals(line.purchasePriceForeign)));
    column->addLayout(first);
    auto *second = new QHBoxLayout;
    second->setSpacing(10);
    second->addWidget(field(u"transport"_s, u"Transport"_s, wholeNumberText(line.transportPrice)));
    second->addWidget(field(u"sale"_s, u"Prix de vente"_s, wholeNumberText(line.salePrice)));
    column->addLayout(second);
    auto *cost = ui::text(QString(), ui::textStyle::label, ui::Tone::Grey);
    cost->setObjectName(u"lineCost-"_s + productKey(productId));
    column->addWidget(cost);
    _lineCosts << cost;
    return card;
}

// Text that cannot be read stays in the field and in _typed while the line keeps its last accepted
// figure: with 3 ordered, a quantity that readQuantity() refuses leaves the costs at 3 pieces
// until a readable one is typed.
void AddProductOrderRecapPage::fieldEdited(
    const QString &kind, const std::optional<qint64> &productId, const QString &text)
{
    _typed.insert(fieldKey(kind, productId), text);
    const QList<ProductOrderCartLine> &cart = productOrderCartProvider().state();
    qsizetype index = -1;
    for (qsizetype at = 0; at < cart.size() && index < 0; ++at)
        if (cart[at].product.id == productId)
            index = at;
    if (index < 0)
        return;
    ProductOrderCartNotifier &notifier = productOrderCartProvider();
    if (kind == u"qty"_s) {
        if (const std::optional<qint64> quantity = store::readQuantity(text))
            notifier.updateQty(index, *quantity);
        return;
    }
    const std::optional<double> price = store::readPrice(text);
    if (!price)
        return;
    // The kinds are the strings _cartLineCard() passes. What is neither quantity, purchase nor
    // transport is written as the sale price, so a new kind needs its own branch before the last
    // one.
    if (kind == u"purchase"_s)
        notifier.updatePurchasePrice(index, *price);
    else if (kind == u"transport"_s)
        notifier.updateTransportPrice(index, *price);
    else
        notifier.updateSalePrice(index, *price);
}

// The cards follow the list of product ids, order included: with products 12 and 7, a new quantity
// for 7 gives the same list and the cards stay, while removing 12 leaves 7 alone and they are made
// anew.
void AddProductOrderRecapPage::showCart()
{
    const QList<ProductOrderCartLine> &cart = productOrderCartProvider().state();
    QList<std::optional<qint64>> products;
    for (const ProductOrderCartLine &line : cart)
        products << line.product.id;
    if (products != _cardProducts) {
        // Only a line added or removed rebuilds the cards: an edit keeps its field, and with it the focus.
        while (QLayoutItem *item = _cards->takeAt(0)) {
            // A layout item does not own its widget, so the card is deleted first and then the
            // item that takeAt() handed over.
            delete item->widget();
            delete item;
        }
        // These labels went with the cards just deleted; the list must be empty before
        // _cartLineCard() appends the new ones.
        _lineCosts.clear();
        for (const ProductOrderCartLine &line : cart)
            _cards->addWidget(_cartLineCard(line));
        _cardProducts = products;
    }
    _emptyCart->setVisible(cart.isEmpty());
    showFigures();
}

// Writes what depends on the cart, the choices or the save under way, so code that changes one of
// them calls it afterwards. Lines of 3 at 12.5 and 2 at 10 give costs of 37.5 and 20 and a total
// of 57.5.
void AddProductOrderRecapPage::showFigures()
{
    const QList<ProductOrderCartLine> &cart = productOrderCartProvider().state();
    double total = 0;
    for (qsizetype index = 0; index < cart.size(); ++index) {
        const double cost = double(cart[index].qtyOrdered) * cart[index].purchasePriceForeign;
        total += cost;
        // Keeps the index within the labels when the cart holds more lines than there are cards at
        // the moment.
        if (index < _lineCosts.size())
            _lineCosts[index]->setText(u"Coût achat ligne : "_s + store::twoDecimals(cost));
    }
    _totalLabel->setText(u"Coût achat total ("_s + _currency + u')');
    _totalText->setText(store::twoDecimals(total));
    _exchangeRateController->setLabel(u"Taux de change ("_s + _currency + u" -> devise locale)"_s);
    _currencyField->setValue(_currency);
    _dateField->setValue(_orderDate.date().toString(u"dd/MM/yyyy"_s));
    _saveButton->setBusy(_isSaving);
    // _canSave() is false during a save; the second half keeps the button enabled while it shows
    // busy.
    _saveButton->setEnabled(_canSave() || _isSaving);
}

bool AddProductOrderRecapPage::_canSave() const
{
    const std::optional<double> rate = readExchangeRate(_exchangeRateController->text());
    return rate && *rate > 0 && !productOrderCartProvider().state().isEmpty() && !_isSaving;
}

QCoro::Task<> AddProductOrderRecapPage::_pickDate()
{
    QPointer self(this);
    // The task is started by a lambda that drops it, so an exception would reach no caller and is
    // caught here.
    try {
        ui::DatePickerOptions options;
        options.initialDate = _orderDate.date();
        options.firstDate = QDate(2020, 1, 1);
        options.lastDate = QDate(2100, 1, 1);
        const std::optional<QDate> picked = co_await ui::showDatePicker(this, options);
        // The page is tested first, because with it gone no member may be touched. An empty result
        // leaves the date as it was.
        if (!self || !picked)
            co_return;
        _orderDate = QDateTime(*picked, QTime(0, 0));
        showFigures();
    } catch (...) {
        qWarning("the order date picker stopped on a fault");
    }
}

// Changes the code that the labels show and the order carries; prices, total and rate stay as
// typed, with no conversion.
QCoro::Task<> AddProductOrderRecapPage::_pickCurrency()
{
    QPointer self(this);
    try {
        const std::optional<QString> chosen
            = co_await ui::showModalBottomSheet<QString>(this, currencySheet(_currency));
        if (!self || !chosen)
            co_return;
        _currency = *chosen;
        showFigures();
    } catch (...) {
        qWarning("the currency sheet stopped on a fault");
    }
}

// The grid lies beneath this page in the stack, so adding a product means going back to it, not
// pushing a second one.
void AddProductOrderRecapPage::_goAddProduct()
{
    ui::goBack(this);
}

QCoro::Task<> AddProductOrderRecapPage::_saveOrder()
{
    // The button stays enabled while busy, so this test is what stops a second order.
    if (!_canSave())
        co_return;
    // Declared outside the try because the catch block needs it too, to know whether the page
    // still exists.
    QPointer self(this);
    try {
        // Gathered before the request starts. The test above has found a rate above 0, so the
        // fallback of 0.0 is not reached.
        NewProductOrder order {_orderDate.date(), _currency,
            readExchangeRate(_exchangeRateController->text()).value_or(0.0), _notesController->text(),
            productOrderCartProvider().state()};
        _isSaving = true;
        showFigures();
        // The window is remembered now, since window() cannot be asked once the page is gone.
        QPointer<QWidget> shownOn(window());
        const ApiResponse<ProductOrder> response = co_await productOrderProvider().addProductOrder(std::move(order));
        if (!self) {
            // The page is gone; the holder reloaded the orders all the same, and a refusal shows on the window.
            if (response.errorMessage && shownOn)
                showSnackBar(shownOn, simpleSnackBarMethod(*response.errorMessage, BarKind::Failure));
            co_return;
        }
        _isSaving = false;
        if (response.errorMessage) {
            showFigures();
            showSnackBar(this, simpleSnackBarMethod(*response.errorMessage, BarKind::Failure));
            co_return;
        }
        showSnackBar(
            this, simpleSnackBarMethod(response.successMessage.value_or(u"Commande enregistrée"_s), BarKind::Success));
        const qint64 orderId = response.data && response.data->id ? *response.data->id : 0;
        auto *stack = ui::NavigationStack::of(this);
        // The page is replaced if it is still on top; one opened over it meanwhile is left alone.
        if (stack && stack->top() == this)
            stack->replaceTop(new ProductOrderDetailsPage(orderId));
    } catch (...) {
        qWarning("the order save stopped on a fault");
        if (!self)
            co_return;
        // A fault ends the save too: the flag is cleared so that the order can be sent again.
        _isSaving = false;
        showFigures();
    }
}
