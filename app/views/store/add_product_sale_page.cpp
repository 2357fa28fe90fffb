/*
 * Builds a sale from products picked in a grid and sends it to the server. The sale's lines live
 * in the cart provider, and the rows, keyed by product id, are views of it: a tap or an edit
 * changes the cart first, then the row, the sums and the tile counts are redrawn from it. Saving
 * checks the boxes, asks for the customer, sends the cart's items with the total and the paid
 * amount, then empties the page and opens the returned transaction. Two flags bar a second save
 * during those waits, and code resuming after a wait first checks that the page still exists.
 */
#include "app/views/store/add_product_sale_page.h"

#include "app/models/decimal_text.h"
#include "app/providers/store/product_provider.h"
#include "app/providers/store/product_transaction_provider.h"
#include "app/views/kit/kit.h"
#include "app/views/kit/total_field.h"
#include "app/views/routes.h"
#include "app/views/store/store_figures.h"
#include "platform/ui/button.h"
#include "platform/ui/date_picker.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/list_view.h"
#include "platform/ui/navigation_stack.h"
#include "platform/ui/pull_to_refresh.h"
#include "platform/ui/search_field.h"
#include "platform/ui/spinner.h"
#include "platform/ui/switch.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

/** From this width on, the grid and the sale stand side by side. */
constexpr int sideBySideWidth = 720;

const QString quantityMessage = u"Saisissez une quantité entière d'au moins 1"_s;
const QString priceMessage = u"Saisissez un prix valide (par exemple 12,5)"_s;
const QString amountMessage = u"Saisissez un montant valide (par exemple 5 000)"_s;

/** An amount as the sale's boxes show it and the server reads it back: 1500 is "1500.0". */
QString amountFieldText(double amount)
{
    // An amount that decimalText gives no text for is shown as "0.0", so the box is not left
    // blank.
    return decimalText(amount).value_or(u"0.0"_s);
}

/** The red message under a box; hidden until the box does not read. */
QLabel *errorUnder(const QString &objectName, QWidget *parent)
{
    QLabel *error = ui::text(QString(), ui::textStyle::small, ui::Tone::Red, parent);
    error->setObjectName(objectName);
    error->setWordWrap(true);
    error->hide();
    return error;
}

// Callers pass the failed check itself as shown, so one call both raises the message and takes it
// away once the box reads again.
void showError(QLabel *error, const QString &message, bool shown)
{
    error->setText(message);
    error->setVisible(shown);
}

/** A small filled number box of a line. */
QLineEdit *lineBox(const QString &objectName, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(objectName);
    ui::setFieldLook(box, ui::FieldLook::Filled);
    box->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    return box;
}

/** Starts a reload of the products; the pull indicator does not wait for it (the grid shows the spinner). */
QCoro::Task<> startProductsReload()
{
    productProvider().getAllProducts();
    co_return;
}

} // namespace

/** The boxes of one line: the quantity, the unit price, and the line's total, with a delete button. */
class AddProductSalePage::LineRow : public QFrame
{
public:
    LineRow(AddProductSalePage *page, const ProductSaleCartLine &line) : QFrame(page)
    {
        // The product id makes the name distinct for each row: the line of product 7 is
        // "saleLine:7".
        setObjectName(u"saleLine:"_s + QString::number(line.id));
        ui::makeCard(this, ui::CardLook::Compact);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(12, 8, 6, 8);
        row->setSpacing(8);
        auto *column = new QVBoxLayout;
        column->setSpacing(6);

        auto *first = new QHBoxLayout;
        first->setSpacing(8);
        quantity = lineBox(u"quantityField"_s, this);
        quantity->setFixedWidth(50);
        // Replaces the hint lineBox set, since a quantity has no decimals. A hint only steers
        // on-screen keyboards and filters nothing typed, so the text still has to go through
        // readQuantity.
        quantity->setInputMethodHints(Qt::ImhDigitsOnly);
        first->addWidget(quantity);
        first->addWidget(ui::text(u"x"_s, ui::textStyle::body, ui::Tone::Grey, this));
        QLabel *name = ui::elidedText(line.name, ui::textStyle::emphasis, ui::Tone::Ink, this);
        name->setObjectName(u"lineName"_s);
        first->addWidget(name, 1);
        column->addLayout(first);
        quantityError = errorUnder(u"quantityError"_s, this);
        column->addWidget(quantityError);

        auto *second = new QHBoxLayout;
        second->setSpacing(6);
        second->addWidget(ui::text(u"Prix unitaire: "_s, ui::textStyle::label, ui::Tone::Grey, this));
        price = lineBox(u"unitPriceField"_s, this);
        price->setFixedWidth(90);
        // The unit price is written only here. show() leaves this box alone, so adding another
        // unit of the same product does not overwrite a price the user is typing.
        price->setText(amountFieldText(line.unitPrice));
        second->addWidget(price);
        second->addSpacing(6);
        second->addWidget(ui::text(u"Prix total : "_s, ui::textStyle::label, ui::Tone::Grey, this));
        total = ui::text(QString(), ui::textStyle::value, ui::Tone::Green, this);
        total->setObjectName(u"lineTotal"_s);
        second->addWidget(total);
        second->addStretch(1);
        column->addLayout(second);
        priceError = errorUnder(u"unitPriceError"_s, this);
        column->addWidget(priceError);
        row->addLayout(column, 1);

        QToolButton *remove = ui::flatIconButton(u"delete"_s, ui::color::red, 22, u"removeLineButton"_s, this);
        remove->setToolTip(u"Retirer une unité"_s);
        row->addWidget(remove, 0, Qt::AlignVCenter);

        // The id is copied because the handlers outlive the constructor's line reference. They
        // look the line up in the cart again at each signal and so do not work on stale figures.
        const qint64 id = line.id;
        // textEdited fires for the user's typing but not for setText, so the quantity that show()
        // writes does not come back through onQuantityEdited.
        connect(quantity, &QLineEdit::textEdited, page,
            [page, id](const QString &text) { page->onQuantityEdited(id, text); });
        connect(
            price, &QLineEdit::textEdited, page, [page, id](const QString &text) { page->onPriceEdited(id, text); });
        connect(remove, &QToolButton::clicked, page, [page, id] { page->removeProduct(id); });
        show(line);
    }

    /** The line's quantity in its box and its total; the unit price box keeps what was typed. */
    void show(const ProductSaleCartLine &line)
    {
        // The overload hides QWidget::show() for calls made on a LineRow; making the widget
        // visible is left to the layout it is inserted into. The quantity written comes from the
        // cart, so any earlier message under the box is withdrawn with it.
        quantity->setText(QString::number(line.quantity));
        showError(quantityError, quantityMessage, false);
        showTotal(line);
    }
    // Touches neither box, which makes it the one to call while the user types: rewriting a box
    // then would move the cursor. A total of 1500 reads "1500.0 FCFA".
    void showTotal(const ProductSaleCartLine &line) { total->setText(amountFieldText(line.totalPrice) + u" FCFA"_s); }

    // Both boxes are read before the result is combined, so a line with two bad boxes shows both
    // messages at once.
    bool validate()
    {
        const bool quantityReads = store::readQuantity(quantity->text()).has_value();
        const bool priceReads = store::readPrice(price->text()).has_value();
        showError(quantityError, quantityMessage, !quantityReads);
        showError(priceError, priceMessage, !priceReads);
        return quantityReads && priceReads;
    }

    // The row's children, deleted with it. The page reaches the two error labels directly, to show
    // the result of an edit without checking the other box.
    QLineEdit *quantity;
    QLabel *quantityError;
    QLineEdit *price;
    QLabel *priceError;
    QLabel *total;
};

// The build steps come before the first showProducts(), which reads the search bar and the grid
// body, and before fitLines(), which reads the lines column and its scroll area.
AddProductSalePage::AddProductSalePage(QWidget *parent)
    : QWidget(parent)
    , _saleDate(QDateTime::currentDateTime())
    , _saleDateLabel(_saleDate.date().toString(u"yyyy-MM-dd"_s))
{
    setObjectName(u"addProductSalePage"_s);
    ui::fillBackground(this, ui::color::white);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildAppBar());
    // In a desktop window the grid and the sale stand side by side, each the whole height; in a narrow one, the
    // grid over the sale.
    _body = new QBoxLayout(QBoxLayout::LeftToRight);
    _body->setSpacing(0);
    _body->addWidget(buildGrid(), 3);
    _split = ui::divider(ui::DividerLook::Light, this);
    _body->addWidget(_split);
    auto *sale = new QWidget(this);
    auto *saleColumn = new QVBoxLayout(sale);
    saleColumn->setContentsMargins(0, 0, 0, 0);
    saleColumn->setSpacing(0);
    saleColumn->addWidget(buildLinesHeader());
    saleColumn->addWidget(buildLines(), 1);
    // Holds both amount rows in one widget, so that setSaving() can disable them together.
    _amounts = new QWidget(this);
    auto *amounts = new QVBoxLayout(_amounts);
    amounts->setContentsMargins(16, 8, 16, 0);
    amounts->setSpacing(10);
    amounts->addWidget(buildTotals());
    amounts->addWidget(buildPaidRow());
    saleColumn->addWidget(_amounts);
    saleColumn->addWidget(buildSaveButton());
    _body->addWidget(sale, 2);
    column->addLayout(_body, 1);
    // Called once the body has its three items, because arrange() sets the stretch of items 0 and
    // 2 by position: the grid and the sale, with the divider between them as item 1.
    arrange();

    // A new sale starts empty; the cart is the page's alone while it is open.
    productSaleCartProvider().clear();
    state::watch(productProvider(), this, [this] { showProducts(); });
    // Shows whatever state the products are in already; the watch above takes care of later
    // changes. It runs after the cart is cleared, so that the tiles start without counts from an
    // earlier sale.
    showProducts();
    showLinesEmpty();
    fitLines();
}

void AddProductSalePage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void AddProductSalePage::arrange()
{
    // The limit itself counts as wide: 720 gives side by side, 719 gives the grid over the sale.
    const bool sideBySide = width() >= sideBySideWidth;
    const QBoxLayout::Direction direction = sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    // Resizes that stay on the same side of the limit end here. The property is needed for the
    // first call: the body is created LeftToRight, so in a wide window the direction already
    // matches while the divider and the stretches are still unset.
    if (_body->direction() == direction && _split->property("arranged").toBool())
        return;
    _split->setProperty("arranged", true);
    _body->setDirection(direction);
    // The line between the two: across the page under the grid, or down it beside the grid.
    if (sideBySide) {
        // The maximum is written as well as the minimum because the other arrangement capped the
        // other side at 1; without lifting that cap the divider would stay a dot after a switch.
        _split->setMinimumSize(1, 0);
        _split->setMaximumSize(1, QWIDGETSIZE_MAX);
    } else {
        _split->setMinimumSize(0, 1);
        _split->setMaximumSize(QWIDGETSIZE_MAX, 1);
    }
    // Spare room is shared 3 to 2 side by side and 2 to 1 when stacked, as far as the minimum
    // sizes allow. In a wide window, 1000 spare pixels go 600 to the grid and 400 to the sale.
    _body->setStretch(0, sideBySide ? 3 : 2);
    _body->setStretch(2, sideBySide ? 2 : 1);
}

QWidget *AddProductSalePage::buildAppBar()
{
    _searchBar = new ProductSearchBar(u"Ajouter une vente"_s, this);
    connect(_searchBar, &ProductSearchBar::queryChanged, this, [this] { showProducts(); });
    return _searchBar;
}

QWidget *AddProductSalePage::buildGrid()
{
    // showProducts() finds the grid again by this object name and casts its model to
    // ProductGridModel, so the name and the model type have to stay in step with it.
    ui::GridView *grid = productGrid(u"productGrid"_s, this);
    grid->setBottomSpace(12);
    connect(grid, &QListView::clicked, this, [this, grid](const QModelIndex &index) {
        if (index.isValid())
            addProduct(static_cast<ProductGridModel *>(grid->model())->productAt(index.row()));
    });
    auto *pull = new ui::PullToRefresh(grid);
    pull->setOnRefresh(startProductsReload);
    _gridBody = new ui::AsyncValueView(this);
    _gridBody->setObjectName(u"productBody"_s);
    _gridBody->setDataWidget(pull);
    _gridBody->setEmptyText(u"Aucun produit trouvé"_s);
    _gridBody->setEmptyIcon(u"inventory_2"_s);
    _gridBody->setSpinnerColor(ui::color::orange);
    _gridBody->setErrorPrefix(u"Erreur: "_s);
    // A wrapper of its own, so that setSaving() can disable the whole product area, pull to
    // refresh included.
    _gridArea = new QWidget(this);
    auto *row = new QHBoxLayout(_gridArea);
    row->setContentsMargins(16, 8, 16, 0);
    row->addWidget(_gridBody);
    return _gridArea;
}

QWidget *AddProductSalePage::buildLinesHeader()
{
    auto *box = new QWidget(this);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(16, 6, 12, 2);
    row->addWidget(ui::text(u"Produits sélectionnés"_s, ui::textStyle::sectionTitle, ui::Tone::Ink, box));
    row->addStretch(1);
    _dateButton = new ui::Button(_saleDateLabel, ui::Button::Kind::Text, box);
    _dateButton->setObjectName(u"saleDateButton"_s);
    _dateButton->setIconName(u"calendar_today"_s);
    _dateButton->setColor(ui::color::brandGreen);
    connect(_dateButton, &QPushButton::clicked, this, [this] { _pickDate(); });
    row->addWidget(_dateButton);
    return box;
}

QWidget *AddProductSalePage::buildLines()
{
    _linesArea = new QScrollArea(this);
    _linesArea->setObjectName(u"saleLines"_s);
    _linesArea->setFrameShape(QFrame::NoFrame);
    _linesArea->setWidgetResizable(true);
    _linesArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui::fillViewport(_linesArea, ui::color::white);
    auto *content = new QWidget;
    ui::fillBackground(content, ui::color::white);
    _linesColumn = new QVBoxLayout(content);
    _linesColumn->setContentsMargins(16, 4, 16, 4);
    _linesColumn->setSpacing(8);
    _noLines = ui::text(u"Aucun produit sélectionné."_s, ui::textStyle::body, ui::Tone::Grey, content);
    _noLines->setObjectName(u"noLinesText"_s);
    _noLines->setAlignment(Qt::AlignCenter);
    _linesColumn->addWidget(_noLines);
    // The trailing stretch keeps the rows at the top of the area. addProduct() relies on it being
    // the last item.
    _linesColumn->addStretch(1);
    _linesArea->setWidget(content);
    return _linesArea;
}

QWidget *AddProductSalePage::buildTotals()
{
    auto *box = new QWidget(this);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    _totalController = new QLineEdit(u"0.0"_s);
    _totalController->setObjectName(u"totalField"_s);
    row->addWidget(new TotalField(u"Total"_s, _totalController, false, {}, box));

    auto *toPay = new QWidget(box);
    auto *toPayColumn = new QVBoxLayout(toPay);
    toPayColumn->setContentsMargins(0, 0, 0, 0);
    toPayColumn->setSpacing(2);
    _toPayController = new QLineEdit(u"0.0"_s);
    _toPayController->setObjectName(u"toPayField"_s);
    toPayColumn->addWidget(new TotalField(u"Total à payer"_s, _toPayController, true, {}, toPay));
    _toPayError = errorUnder(u"toPayError"_s, toPay);
    toPayColumn->addWidget(_toPayError);
    // Only the user's edits are copied into the paid field; the sum written by the lines is not an edit.
    connect(_toPayController, &QLineEdit::textEdited, this, &AddProductSalePage::_onToPayEdited);
    row->addWidget(toPay);
    row->addStretch(1);
    return box;
}

QWidget *AddProductSalePage::buildPaidRow()
{
    auto *box = new QWidget(this);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(ui::text(u"Total Payé : "_s, ui::textStyle::value, ui::Tone::Ink, box));
    _paidController = new QLineEdit(u"0.0"_s, box);
    _paidController->setObjectName(u"paidField"_s);
    ui::setFieldLook(_paidController, ui::FieldLook::Filled);
    _paidController->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    _paidController->setFixedWidth(150);
    // Typing only takes the message away; the amount is checked again in validateForm(), so a
    // half-typed number is not marked red.
    connect(_paidController, &QLineEdit::textEdited, this, [this] { showError(_paidError, amountMessage, false); });
    row->addWidget(_paidController);
    row->addStretch(1);
    row->addWidget(ui::text(u"Payée"_s, ui::textStyle::value, ui::Tone::Ink, box));
    _isPaid = new ui::Switch(box);
    _isPaid->setObjectName(u"paidSwitch"_s);
    // Set before the signal is connected: _setPaid() writes to _paidError, which is created
    // further down.
    _isPaid->setChecked(true);
    connect(_isPaid, &ui::Switch::toggled, this, &AddProductSalePage::_setPaid);
    row->addWidget(_isPaid);
    column->addLayout(row);
    _paidError = errorUnder(u"paidError"_s, box);
    column->addWidget(_paidError);
    return box;
}

QWidget *AddProductSalePage::buildSaveButton()
{
    // Page 0 is the button and page 1 the spinner; setSaving() switches between them by these
    // indexes, so the order of the two addWidget calls matters.
    auto *box = _saveBox = new QStackedWidget(this);
    box->setContentsMargins(16, 12, 16, 16);
    _saveButton = new ui::Button(u"Enregistrer la vente"_s, ui::Button::Kind::Filled, box);
    _saveButton->setObjectName(u"saveSaleButton"_s);
    _saveButton->setIconName(u"shopping_bag"_s);
    _saveButton->setColor(ui::color::green);
    _saveButton->setFixedHeight(48);
    _saveButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    ui::markPrimary(_saveButton);
    connect(_saveButton, &QPushButton::clicked, this, [this] { _onSavePressed(); });
    box->addWidget(_saveButton);
    auto *spinnerBox = ui::centred(_savingSpinner = new ui::Spinner(ui::color::orange, 32));
    _savingSpinner->setObjectName(u"savingSpinner"_s);
    box->addWidget(spinnerBox);
    // The button's 48 plus the top and bottom margins of 12 and 16, which makes 76. The fixed
    // height keeps the page from shifting when the spinner takes the button's place.
    box->setFixedHeight(48 + 28);
    return box;
}

// Runs on each product change, each search and each cart change, since the tiles carry the cart's
// counts. Names are lowercased before the comparison, so the query has to be in lower case to
// match. A product without a name counts as an empty one and appears only when nothing is
// searched.
void AddProductSalePage::showProducts()
{
    const ProductNotifier::State &value = productProvider().state();
    const QString query = _searchBar->query();
    QList<Product> shown;
    if (const QList<Product> *products = value.valueOrNull())
        for (const Product &product : *products)
            if (query.isEmpty() || product.name.value_or(QString()).toLower().contains(query))
                shown << product;
    auto *grid = _gridBody->findChild<QListView *>(u"productGrid"_s);
    static_cast<ProductGridModel *>(grid->model())->setProducts(shown, productSaleCartProvider().state().counts);
    // Emptiness is judged on the filtered list rather than the loaded one, so a search without a
    // match shows the empty text even though products exist.
    _gridBody->showValue(value, [&shown](const QList<Product> &) { return shown.isEmpty(); });
}

QCoro::Task<> AddProductSalePage::_pickDate()
{
    // The page can be closed while the picker is open. The guarded pointer is then null, and the
    // coroutine must end without touching a member.
    QPointer self(this);
    try {
        const int year = QDate::currentDate().year();
        ui::DatePickerOptions options;
        options.initialDate = QDate::currentDate();
        // The range runs from 1 January of last year to 1 January two years ahead, so today, the
        // initial date, always lies inside it.
        options.firstDate = QDate(year - 1, 1, 1);
        options.lastDate = QDate(year + 2, 1, 1);
        const std::optional<QDate> picked = co_await ui::showDatePicker(this, options);
        if (!self || !picked)
            co_return;
        // Only the day is replaced; the time of day from when the page was opened is kept.
        _saleDate = QDateTime(*picked, _saleDate.time());
        _saleDateLabel = picked->toString(u"dd-MM-yyyy"_s);
        _dateButton->setText(_saleDateLabel);
    } catch (...) {
        qWarning("the sale date picker stopped on a fault");
    }
}

void AddProductSalePage::addProduct(const Product &product)
{
    // A product without an id cannot be keyed in the cart or in _rows. The saving check keeps the
    // cart from changing while its items are on their way to the server.
    if (!product.id || _isSaving)
        return;
    const qint64 id = *product.id;
    // The cart comes first, because both branches below read the line back from it. A product
    // already listed has its row refreshed instead of getting a second one.
    productSaleCartProvider().addProduct(product);
    if (_rows.count(id)) {
        showLine(id, true);
    } else {
        auto *row = new LineRow(this, *productSaleCartProvider().lineFor(id));
        _rows.emplace(id, row);
        // One before the end, so ahead of the trailing stretch: the first row goes in at index 1,
        // after the empty text, the second at index 2. Rows therefore stand in the order they were
        // added, and the layout takes the row over from the page as parent.
        _linesColumn->insertWidget(_linesColumn->count() - 1, row);
    }
    updateTotalAmount();
    showProducts();
    showLinesEmpty();
}

void AddProductSalePage::removeProduct(qint64 productId)
{
    if (!productSaleCartProvider().lineFor(productId) || _isSaving)
        return;
    // Takes off one unit, not the whole line. showLine() then either writes the lower quantity or,
    // if the cart no longer holds the line, removes the row.
    productSaleCartProvider().removeOne(productId);
    showLine(productId, true);
    updateTotalAmount();
    showProducts();
    showLinesEmpty();
}

// Brings one row in step with the cart, and removes it when the cart has no such line.
// withQuantity is false while the user types in a box of the row, so that the typed text stays as
// it is.
void AddProductSalePage::showLine(qint64 productId, bool withQuantity)
{
    const std::optional<ProductSaleCartLine> line = productSaleCartProvider().lineFor(productId);
    if (!line) {
        removeRow(productId);
        return;
    }
    const auto row = _rows.find(productId);
    if (row == _rows.end())
        return;
    if (withQuantity)
        row->second->show(*line);
    else
        row->second->showTotal(*line);
}

void AddProductSalePage::removeRow(qint64 productId)
{
    const auto row = _rows.find(productId);
    if (row == _rows.end())
        return;
    // Later: the row's own delete button may be what removes it.
    row->second->hide();
    // The row lives on until the event loop deletes it. Without its name it cannot be mistaken for
    // the new row if the same product is added again before then.
    row->second->setObjectName(QString());
    row->second->deleteLater();
    // Erased at once, though the widget goes later, so that validateForm() and fitLines() no
    // longer count the row.
    _rows.erase(row);
}

void AddProductSalePage::onQuantityEdited(qint64 productId, const QString &text)
{
    const std::optional<qint64> quantity = store::readQuantity(text);
    if (const auto row = _rows.find(productId); row != _rows.end())
        showError(row->second->quantityError, quantityMessage, !quantity);
    // Text that does not read is passed to the cart as 0. The row stays with its message, so the
    // user can clear the box and type a new number, and validate() refuses the save until it
    // reads.
    productSaleCartProvider().setQuantity(productId, quantity.value_or(0));
    if (quantity.value_or(0) > 0 && productSaleCartProvider().lineFor(productId)) {
        showLine(productId, false);
        updateTotalAmount();
    }
    showProducts();
}

void AddProductSalePage::onPriceEdited(qint64 productId, const QString &text)
{
    const std::optional<double> price = store::readPrice(text);
    if (const auto row = _rows.find(productId); row != _rows.end())
        showError(row->second->priceError, priceMessage, !price);
    // A price that does not read is refused under its box: the line keeps the last price that did.
    if (!price || !productSaleCartProvider().lineFor(productId))
        return;
    // Reached only with a price that reads and a line still in the cart. The total is then taken
    // back from the cart rather than multiplied here, so the row and the sums come from the same
    // figures.
    productSaleCartProvider().setUnitPrice(productId, *price);
    showLine(productId, false);
    updateTotalAmount();
}

// Writes the cart's sum into the boxes after a change to the lines. It replaces an amount the user
// typed in the to-pay box, so a message about that text is withdrawn too.
void AddProductSalePage::updateTotalAmount()
{
    const QString text = amountFieldText(productSaleCartProvider().total());
    _totalController->setText(text);
    _toPayController->setText(text);
    showError(_toPayError, amountMessage, false);
    // An unpaid sale keeps the amount the user typed as paid now: writing the total there would send the sale
    // as fully paid.
    if (_isPaid->isChecked()) {
        _paidController->setText(text);
        showError(_paidError, amountMessage, false);
    }
    fitLines();
}

void AddProductSalePage::fitLines()
{
    // The lines scroll up and down only: in a small window beside the grid, a line wider than its area lost its
    // total and its delete button past the right edge. The area takes what its widest line needs, the grid the
    // rest.
    if (_lineWidth == 0) {
        // Measured once on a line of a large sale, before any line comes, so that the first line added moves
        // no tile from under the pointer.
        LineRow probe(this, ProductSaleCartLine {0, QString(), 1, 9'999'999, 99'999'999});
        _lineWidth = probe.minimumSizeHint().width();
    }
    // Starts from the measured width, so the area does not get narrower than that when lines are
    // removed; a wider row still pushes it out.
    int widest = _lineWidth;
    for (const auto &[id, row] : _rows)
        widest = std::max(widest, row->minimumSizeHint().width());
    const QMargins margins = _linesColumn->contentsMargins();
    // Room for the vertical scroll bar is reserved whether it shows or not, so its appearance does
    // not cover the delete buttons.
    _linesArea->setMinimumWidth(
        widest + margins.left() + margins.right() + _linesArea->verticalScrollBar()->sizeHint().width());
}

void AddProductSalePage::_onToPayEdited(const QString &text)
{
    // An empty box is accepted, as in validateForm(), so no message appears while the user clears
    // it to type another amount.
    showError(_toPayError, amountMessage, !text.trimmed().isEmpty() && !store::readPrice(text));
    // Unpaid, the paid field keeps what the user typed there.
    if (!_isPaid->isChecked())
        return;
    // The text is copied as typed, even when it does not read. The message then stands under the
    // to-pay box alone, and validateForm() checks the paid box separately before a save.
    _paidController->setText(text);
    showError(_paidError, amountMessage, false);
}

void AddProductSalePage::_setPaid(bool paid)
{
    // Switching to paid takes the to-pay text, including an amount the user typed there. Switching
    // to unpaid starts from "0.0", where the part paid now can be entered.
    _paidController->setText(paid ? _toPayController->text() : u"0.0"_s);
    showError(_paidError, amountMessage, false);
}

bool AddProductSalePage::validateForm()
{
    bool valid = true;
    // validate() stands on the left of && so that it runs for every row; the other way round, the
    // rows after the first bad one would show no message.
    for (const auto &[id, row] : _rows)
        valid = row->validate() && valid;
    // "Total à payer" is not sent; it may be left empty, but a number there must read.
    const QString toPay = _toPayController->text();
    const bool toPayReads = toPay.trimmed().isEmpty() || store::readPrice(toPay);
    showError(_toPayError, amountMessage, !toPayReads);
    const bool paidReads = store::readPrice(_paidController->text()).has_value();
    showError(_paidError, amountMessage, !paidReads);
    return valid && toPayReads && paidReads;
}

QCoro::Task<> AddProductSalePage::_onSavePressed()
{
    // Setting _isSaving alone would not do: it becomes true only after the customer is chosen, and
    // a second press before that would open a second choice.
    if (_isSaving || _choosingCustomer)
        co_return;
    QPointer self(this);
    try {
        if (!validateForm())
            co_return;
        _choosingCustomer = true;
        const std::optional<Customer> customer = co_await routes::chooseShopCustomer(this);
        // With the page gone, even the flag must not be reset, as it went with the page.
        if (!self)
            co_return;
        _choosingCustomer = false;
        // Leaving the choice without a customer ends the attempt and keeps the sale as it was,
        // ready for another press.
        if (!customer || !customer->id)
            co_return;
        // Awaited inside the try, so an exception during the request also reaches the handler
        // below, which gives the page its input back.
        co_await saveSale(*customer->id);
    } catch (...) {
        qWarning("the sale stopped on a fault");
        if (self) {
            _choosingCustomer = false;
            setSaving(false);
        }
    }
}

QCoro::Task<> AddProductSalePage::saveSale(qint64 customerId)
{
    QPointer self(this);
    setSaving(true);
    // validateForm() passes when there are no rows at all, so the empty sale is caught here, after
    // the customer was chosen.
    if (productSaleCartProvider().state().lines.isEmpty()) {
        showSnackBar(this, plainSnackBar(u"Veuillez ajouter des produits à l'achat."_s));
        setSaving(false);
        co_return;
    }
    // Every box was checked before the customer was chosen, and none takes input since. The request's values
    // are locals: a temporary inside the awaited expression is destroyed twice by this compiler.
    QString saleDate = _saleDate.date().toString(u"yyyy-MM-dd"_s);
    QList<nlohmann::ordered_json> items = productSaleCartProvider().saleItems();
    const double total = readAmount(_totalController->text()).value_or(0);
    const double paid = readAmount(_paidController->text()).value_or(0);
    QCoro::Task<ApiResponse<ProductSale>> saving
        = productTransactionProvider().creatTransaction(std::move(saleDate), std::move(items), customerId, total, paid);
    const ApiResponse<ProductSale> response = co_await std::move(saving);
    if (!self)
        co_return; // the holders reloaded all the same
    // On a refusal the cart, the boxes and the date stay untouched, so the user can correct the
    // sale or press save again.
    if (response.errorMessage) {
        setSaving(false);
        showSnackBar(this, simpleSnackBarMethod(*response.errorMessage, BarKind::Failure));
        co_return;
    }
    // Kept in a member before resetSale(), which does not clear it, and read again below to open
    // the transaction's page.
    _transaction = response.data ? response.data->transaction.toOptional() : std::nullopt;
    showSnackBar(this, simpleSnackBarMethod(response.successMessage.value_or(QString()), BarKind::Success));
    // The sale is emptied while input is still disabled, so a tap cannot add to the old cart in
    // between.
    resetSale();
    setSaving(false);
    // A sale the server saved without its transaction leaves nothing to open; the message said it is saved.
    if (!_transaction)
        co_return;
    if (auto *stack = ui::NavigationStack::of(this))
        stack->pushPage(routes::transactionDetailPage(_transaction->id.value_or(0)));
}

// The one switch between editing and saving. Each true has to be followed by a false on every way
// out that leaves the page open, or its input stays locked behind the spinner.
void AddProductSalePage::setSaving(bool saving)
{
    _isSaving = saving;
    _gridArea->setEnabled(!saving);
    _linesArea->setEnabled(!saving);
    _amounts->setEnabled(!saving);
    _dateButton->setEnabled(!saving);
    // Swapping the button for the spinner also takes away the means to press save again.
    _saveBox->setCurrentIndex(saving ? 1 : 0);
}

void AddProductSalePage::resetSale()
{
    productSaleCartProvider().clear();
    for (auto row = _rows.begin(); row != _rows.end();) {
        const qint64 id = row->first;
        // Steps on before removeRow() erases the entry, since the iterator to an erased entry may
        // no longer be used.
        ++row;
        removeRow(id);
    }
    _totalController->setText(u"0.0"_s);
    _toPayController->clear();
    // If this flips the switch, _setPaid() runs and copies the to-pay text, just cleared, into the
    // paid box. That is why "0.0" is written there afterwards.
    _isPaid->setChecked(true);
    _paidController->setText(u"0.0"_s);
    for (QLabel *error : {_toPayError, _paidError})
        error->hide();
    // The cart is empty by now, so this takes the counts off the tiles. The search text is left as
    // it is, and the grid stays filtered by it.
    showProducts();
    showLinesEmpty();
}

void AddProductSalePage::showLinesEmpty()
{
    _noLines->setVisible(productSaleCartProvider().state().lines.isEmpty());
}
