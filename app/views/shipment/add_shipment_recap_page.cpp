/*
 * Builds the last form before a shipment is saved, shows the shared shipment cart in it as
 * editable cards, and sends the result. The cart lives in shipmentCartProvider(): card edits go
 * there, and the watch on it brings them back through showCart(), which reuses the cards. Parcels,
 * dates, vehicle and driver belong to the page itself. Changes that can affect the save rule end
 * in build(), which refreshes the total, the empty-list texts and the save button from the current
 * state. Saving checks _canSave(), turns the entries into a NewShipment, awaits the answer and
 * puts the detail page in place of this one.
 */
#include "app/views/shipment/add_shipment_recap_page.h"

#include "app/providers/customer_provider.h"
#include "app/providers/driver_provider.h"
#include "app/providers/shipment_bodies.h"
#include "app/providers/shipment_cart_provider.h"
#include "app/providers/shipment_provider.h"
#include "app/providers/vehicle_provider.h"
#include "app/views/kit/kit.h"
#include "app/views/kit/value_texts.h"
#include "app/views/kit/widgets/back_button_widget.h"
#include "app/views/kit/widgets/picker_field.h"
#include "app/views/routes.h"
#include "app/views/shipment/directory_pickers.h"
#include "app/views/shipment/edit_shipment_sheet.h"
#include "app/views/shipment/shipment_detail_page.h"
#include "platform/ui/button.h"
#include "platform/ui/date_picker.h"
#include "platform/ui/icon.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/navigation_stack.h"
#include "platform/ui/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

/** A dense field with its caption above: filled, rounded, without a border line. */
QLineEdit *captionedField(
    const QString &caption, const QString &objectName, ui::FieldLook look, QWidget *parent, QVBoxLayout *into)
{
    // Caption, gap and field are added to the caller's column, so the caller decides where they
    // stand. Fields placed side by side each get a column of their own with spacing 0, which
    // leaves these 4 pixels as the gap.
    into->addWidget(ui::text(caption, 12, QFont::DemiBold, ui::Tone::Grey, parent));
    into->addSpacing(4);
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setMinimumHeight(40);
    edit->setFont(ui::font(14));
    ui::setFieldLook(edit, look);
    into->addWidget(edit);
    return edit;
}

// Builds only the look; the caller connects the click. The object name is the same on every card,
// so a lookup by name has to start from the card.
QToolButton *deleteButton(const QString &tooltip, QWidget *parent)
{
    QToolButton *button = ui::flatIconButton(
        QStringLiteral("delete_outline"), ui::color::red, 20, QStringLiteral("deleteButton"), parent);
    button->setToolTip(tooltip);
    // Small enough to sit on the card's title line.
    button->setFixedSize(28, 28);
    return button;
}

ui::Button *textLink(const QString &text, const QString &iconName, const QString &objectName, QWidget *parent)
{
    auto *button = new ui::Button(text, ui::Button::Kind::Text, parent);
    button->setObjectName(objectName);
    button->setColor(ui::color::green);
    if (!iconName.isEmpty())
        button->setIconName(iconName);
    return button;
}

} // namespace

/** One cart line: its article with the delete icon, the departure quantity and unit price as typed, and the
    line's total. Kept for its article while the cart changes, so that its typed texts stay with it. */
class CartLineCard : public QFrame
{
public:
    // The line is read here to fill the fields and is not kept. What later changes in the cart
    // reaches the card through showLine().
    CartLineCard(qsizetype index, const ShipmentCartLine &line, QWidget *parent) : QFrame(parent), _index(index)
    {
        setObjectName(QStringLiteral("recapCard"));
        ui::makeCard(this, ui::CardLook::Compact);
        _articleId = line.article.id;
        // The article's id makes the field names distinct: id 7 gives "qty-7" and "price-7". An
        // article without an id gives "qty-" and "price-".
        const QString key = _articleId ? QString::number(*_articleId) : QString();
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(14, 10, 8, 12);
        column->setSpacing(6);
        auto *head = new QHBoxLayout;
        _name = ui::text(line.article.name.value_or(QStringLiteral("—")), 15, QFont::Bold, ui::Tone::Ink, this);
        head->addWidget(_name, 1);
        auto *remove = deleteButton(QStringLiteral("Retirer cet article"), this);
        // The handler reads _index when the button is pressed, not when the card is built. After
        // an earlier line has gone, showLine() has set the new position, so the right line is
        // removed.
        connect(remove, &QToolButton::clicked, this, [this] { shipmentCartProvider().removeAt(_index); });
        head->addWidget(remove);
        column->addLayout(head);
        auto *fields = new QHBoxLayout;
        fields->setContentsMargins(0, 0, 6, 0);
        fields->setSpacing(10);
        auto *qtyColumn = new QVBoxLayout;
        qtyColumn->setSpacing(0);
        _qty = captionedField(
            QStringLiteral("Qté départ"), QStringLiteral("qty-") + key, ui::FieldLook::Filled, this, qtyColumn);
        _qty->setInputMethodHints(Qt::ImhDigitsOnly);
        // Set once, from the cart. Later cart changes do not write to this field, so what the user
        // is typing is not replaced under the cursor.
        _qty->setText(QString::number(line.qtyDeparture));
        fields->addLayout(qtyColumn, 1);
        auto *priceColumn = new QVBoxLayout;
        priceColumn->setSpacing(0);
        _price = captionedField(
            QStringLiteral("Prix unitaire"), QStringLiteral("price-") + key, ui::FieldLook::Filled, this, priceColumn);
        _price->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        _price->setText(wholeNumberText(line.unitPrice));
        fields->addLayout(priceColumn, 1);
        column->addLayout(fields);
        _total = ui::text(QString(), ui::textStyle::value, ui::Tone::Green, this);
        _total->setObjectName(QStringLiteral("lineTotal"));
        column->addWidget(_total);
        // Only a readable value goes to the cart; any other text leaves the cart's value as it was.
        connect(_qty, &QLineEdit::textEdited, this, [this](const QString &text) {
            // textEdited reports the user's edits and not setText(), so filling the field above
            // sends nothing to the cart. A text read as 0 is not passed on: going from 12 to 0
            // leaves 12 in the cart and in the line's total.
            const std::optional<qint64> quantity = readWholeNumber(text);
            if (quantity && *quantity > 0)
                shipmentCartProvider().updateQty(_index, *quantity);
        });
        connect(_price, &QLineEdit::textEdited, this, [this](const QString &text) {
            // A comma is the decimal point here as in every money field: "2600,5" is 2600.5.
            const std::optional<double> price = readAmount(text);
            // Unlike the quantity, a price of 0 is accepted, so an article can travel free of
            // charge.
            if (price && *price >= 0)
                shipmentCartProvider().updatePrice(_index, *price);
        });
        // The total label was made empty; this first call fills it in the same way as later
        // updates do.
        showLine(index, line);
    }

    // The identity by which showCart() finds the card again after the cart has changed. It is
    // empty for an article without an id.
    std::optional<qint64> articleId() const { return _articleId; }
    void showLine(qsizetype index, const ShipmentCartLine &line)
    {
        // The position must be renewed on each cart change, because the card's edits and its
        // removal address the cart by position.
        _index = index;
        // The total comes from the cart's values, not from the typed texts: 12 pieces at 2600.5
        // make 31206. While a field holds a text that was not accepted, the total still shows the
        // last accepted value.
        _total->setText(QStringLiteral("Total ligne : ") + wholeFrancText(double(line.qtyDeparture) * line.unitPrice));
    }

private:
    qsizetype _index;
    std::optional<qint64> _articleId;
    QLabel *_name;
    QLineEdit *_qty;
    QLineEdit *_price;
    QLabel *_total;
};

/** One parcel: its owner, its description, its quantity and price; every change is kept in its draft. */
class ParcelLineCard : public QFrame
{
public:
    // The draft stays the page's property and must live as long as the card is in use. The
    // callbacks leave to the page what concerns more than this card: the customer picker, the
    // removal, and the refresh of the save button.
    ParcelLineCard(ParcelDraft *draft, std::function<void()> onPickCustomer, std::function<void()> onRemove,
        std::function<void()> onChanged, QWidget *parent)
        : QFrame(parent), _draft(draft)
    {
        setObjectName(QStringLiteral("recapCard"));
        ui::makeCard(this, ui::CardLook::Compact);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(14, 10, 14, 14);
        column->setSpacing(6);
        buildHead(column, std::move(onRemove));
        buildOwner(column, std::move(onPickCustomer));
        buildFields(column, std::move(onChanged));
        // Must come after buildOwner(), which creates the button that this call writes to.
        showCustomer();
    }

    const ParcelDraft *draft() const { return _draft; }
    void showCustomer()
    {
        // A customer without a name is shown like no customer: the button keeps its prompt and its
        // unchosen look. The save rule looks at the customer itself, not at the name.
        const std::optional<QString> name = _draft->customer ? _draft->customer->name : std::nullopt;
        _owner->setText(name ? *name : QStringLiteral("Choisir un client"));
        ui::setChoiceButtonLook(_owner, !name);
    }

private:
    void buildHead(QVBoxLayout *column, std::function<void()> onRemove)
    {
        auto *head = new QHBoxLayout;
        head->addWidget(ui::text(QStringLiteral("Colis"), 15, QFont::Bold, ui::Tone::Ink, this), 1);
        auto *remove = deleteButton(QStringLiteral("Supprimer ce colis"), this);
        // This handler ends up removing the card that contains the button, so the page must not
        // delete the card directly while the click is still being handled.
        connect(remove, &QToolButton::clicked, this, std::move(onRemove));
        head->addWidget(remove);
        column->addLayout(head);
    }

    void buildOwner(QVBoxLayout *column, std::function<void()> onPickCustomer)
    {
        column->addWidget(
            ui::text(QStringLiteral("Propriétaire du colis *"), 12, QFont::DemiBold, ui::Tone::Grey, this));
        _owner = new QPushButton(this);
        _owner->setObjectName(QStringLiteral("parcelOwnerButton"));
        _owner->setMinimumHeight(42);
        _owner->setCursor(Qt::PointingHandCursor);
        _owner->setIcon(ui::icon(QStringLiteral("person"), ui::color::grey, 18));
        // The button shows no choice by itself. The page opens the picker, stores the customer in
        // the draft and then calls showCustomer().
        connect(_owner, &QPushButton::clicked, this, std::move(onPickCustomer));
        column->addWidget(_owner);
    }

    /** The description, the quantity and the price; each edit goes to the draft. */
    void buildFields(QVBoxLayout *column, std::function<void()> onChanged)
    {
        auto *description = captionedField(QStringLiteral("Description du colis *"),
            QStringLiteral("parcelDescription"), ui::FieldLook::Filled, this, column);
        description->setPlaceholderText(QStringLiteral("Ex. : Cartons vêtements"));
        // The fields start from the draft's texts and are connected only further down, so filling
        // them does not call onChanged.
        description->setText(_draft->descriptionController);
        auto *row = new QHBoxLayout;
        row->setSpacing(10);
        auto *qtyColumn = new QVBoxLayout;
        qtyColumn->setSpacing(0);
        auto *quantity = captionedField(
            QStringLiteral("Quantité *"), QStringLiteral("parcelQuantity"), ui::FieldLook::Filled, this, qtyColumn);
        quantity->setInputMethodHints(Qt::ImhDigitsOnly);
        quantity->setText(_draft->qtyDepartureController);
        row->addLayout(qtyColumn, 1);
        auto *priceColumn = new QVBoxLayout;
        priceColumn->setSpacing(0);
        auto *price = captionedField(QStringLiteral("Prix unitaire (FCFA)"), QStringLiteral("parcelPrice"),
            ui::FieldLook::Filled, this, priceColumn);
        price->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        price->setText(_draft->unitPriceController);
        row->addLayout(priceColumn, 1);
        column->addLayout(row);

        // The draft receives the raw text, even when it is not a valid number; reading and
        // checking it is left to the draft's methods when _canSave() asks. The draft is written
        // before onChanged(), because that call evaluates the save rule on the draft.
        connect(description, &QLineEdit::textChanged, this, [this, onChanged](const QString &text) {
            _draft->descriptionController = text;
            onChanged();
        });
        connect(quantity, &QLineEdit::textChanged, this, [this, onChanged](const QString &text) {
            _draft->qtyDepartureController = text;
            onChanged();
        });
        connect(price, &QLineEdit::textChanged, this, [this, onChanged](const QString &text) {
            _draft->unitPriceController = text;
            onChanged();
        });
    }

    // Points into the page's parcels list. Each draft has its own heap allocation, so the address
    // holds while the list grows or other parcels are removed.
    ParcelDraft *_draft;
    QPushButton *_owner;
};

// The order matters: first the two free-text fields, then the three parts of the page, then the
// connections. build() and the watchers write to widgets from all of these parts, so none may run
// before they exist.
AddShipmentRecapPage::AddShipmentRecapPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("addShipmentRecapPage"));
    ui::fillBackground(this, ui::color::background);

    // Created before buildContent(), because buildVehicleAndDriver() hands both fields to the
    // composite fields that show them.
    vehicleInfoController = new QLineEdit(this);
    vehicleInfoController->setObjectName(QStringLiteral("vehicleInfoField"));
    driverInfoController = new QLineEdit(this);
    driverInfoController->setObjectName(QStringLiteral("driverInfoField"));

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(buildAppBar());
    page->addWidget(buildContent(), 1);
    page->addWidget(buildBottomBar());

    // The save rule depends on these texts in manual mode, so each change evaluates it again. The
    // ig and s/c fields have no such connection, since the rule does not look at them.
    connect(vehicleInfoController, &QLineEdit::textChanged, this, [this] { build(); });
    connect(driverInfoController, &QLineEdit::textChanged, this, [this] { build(); });
    state::watch(shipmentCartProvider(), this, [this] { showCart(); });
    // While the directories load, the two fields show it. The page does not keep the loaded lists;
    // the pickers return the chosen entry.
    state::watchNow(vehicleProvider(), this,
        [this](const VehicleNotifier::State &value) { _vehicleField->setLoading(value.isLoading()); });
    state::watchNow(driverProvider(), this,
        [this](const DriverNotifier::State &value) { _driverField->setLoading(value.isLoading()); });
    // Draws the cart as it is on arrival and, through build(), gives the total and the save button
    // their first state.
    showCart();
}

QWidget *AddShipmentRecapPage::buildAppBar()
{
    auto *barWidget = new QWidget(this);
    barWidget->setObjectName(QStringLiteral("recapBar"));
    ui::fillBackground(barWidget, ui::color::white);
    auto *bar = new QHBoxLayout(barWidget);
    bar->setContentsMargins(4, 8, 12, 8);
    bar->addWidget(new BackButtonWidget(barWidget));
    auto *title = ui::text(QStringLiteral("Récapitulatif du chargement"), 20, QFont::Bold, ui::Tone::Ink, barWidget);
    title->setObjectName(QStringLiteral("pageTitle"));
    bar->addWidget(title, 1);
    return barWidget;
}

QWidget *AddShipmentRecapPage::buildContent()
{
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("recapScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Created without a parent because setWidget() below hands it to the scroll area, which then
    // owns it.
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("recapContent"));
    ui::fillBackground(content, ui::color::background);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 24);
    column->setSpacing(12);
    column->addLayout(buildVehicleAndDriver(content));
    buildDates(content, column);
    column->addLayout(buildReferences(content));
    buildArticles(content, column);
    buildParcels(content, column);
    // Takes up the spare height, so that a short form stays at the top of a tall window instead of
    // being spread over it.
    column->addStretch(1);
    scroll->setWidget(content);
    return scroll;
}

QLayout *AddShipmentRecapPage::buildVehicleAndDriver(QWidget *content)
{
    auto *people = new QHBoxLayout;
    people->setSpacing(12);
    // The new shipment's fields are amber, their link green; the link wraps, so that the two fields stay side by
    // side in a narrow window.
    const VehicleOrDriverField::Look look {ui::FieldLook::FilledAmber, ui::color::green};
    _vehicleField = new VehicleOrDriverField(
        QStringLiteral("Véhicule"), QStringLiteral("local_shipping"), QStringLiteral("Immatriculation / info libre"),
        vehicleInfoController, [this] { _pickVehicule(); }, [this] { _toggleVehicleMode(); }, {}, content, look);
    _vehicleField->setObjectName(QStringLiteral("vehicleField"));
    people->addWidget(_vehicleField, 1, Qt::AlignTop);
    _driverField = new VehicleOrDriverField(
        QStringLiteral("Chauffeur"), QStringLiteral("person"), QStringLiteral("Nom du chauffeur"), driverInfoController,
        [this] { _pickDriver(); }, [this] { _toggleDriverMode(); }, {}, content, look);
    _driverField->setObjectName(QStringLiteral("driverField"));
    people->addWidget(_driverField, 1, Qt::AlignTop);
    return people;
}

void AddShipmentRecapPage::buildDates(QWidget *content, QVBoxLayout *column)
{
    // Starts without a value, matching the empty loadingDate. The picker coroutine later casts the
    // stored pointer back to PickerField, so the object assigned here must stay of that type.
    auto *loading = new PickerField(
        QStringLiteral("Date de chargement"), std::nullopt, QStringLiteral("calendar_today"), false,
        [this] { _pickDate(); }, content);
    loading->setObjectName(QStringLiteral("loadingDateField"));
    _loadingDateField = loading;
    column->addWidget(loading);
    auto *unloading = new PickerField(
        QStringLiteral("Date de dechargement"), std::nullopt, QStringLiteral("calendar_today"), false,
        [this] { _pickUnloadingDate(); }, content);
    unloading->setObjectName(QStringLiteral("unloadingDateField"));
    _unloadingDateField = unloading;
    column->addWidget(unloading);
}

// Creates the two reference fields that newShipment() reads at save time. Both may stay empty.
QLayout *AddShipmentRecapPage::buildReferences(QWidget *content)
{
    auto *refs = new QHBoxLayout;
    refs->setSpacing(12);
    auto *igColumn = new QVBoxLayout;
    igColumn->setSpacing(0);
    igController = captionedField(
        QStringLiteral("ig"), QStringLiteral("igField"), ui::FieldLook::FilledWhite, content, igColumn);
    igController->setInputMethodHints(Qt::ImhDigitsOnly);
    refs->addLayout(igColumn, 1);
    auto *scColumn = new QVBoxLayout;
    scColumn->setSpacing(0);
    scController = captionedField(
        QStringLiteral("s/c"), QStringLiteral("scField"), ui::FieldLook::FilledWhite, content, scColumn);
    refs->addLayout(scColumn, 1);
    return refs;
}

void AddShipmentRecapPage::buildArticles(QWidget *content, QVBoxLayout *column)
{
    auto *articlesHead = new QHBoxLayout;
    articlesHead->addWidget(ui::text(QStringLiteral("Articles"), 17, QFont::Bold, ui::Tone::Ink, content), 1);
    auto *addArticle = textLink(
        QStringLiteral("Ajouter un article"), QStringLiteral("add"), QStringLiteral("addArticleLink"), content);
    connect(addArticle, &QPushButton::clicked, this, [this] { _goAddArticle(); });
    articlesHead->addWidget(addArticle);
    column->addLayout(articlesHead);
    // Besides showing the empty state, this label gives showCart() the parent for new cards: the
    // scrolled content widget.
    _emptyCart = ui::text(
        QStringLiteral("Panier vide — ajoutez au moins un article."), ui::textStyle::body, ui::Tone::Grey, content);
    _emptyCart->setObjectName(QStringLiteral("emptyCartText"));
    _emptyCart->setAlignment(Qt::AlignCenter);
    column->addWidget(_emptyCart);
    // Left empty here; showCart() fills it with one card per cart line, in cart order.
    _cartColumn = new QVBoxLayout;
    _cartColumn->setSpacing(10);
    column->addLayout(_cartColumn);
}

void AddShipmentRecapPage::buildParcels(QWidget *content, QVBoxLayout *column)
{
    auto *parcelsHead = new QHBoxLayout;
    parcelsHead->addWidget(ui::text(QStringLiteral("Colis"), 17, QFont::Bold, ui::Tone::Ink, content), 1);
    auto *addParcel
        = textLink(QStringLiteral("Ajouter un colis"), QStringLiteral("add"), QStringLiteral("addParcelLink"), content);
    connect(addParcel, &QPushButton::clicked, this, [this] { _addParcel(); });
    parcelsHead->addWidget(addParcel);
    column->addLayout(parcelsHead);
    _noParcel = ui::text(QStringLiteral("Aucun colis ajouté."), ui::textStyle::body, ui::Tone::Grey, content);
    _noParcel->setObjectName(QStringLiteral("noParcelText"));
    column->addWidget(_noParcel);
    // Receives the parcel cards in the order in which they are added. Only _addParcel() and
    // _removeParcel() change its content.
    _parcelColumn = new QVBoxLayout;
    _parcelColumn->setSpacing(10);
    column->addLayout(_parcelColumn);
}

QWidget *AddShipmentRecapPage::buildBottomBar()
{
    auto *bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("recapBottomBar"));
    ui::fillBackground(bottom, ui::color::white);
    auto *barColumn = new QVBoxLayout(bottom);
    // The outer column has no margins so that the divider runs across the full width; the inner
    // column holds the margins for the total and the button.
    barColumn->setContentsMargins(0, 0, 0, 0);
    barColumn->setSpacing(0);
    barColumn->addWidget(ui::divider());
    auto *bottomColumn = new QVBoxLayout;
    barColumn->addLayout(bottomColumn);
    bottomColumn->setContentsMargins(16, 12, 16, 16);
    bottomColumn->setSpacing(10);
    auto *totalRow = new QHBoxLayout;
    totalRow->addWidget(ui::text(QStringLiteral("Total transport"), ui::textStyle::emphasis, ui::Tone::Ink, bottom), 1);
    _totalText = ui::text(QString(), 18, QFont::Bold, ui::Tone::Green, bottom);
    _totalText->setObjectName(QStringLiteral("transportTotal"));
    totalRow->addWidget(_totalText);
    bottomColumn->addLayout(totalRow);
    _saveButton = new ui::Button(QStringLiteral("Enregistrer"), ui::Button::Kind::Filled, bottom);
    _saveButton->setObjectName(QStringLiteral("saveShipmentButton"));
    _saveButton->setColor(ui::color::green);
    _saveButton->setIconName(QStringLiteral("check"));
    _saveButton->setBusyText(QStringLiteral("Enregistrement..."));
    _saveButton->setFixedHeight(48);
    _saveButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    ui::markPrimary(_saveButton);
    connect(_saveButton, &QPushButton::clicked, this, [this] {
        // The cart is read at the press, and the total is computed from that same list, so the
        // lines and the total that are sent belong together.
        const QList<ShipmentCartLine> lines = shipmentCartProvider().state();
        _saveShipment(lines, transportTotal(lines));
    });
    bottomColumn->addWidget(_saveButton);
    return bottom;
}

AddShipmentRecapPage::~AddShipmentRecapPage() = default;

QString AddShipmentRecapPage::_formatDate(const QDate &date)
{
    // Day and month have two digits: 5 March 2024 becomes "05/03/2024".
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

// The click handler starts this coroutine and does not await it. It therefore handles its own
// exceptions, as no caller would receive them.
QCoro::Task<> AddShipmentRecapPage::_pickDate()
{
    // The page can be destroyed while the picker is open. After the co_await no member may be
    // touched until this guarded pointer has been checked.
    QPointer self(this);
    try {
        ui::DatePickerOptions options;
        // Opening the picker again starts at the date already chosen, otherwise at today.
        options.initialDate = loadingDate.value_or(QDate::currentDate());
        options.firstDate = QDate(2020, 1, 1);
        options.lastDate = QDate(2100, 1, 1);
        const std::optional<QDate> picked = co_await ui::showDatePicker(this, options);
        // Closing the picker without a choice returns nothing and keeps the earlier date.
        if (!self || !picked)
            co_return;
        loadingDate = *picked;
        static_cast<PickerField *>(_loadingDateField)->setValue(_formatDate(*picked));
        build();
    } catch (...) {
        qWarning("the loading date picker stopped on a fault");
    }
}

// Works like _pickDate() on its own date. This date is optional: _canSave() asks for the loading
// date only, and newShipment() passes an unset value on as it is.
QCoro::Task<> AddShipmentRecapPage::_pickUnloadingDate()
{
    QPointer self(this);
    try {
        ui::DatePickerOptions options;
        options.initialDate = unloadingDate.value_or(QDate::currentDate());
        options.firstDate = QDate(2020, 1, 1);
        options.lastDate = QDate(2100, 1, 1);
        const std::optional<QDate> picked = co_await ui::showDatePicker(this, options);
        if (!self || !picked)
            co_return;
        unloadingDate = *picked;
        static_cast<PickerField *>(_unloadingDateField)->setValue(_formatDate(*picked));
        build();
    } catch (...) {
        qWarning("the unloading date picker stopped on a fault");
    }
}

QCoro::Task<> AddShipmentRecapPage::_pickVehicule()
{
    QPointer self(this);
    try {
        // The id of the current choice goes along, so the picker knows which entry is selected;
        // without a choice it gets none.
        const std::optional<Vehicle> picked
            = co_await pickDirectoryVehicle(this, selectedVehicle ? selectedVehicle->id : std::nullopt);
        if (!self || !picked)
            co_return;
        // The whole entry is kept, since newShipment() needs its id while the field shows just the
        // plate number.
        selectedVehicle = *picked;
        _vehicleField->setValue(picked->plateNumber);
        build();
    } catch (...) {
        qWarning("the vehicle picker stopped on a fault");
    }
}

QCoro::Task<> AddShipmentRecapPage::_pickDriver()
{
    QPointer self(this);
    try {
        const std::optional<Driver> picked
            = co_await pickDirectoryDriver(this, selectedDriver ? selectedDriver->id : std::nullopt);
        if (!self || !picked)
            co_return;
        // Keeps the entry for its id and shows its name, as the vehicle picker does with the
        // plate.
        selectedDriver = *picked;
        _driverField->setValue(picked->name);
        build();
    } catch (...) {
        qWarning("the driver picker stopped on a fault");
    }
}

// The draft is read before the wait and afterwards serves only as an address to compare. It must
// not be dereferenced after the co_await, because the parcel may no longer exist.
QCoro::Task<> AddShipmentRecapPage::_pickParcelCustomer(const ParcelDraft *draft)
{
    QPointer self(this);
    try {
        const std::optional<Customer> picked
            = co_await pickParcelOwner(this, draft->customer ? draft->customer->id : std::nullopt);
        if (!self || !picked)
            co_return;
        // The parcel may have been removed while the picker was open.
        for (std::size_t index = 0; index < parcels.size(); ++index)
            if (parcels[index].get() == draft) {
                // The owner is written through the list's own entry, and the card at the same
                // index is refreshed. If no entry matches, the choice is dropped.
                parcels[index]->customer = *picked;
                _parcelCards[index]->showCustomer();
            }
        build();
    } catch (...) {
        qWarning("the parcel owner picker stopped on a fault");
    }
}

void AddShipmentRecapPage::_toggleVehicleMode()
{
    // The mode changes first, because clear() below can run build() at once through textChanged,
    // and _canSave() must then judge the new mode.
    vehicleManual = !vehicleManual;
    if (vehicleManual) {
        // Leaving a mode discards its entry, so a chosen vehicle and a typed text do not stand
        // side by side. Switching back starts from an empty choice.
        selectedVehicle.reset();
        _vehicleField->setValue(std::nullopt);
    } else {
        vehicleInfoController->clear();
    }
    _vehicleField->setManual(vehicleManual);
    // Needed even after clear(), which emits no signal when the text was already empty.
    build();
}

void AddShipmentRecapPage::_toggleDriverMode()
{
    // Follows the same order as the vehicle toggle, for the same reason: the driver's part of the
    // save rule depends on this flag.
    driverManual = !driverManual;
    if (driverManual) {
        selectedDriver.reset();
        _driverField->setValue(std::nullopt);
    } else {
        driverInfoController->clear();
    }
    _driverField->setManual(driverManual);
    build();
}

void AddShipmentRecapPage::_goAddArticle()
{
    // The article grid lies beneath this page on the stack, so adding an article means going back
    // to it. The cart is kept by its provider and not by this page.
    ui::goBack(this);
}

void AddShipmentRecapPage::_addParcel()
{
    // The list holds pointers, so growing it moves the pointers and not the drafts; the addresses
    // given to the card and its callbacks stay valid.
    parcels.push_back(std::make_unique<ParcelDraft>());
    const ParcelDraft *draft = parcels.back().get();
    // The callbacks carry the draft's address instead of an index, since indexes shift when an
    // earlier parcel is removed: after parcel 0 goes, parcel 1 is at 0.
    auto *card = new ParcelLineCard(
        parcels.back().get(), [this, draft] { _pickParcelCustomer(draft); }, [this, draft] { _removeParcel(draft); },
        [this] { build(); }, _noParcel->parentWidget());
    // _parcelCards and parcels run in parallel: the same index means the same parcel. Additions
    // and removals must change both.
    _parcelCards.push_back(card);
    _parcelColumn->addWidget(card);
    build();
}

void AddShipmentRecapPage::_removeParcel(const ParcelDraft *draft)
{
    for (std::size_t index = 0; index < parcels.size(); ++index)
        if (parcels[index].get() == draft) {
            // Deletion waits for the event loop, because this runs inside the click of a button on
            // that very card. Hiding it makes it disappear at once.
            _parcelCards[index]->deleteLater();
            _parcelCards[index]->hide();
            // Both lists lose the same index, which keeps them parallel. The draft is freed here,
            // before its hidden card, so the card must not be used again.
            _parcelCards.erase(_parcelCards.begin() + qsizetype(index));
            parcels.erase(parcels.begin() + qsizetype(index));
            break;
        }
    build();
}

// The one rule for saving: build() uses it to enable the button and _saveShipment() to refuse a
// press. It reads the current entries and changes nothing.
bool AddShipmentRecapPage::_canSave(const QList<ShipmentCartLine> &lines) const
{
    if (isSaving)
        return false;
    // The mode decides which source counts: a text with more than spaces in manual mode, a
    // directory choice otherwise. The driver follows the same pattern.
    if (vehicleManual ? vehicleInfoController->text().trimmed().isEmpty() : !selectedVehicle)
        return false;
    if (driverManual ? driverInfoController->text().trimmed().isEmpty() : !selectedDriver)
        return false;
    if (!loadingDate)
        return false;
    // One of the two is enough: a load of parcels alone can be saved with an empty cart.
    if (lines.isEmpty() && parcels.empty())
        return false;
    for (const auto &parcel : parcels) {
        const std::optional<qint64> quantity = parcel->qtyDeparture();
        const std::optional<double> price = parcel->unitPrice();
        // One incomplete parcel blocks the whole save. Quantity 1 at price 0 passes; quantity 0,
        // an unreadable price or a description of spaces does not.
        if (!parcel->customer || parcel->descriptionController.trimmed().isEmpty() || !quantity || *quantity <= 0
            || !price || *price < 0)
            return false;
    }
    return true;
}

NewShipment AddShipmentRecapPage::newShipment(const QList<ShipmentCartLine> &lines, double total) const
{
    NewShipment shipment;
    // Sends either the directory id or the typed text, according to the mode. The driver below is
    // handled in the same way.
    if (!vehicleManual && selectedVehicle)
        shipment.vehicleId = selectedVehicle->id;
    if (vehicleManual)
        shipment.vehicleInfo = vehicleInfoController->text();
    shipment.ig = igController->text();
    shipment.sc = scController->text();
    if (!driverManual && selectedDriver)
        shipment.driverId = selectedDriver->id;
    if (driverManual)
        shipment.driverInfo = driverInfoController->text();
    shipment.loadingDate = loadingDate;
    shipment.unloadingDate = unloadingDate;
    shipment.totalAmount = total;
    shipment.lines = lines;
    // The fallbacks for a missing customer, quantity or price keep this method usable on
    // unfinished drafts. When called from _saveShipment() they do not apply to quantity and price,
    // since _canSave() has already required both.
    for (const auto &parcel : parcels)
        shipment.parcels.append(
            {parcel->customer ? parcel->customer->id : std::nullopt, parcel->descriptionController.trimmed(),
                parcel->qtyDeparture().value_or(0), 0, parcel->unitPrice().value_or(0)});
    return shipment;
}

// The lines are taken by value because they must outlive the caller: the click handler's list is
// gone once this coroutine first suspends, and the cart can change during the request.
QCoro::Task<> AddShipmentRecapPage::_saveShipment(QList<ShipmentCartLine> lines, double total)
{
    // One save at a time: a press while one runs, or with entries that break the rule, sends nothing.
    if (!_canSave(lines))
        co_return;
    QPointer self(this);
    try {
        // Set before build(), which then disables the button through _canSave(). Entries stay
        // editable meanwhile, but the request keeps the values it was built from.
        isSaving = true;
        _saveButton->setBusy(true);
        build();
        // Once saved, the holder empties the cart (even when the recap was left meanwhile, so that the same
        // load is not saved twice) and reloads the list.
        QPointer<QWidget> shownOn(window());
        Json body = newShipmentBody(newShipment(lines, total));
        const ApiResponse<Shipment> response = co_await shipmentProvider().addShipment(std::move(body));
        if (!self) {
            // Left meanwhile: a refusal is shown on the window, so that nobody takes it for a save.
            if (response.errorMessage && shownOn)
                showSnackBar(shownOn, simpleSnackBarMethod(*response.errorMessage, BarKind::Failure));
            co_return;
        }
        // Reset before looking at the result, so that after a refusal build() can enable the
        // button again for another try with the same entries.
        isSaving = false;
        _saveButton->setBusy(false);
        if (response.errorMessage) {
            showSnackBar(this, simpleSnackBarMethod(*response.errorMessage, BarKind::Failure));
            build();
            co_return;
        }
        createdShipment = response.data;
        // Shown before the page is replaced, while it is still there to show the message from.
        showSnackBar(this,
            simpleSnackBarMethod(
                response.successMessage.value_or(QStringLiteral("Chargement enregistré")), BarKind::Success));
        // The recap gives way to the new shipment's detail; the article grid stays beneath it.
        if (auto *stack = ui::NavigationStack::of(this))
            stack->replaceTop(
                new ShipmentDetailPage(createdShipment && createdShipment->id ? *createdShipment->id : 0));
    } catch (...) {
        // The fault can arrive after the page has gone, so the reset below depends on the guard.
        // With the page still there, the form becomes usable again and its entries are kept.
        qWarning("the shipment save stopped on a fault");
        if (self) {
            isSaving = false;
            _saveButton->setBusy(false);
            build();
        }
    }
}

// Matches the cards with the cart's lines instead of building them anew. A quantity typed in a
// card changes the cart and leads back here, and a new card would lose the focus and the typed
// text.
void AddShipmentRecapPage::showCart()
{
    const QList<ShipmentCartLine> &lines = shipmentCartProvider().state();
    std::vector<CartLineCard *> cards;
    // Starts with every card as a leftover. Those claimed by a line are taken out, and what
    // remains belongs to removed lines.
    std::vector<CartLineCard *> old = std::move(_cartCards);
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const ShipmentCartLine &line = lines[index];
        CartLineCard *card = nullptr;
        // A claimed card leaves the list at once, so two lines with the same id, or both without
        // one, get separate cards in their order. For cart A, C after A, B, C, the cards of A and
        // C are reused, C moves to index 1 and B is left over.
        for (auto it = old.begin(); it != old.end(); ++it)
            if ((*it)->articleId() == line.article.id) {
                card = *it;
                old.erase(it);
                break;
            }
        if (card)
            card->showLine(index, line);
        else
            card = new CartLineCard(index, line, _emptyCart->parentWidget());
        cards.push_back(card);
    }
    // The change may come from the delete button of one of these cards, so they are hidden now and
    // deleted later.
    for (CartLineCard *gone : old) {
        gone->hide();
        gone->deleteLater();
    }
    // Inserting a widget that the layout already holds moves it. The current cards thus take the
    // places from 0 on in cart order, and hidden leftovers slide behind them until they are
    // deleted.
    for (std::size_t index = 0; index < cards.size(); ++index)
        _cartColumn->insertWidget(int(index), cards[index]);
    _cartCards = std::move(cards);
    build();
}

// Updates existing widgets and creates none, so it can run on each keystroke. It must follow every
// change to something _canSave() reads, or the button keeps its old state.
void AddShipmentRecapPage::build()
{
    const QList<ShipmentCartLine> &lines = shipmentCartProvider().state();
    // The total covers the cart's lines only. Parcel prices are not part of it, neither here nor
    // in the amount that is sent.
    _totalText->setText(wholeFrancText(transportTotal(lines)));
    _emptyCart->setVisible(lines.isEmpty());
    _noParcel->setVisible(parcels.empty());
    _saveButton->setEnabled(_canSave(lines));
}
