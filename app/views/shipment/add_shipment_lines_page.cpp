/*
 * Lets the user add article lines and parcels to an existing shipment and sends both in one
 * request. Article lines live in the shared cart holder, edited through a sheet, while parcels
 * live in this page as drafts that their cards write into as the user types. Changes of the
 * article or cart holder redraw the list, and the count is redrawn on cart and parcel changes.
 * Saving validates the parcels, builds the body, waits for the shipment holder, then closes the
 * page with true. The coroutines hold a QPointer to the page, since it may be destroyed while they
 * wait.
 */
#include "app/views/shipment/add_shipment_lines_page.h"

#include "app/providers/article_provider.h"
#include "app/providers/customer_provider.h"
#include "app/providers/shipment_bodies.h"
#include "app/providers/shipment_cart_provider.h"
#include "app/providers/shipment_provider.h"
#include "app/views/kit/article_grid.h"
#include "app/views/kit/kit.h"
#include "app/views/kit/quantity_sheet.h"
#include "app/views/kit/value_texts.h"
#include "app/views/routes.h"
#include "app/views/shipment/directory_pickers.h"
#include "app/views/shipment/parcel_draft.h"
#include "platform/ui/bottom_sheet.h"
#include "platform/ui/button.h"
#include "platform/ui/icon.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/list_view.h"
#include "platform/ui/navigation_stack.h"
#include "platform/ui/search_field.h"
#include "platform/ui/theme.h"

#include <QAbstractButton>
#include <QAbstractListModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The delegate's text boxes are laid out for this height: the name takes 10 to 34, the price 34 to
// 54, which leaves 10 pixels under them. Change them together.
constexpr int articleRowHeight = 64;

/** A price in its plain decimal form, with at least one decimal: 1500 is "1500.0", 2500.6 is "2500.6". */
QString plainDecimal(double value)
{
    // Fifteen significant digits hide binary rounding, so 0.1 + 0.2 reads "0.3". A large value
    // turns to exponent form, as 1e15 does with "1e+15"; the test for 'e' keeps ".0" from being
    // added to it.
    QString text = QString::number(value, 'g', 15);
    if (!text.contains(u'.') && !text.contains(u'e'))
        text += u".0"_s;
    return text;
}

// Gives the message to show, or none when the text is valid, so "0" is refused and "1" passes. The
// parcel cards and the article sheet share this check, and the code that later dereferences
// readWholeNumber relies on it having passed.
std::optional<QString> departureMessage(const QString &text)
{
    const std::optional<qint64> quantity = readWholeNumber(text);
    if (!quantity || *quantity < 1)
        return u"Saisissez une quantité entière d'au moins 1."_s;
    return std::nullopt;
}

// Unlike the departure quantity, 0 is valid here: goods may not have arrived yet. A text that does
// not read as a whole number is still refused.
std::optional<QString> arrivalMessage(const QString &text)
{
    const std::optional<qint64> quantity = readWholeNumber(text);
    if (!quantity || *quantity < 0)
        return u"Saisissez une quantité entière, 0 ou plus."_s;
    return std::nullopt;
}

// A price of 0 passes; a negative one or a text that readAmount cannot read does not.
std::optional<QString> priceMessage(const QString &text)
{
    const std::optional<double> price = readAmount(text);
    if (!price || *price < 0)
        return u"Saisissez un prix valide (0 ou plus)."_s;
    return std::nullopt;
}

/** An article row: the name over its indicative price, and a green edit icon when it is in the cart, else an
    add icon; a light line under it. */
class ArticleRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return {300, articleRowHeight}; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The view uses one painter for its rows, so the font, pen and hint set here are put back
        // at the end and do not leak into the next row.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRect r = option.rect;
        if (option.state & (QStyle::State_MouseOver | QStyle::State_HasFocus))
            painter->fillRect(r, ui::color::iconTileFill);
        // Keeps the text clear of the icon. With a right edge at 400, the text stops at 344 and
        // the icon covers 360 to 384, which leaves 16 pixels on each side of it.
        const int textRight = r.right() - 56;
        const QFont nameFont = ui::font(15, QFont::DemiBold);
        painter->setFont(nameFont);
        painter->setPen(ui::color::ink);
        const QRect nameRect(r.left() + 16, r.top() + 10, textRight - r.left() - 16, 24);
        // The name is cut with the metrics of the very font it is drawn in; measured with another
        // font, the ellipsis would come too early or too late.
        painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(nameFont).elidedText(index.data().toString(), Qt::ElideRight, nameRect.width()));
        painter->setFont(ui::font(12));
        painter->setPen(ui::color::grey);
        painter->drawText(QRect(r.left() + 16, r.top() + 34, textRight - r.left() - 16, 20),
            Qt::AlignLeft | Qt::AlignVCenter, index.data(ArticleGridModel::SubtitleRole).toString());
        const bool inCart = index.data(ArticleGridModel::InCartRole).toBool();
        ui::drawIcon(*painter, QRectF(r.right() - 40, r.center().y() - 12, 24, 24),
            inCart ? u"edit"_s : u"add_circle_outline"_s, inCart ? ui::color::green : ui::color::brandGreen);
        painter->setPen(ui::color::lightLine);
        // QRect::bottom() is the last pixel row inside the rectangle, so the line belongs to this
        // row and the next row does not paint over it.
        painter->drawLine(r.left() + 16, r.bottom(), r.right(), r.bottom());
        painter->restore();
    }
};

/** A tab of the page's bar: bold and underlined in the brand colour while current, plain otherwise. */
class TabButton : public QAbstractButton
{
public:
    TabButton(const QString &text, QWidget *parent) : QAbstractButton(parent)
    {
        setText(text);
        setCheckable(true);
        // Buttons of the same parent exclude one another: checking one unchecks the other, and
        // pressing the current tab again cannot leave the bar without a current tab.
        setAutoExclusive(true);
        setCursor(Qt::PointingHandCursor);
        setMinimumHeight(44);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return {120, 44}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setFont(ui::font(14, isChecked() ? QFont::Bold : QFont::Normal));
        painter.setPen(isChecked() ? ui::color::ink : ui::color::grey);
        painter.drawText(rect(), Qt::AlignCenter, text());
        // The underline lies within the button's last two pixels, so it needs no room of its own
        // in the layout.
        if (isChecked())
            painter.fillRect(QRect(0, height() - 2, width(), 2), ui::color::brandGreen);
    }
};

/** One parcel being typed: its owner, description, quantities and price, kept in its draft as they change. */
class LinesParcelCard : public QFrame
{
public:
    // The card borrows the draft and never frees it, so the draft must live as long as the card
    // uses it. The two callbacks for picking and removing are moved into their buttons'
    // connections, while onChanged is copied into several.
    LinesParcelCard(ParcelDraft *draft, std::function<void()> onPickCustomer, std::function<void()> onRemove,
        const std::function<void()> &onChanged, QWidget *parent)
        : QFrame(parent), _draft(draft)
    {
        setObjectName(u"parcelCard"_s);
        ui::makeCard(this, ui::CardLook::Compact);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(14, 10, 14, 14);
        column->setSpacing(6);
        column->addLayout(buildHeading(std::move(onRemove)));
        buildOwner(column, std::move(onPickCustomer));
        buildFields(column, onChanged);
        // Comes last because it writes to the owner button and its message, which buildOwner
        // creates.
        showCustomer();
    }

    // The page recognises a card by this address, so that it can find the card of a draft whatever
    // its position.
    const ParcelDraft *draft() const { return _draft; }
    void showCustomer()
    {
        // Two cases are told apart: no customer at all shows "Choisir un client", while a customer
        // whose name is missing shows "Client sans nom".
        const std::optional<QString> name = _draft->customer ? _draft->customer->name : std::nullopt;
        _owner->setText(_draft->customer ? name.value_or(u"Client sans nom"_s) : u"Choisir un client"_s);
        ui::setChoiceButtonLook(_owner, !_draft->customer);
        // Same condition as in showErrors: a customer without an id cannot be sent, so choosing
        // one leaves the message in place.
        if (_ownerError && _draft->customer && _draft->customer->id)
            _ownerError->hide();
    }
    /** Shows under each field what keeps the parcel from being sent; true when nothing does. */
    bool showErrors()
    {
        // The results are joined with &=, which still evaluates the right side when an earlier
        // field failed. With && the fields after the first bad one would keep an outdated message.
        bool fine = showDenseFieldMessage(_ownerError,
            _draft->customer && _draft->customer->id ? std::nullopt : std::optional(u"Choisissez le client."_s));
        fine &= showDenseFieldMessage(_descriptionError,
            _draft->descriptionController.trimmed().isEmpty() ? std::optional(u"Décrivez le colis."_s) : std::nullopt);
        fine &= showDenseFieldMessage(_quantityError, departureMessage(_draft->qtyDepartureController));
        fine &= showDenseFieldMessage(_arrivalError, arrivalMessage(_draft->qtyArrivalController));
        fine &= showDenseFieldMessage(_priceError, priceMessage(_draft->unitPriceController));
        return fine;
    }

private:
    /** "Colis" and the button that removes the parcel. */
    QLayout *buildHeading(std::function<void()> onRemove)
    {
        auto *head = new QHBoxLayout;
        head->addWidget(ui::text(u"Colis"_s, 15, QFont::Bold, ui::Tone::Ink, this), 1);
        QToolButton *remove
            = ui::flatIconButton(u"delete_outline"_s, ui::color::red, 20, u"removeParcelButton"_s, this);
        remove->setToolTip(u"Supprimer ce colis"_s);
        remove->setFixedSize(28, 28);
        connect(remove, &QToolButton::clicked, this, std::move(onRemove));
        head->addWidget(remove);
        return head;
    }

    /** The owner's button, which opens the customer picker, and its message. */
    void buildOwner(QVBoxLayout *column, std::function<void()> onPickCustomer)
    {
        column->addWidget(ui::text(u"Propriétaire du colis *"_s, 12, QFont::DemiBold, ui::Tone::Grey, this));
        _owner = new QPushButton(this);
        _owner->setObjectName(u"parcelOwnerButton"_s);
        _owner->setMinimumHeight(42);
        _owner->setCursor(Qt::PointingHandCursor);
        _owner->setIcon(ui::icon(u"person"_s, ui::color::grey, 18));
        connect(_owner, &QPushButton::clicked, this, std::move(onPickCustomer));
        column->addWidget(_owner);
        _ownerError = denseFieldMessage(this);
        column->addWidget(_ownerError);
    }

    /** The description, the quantities and the price, each with its message, written into the draft as typed. */
    void buildFields(QVBoxLayout *column, const std::function<void()> &onChanged)
    {
        auto *description = denseField(u"Description du colis *"_s, u"parcelDescription"_s, this, column);
        description->setPlaceholderText(u"Ex. : Cartons vêtements"_s);
        // The fields are filled from the draft before the textChanged connections below exist, so
        // the first fill neither writes back into the draft nor calls onChanged.
        description->setText(_draft->descriptionController);
        _descriptionError = denseFieldMessage(this);
        column->addWidget(_descriptionError);
        auto *quantity = denseField(u"Quantité *"_s, u"parcelQuantity"_s, this, column);
        quantity->setInputMethodHints(Qt::ImhDigitsOnly);
        quantity->setText(_draft->qtyDepartureController);
        _quantityError = denseFieldMessage(this);
        column->addWidget(_quantityError);
        auto *arrival = denseField(u"Quantité arrivée"_s, u"parcelArrival"_s, this, column);
        arrival->setPlaceholderText(u"Saisir la quantité reçue"_s);
        arrival->setInputMethodHints(Qt::ImhDigitsOnly);
        arrival->setText(_draft->qtyArrivalController);
        _arrivalError = denseFieldMessage(this);
        column->addWidget(_arrivalError);
        auto *price = denseField(u"Prix unitaire"_s, u"parcelPrice"_s, this, column);
        price->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        price->setText(_draft->unitPriceController);
        addFieldSuffix(price, u"FCFA"_s);
        _priceError = denseFieldMessage(this);
        column->addWidget(_priceError);

        // These are the same rules as in showErrors, so a field is judged alike while being
        // corrected and when saving. If one rule changes, change it in both places.
        clearOnceCorrected(description, _descriptionError, [](const QString &text) {
            return text.trimmed().isEmpty() ? std::optional(u"Décrivez le colis."_s) : std::nullopt;
        });
        clearOnceCorrected(quantity, _quantityError, departureMessage);
        clearOnceCorrected(arrival, _arrivalError, arrivalMessage);
        clearOnceCorrected(price, _priceError, priceMessage);
        // onChanged is a reference parameter, so it is captured by copy: the connection lives on
        // after this method returns. The draft is written first, so the callback already sees the
        // new text.
        connect(description, &QLineEdit::textChanged, this, [this, onChanged](const QString &text) {
            _draft->descriptionController = text;
            onChanged();
        });
        // The raw text is kept, even when it does not read as a number yet; it is parsed when the
        // fields are checked and again when the entries are built.
        connect(quantity, &QLineEdit::textChanged, this, [this, onChanged](const QString &text) {
            _draft->qtyDepartureController = text;
            onChanged();
        });
        // The received quantity changes nothing else on the page.
        connect(arrival, &QLineEdit::textChanged, this,
            [this](const QString &text) { _draft->qtyArrivalController = text; });
        connect(price, &QLineEdit::textChanged, this, [this, onChanged](const QString &text) {
            _draft->unitPriceController = text;
            onChanged();
        });
    }

    // Owned by the page's parcels list, not by the card.
    ParcelDraft *_draft;
    QPushButton *_owner;
    QLabel *_ownerError = nullptr;
    // This and the three labels below are set in buildFields, which the constructor runs before it
    // ends, so no other method meets them unset.
    QLabel *_descriptionError;
    QLabel *_quantityError;
    QLabel *_arrivalError;
    QLabel *_priceError;
};

/** A dense field of the line sheet. */
QuantitySheetOptions::Field lineField(const QString &caption, const QString &objectName, const QString &text,
    Qt::InputMethodHints hints, std::optional<QString> (*check)(const QString &))
{
    QuantitySheetOptions::Field field;
    field.kind = QuantitySheetOptions::Field::Kind::Captioned;
    field.caption = caption;
    field.objectName = objectName;
    field.text = text;
    field.hints = hints;
    // A plain function pointer, so a check must be a free function or a lambda without captures.
    field.check = check;
    return field;
}

/** The quantities and the unit price of one article, put into the cart once they read; closes with true. */
QuantitySheet *lineQuantitySheet(const Article &article, qint64 initialQtyDeparture, qint64 initialQtyArrival,
    double initialPrice, std::function<void(qint64 qtyDeparture, qint64 qtyArrival, double unitPrice)> onSubmit)
{
    QuantitySheetOptions options;
    options.objectName = u"lineQuantitySheet"_s;
    options.title = article.name.value_or(u"Article"_s);
    options.look = QuantitySheetOptions::Look::Dense;
    // The order is a contract with the submit function below, which reads the texts by position: 0
    // is the departure quantity, 1 the arrival quantity, 2 the price.
    options.fields = {
        lineField(u"Quantité au départ"_s, u"qtyDepartureField"_s, QString::number(initialQtyDeparture),
            Qt::ImhDigitsOnly, departureMessage),
        lineField(u"Quantité à l'arrivé"_s, u"qtyArrivalField"_s, QString::number(initialQtyArrival), Qt::ImhDigitsOnly,
            arrivalMessage),
        lineField(u"Prix unitaire"_s, u"unitPriceField"_s, plainDecimal(initialPrice), Qt::ImhFormattedNumbersOnly,
            priceMessage),
    };
    options.submitText = u"Ajouter au chargement"_s;
    options.submitName = u"addToShipmentButton"_s;
    options.submitColor = ui::color::brandGreen;
    options.showRefusal = [](QWidget *sheet) {
        showSnackBar(sheet, plainSnackBar(u"Vérifiez les quantités et le prix."_s), std::chrono::seconds(4));
    };
    options.submit = [onSubmit = std::move(onSubmit)](QWidget *, const QStringList &texts) {
        // The three results are dereferenced without a test, so submit must run only after the
        // checks of the fields have passed; an empty optional here would be undefined behaviour.
        onSubmit(*readWholeNumber(texts.value(0)), *readWholeNumber(texts.value(1)), *readAmount(texts.value(2)));
        return true;
    };
    // Pairs with the optional bool that _editArticle waits for: a value means the line was put
    // into the cart, none means the sheet was dismissed.
    options.closesWithTrue = true;
    return new QuantitySheet(std::move(options));
}

/** The parcels as their fields read. The parcels are valid. */
QList<ShipmentParcelEntry> parcelEntries(const std::vector<std::unique_ptr<ParcelDraft>> &parcels)
{
    // The customer, its id and the three numbers are dereferenced without a test, so call this
    // only once showErrors has returned true for each card. Descriptions are trimmed on the way: "
    // Cartons " is sent as "Cartons".
    QList<ShipmentParcelEntry> entries;
    for (const auto &parcel : parcels)
        entries.append({*parcel->customer->id, parcel->descriptionController.trimmed(),
            *readWholeNumber(parcel->qtyDepartureController), *readWholeNumber(parcel->qtyArrivalController),
            *readAmount(parcel->unitPriceController)});
    return entries;
}

} // namespace

// Builds the widgets first, then starts watching the holders, then fills in the first state. That
// order matters: showArticles, showParcels and showCount write to widgets that the build methods
// create.
AddShipmentLinesPage::AddShipmentLinesPage(Shipment shipment, QWidget *parent)
    : QWidget(parent), shipment(std::move(shipment))
{
    setObjectName(u"addShipmentLinesPage"_s);
    ui::fillBackground(this, ui::color::background);
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(buildBar());
    _tabs = new QStackedWidget(this);
    // The order of these two gives the tab indices used by buildBar, setTab and saveLines: 0 for
    // the articles, 1 for the parcels.
    _tabs->addWidget(buildArticlesTab());
    _tabs->addWidget(buildParcelsTab());
    page->addWidget(_tabs, 1);
    page->addWidget(buildBottomBar());

    state::watchNow(articleProvider(), this, [this] { showArticles(); });
    // The cart affects two places: the icon of each article row and the count in the bottom bar.
    // The page is the context of both watches, since their callbacks use it.
    state::watch(shipmentCartProvider(), this, [this] {
        showArticles();
        showCount();
    });
    setTab(0);
    showParcels();
    showCount();
    // Once the page is up: lines left in the cart by an unsaved new shipment are not this shipment's.
    QTimer::singleShot(0, this, [] { shipmentCartProvider().clear(); });
}

// Defined here, where ParcelDraft is a complete type, because destroying the unique_ptrs of
// parcels needs its full definition.
AddShipmentLinesPage::~AddShipmentLinesPage() = default;

QWidget *AddShipmentLinesPage::buildBar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(u"addLinesBar"_s);
    ui::fillBackground(bar, ui::color::white);
    auto *column = new QVBoxLayout(bar);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *top = new QHBoxLayout;
    top->setContentsMargins(4, 8, 12, 4);
    top->addWidget(new BackButtonWidget(bar));
    auto *title = ui::text(u"Ajouter des lignes"_s, 20, QFont::Bold, ui::Tone::Ink, bar);
    title->setObjectName(u"pageTitle"_s);
    top->addWidget(title, 1);
    column->addLayout(top);
    auto *tabs = new QHBoxLayout;
    tabs->setSpacing(0);
    // Each label is also part of the object name, as in "tab:Colis", so rewording a tab renames
    // its button.
    const QString labels[] = {u"Articles"_s, u"Colis"_s};
    for (int index = 0; index < 2; ++index) {
        auto *tab = new TabButton(labels[index], bar);
        tab->setObjectName(u"tab:"_s + labels[index]);
        // The index is captured by value; a reference to the loop variable would dangle by the
        // time of the click.
        connect(tab, &QAbstractButton::clicked, this, [this, index] { setTab(index); });
        tabs->addWidget(tab, 1);
        _tabButtons.append(tab);
    }
    column->addLayout(tabs);
    column->addWidget(ui::divider());
    return bar;
}

// The search box, the "no match" text and the list together form the data widget of the
// AsyncValueView, which is given the empty text, the error prefix and the retry action for the
// other states.
QWidget *AddShipmentLinesPage::buildArticlesTab()
{
    _articlesArea = new ui::AsyncValueView(this);
    _articlesArea->setObjectName(u"articlesArea"_s);
    _articlesArea->setEmptyText(u"Aucun article disponible."_s);
    _articlesArea->setErrorPrefix(u"Erreur de chargement : "_s);
    _articlesArea->setOnRetry([] { articleProvider().getAllArticles(); });
    auto *data = new QWidget;
    auto *column = new QVBoxLayout(data);
    column->setContentsMargins(16, 12, 16, 0);
    column->setSpacing(8);
    _searchController = new ui::SearchField(u"Rechercher par nom..."_s, data);
    _searchController->setObjectName(u"articleSearch"_s);
    connect(_searchController, &ui::SearchField::queryChanged, this, [this](const QString &query) {
        // The query is stored, not passed along, because showArticles also runs when the articles
        // or the cart change and must then apply the same search.
        _query = query;
        showArticles();
    });
    column->addWidget(_searchController);
    _noMatch = ui::text(u"Aucun article ne correspond à votre recherche."_s, ui::textStyle::body, ui::Tone::Grey, data);
    _noMatch->setObjectName(u"noMatchingArticle"_s);
    _noMatch->setAlignment(Qt::AlignCenter);
    _noMatch->setWordWrap(true);
    column->addWidget(_noMatch);
    _articleList = new QListView(data);
    _articleList->setObjectName(u"articleList"_s);
    ui::setUpListView(_articleList, true);
    // The list is the parent of the model and of the delegate, so both go with it. showArticles
    // casts the list's model back to this type, so another model must not be set here alone.
    auto *model = new ArticleGridModel(_articleList);
    model->setUnnamedText(u"Article sans nom"_s);
    model->setSubtitle(
        [](const Article &article) { return u"Prix indicatif : "_s + plainDecimal(article.defaultPrice); });
    _articleList->setModel(model);
    _articleList->setItemDelegate(new ArticleRowDelegate(_articleList));
    // The row is a position in the filtered list, so the article is asked of the model, which
    // holds just that list, and not of the provider's full one.
    connect(_articleList, &QListView::clicked, this,
        [this, model](const QModelIndex &index) { _editArticle(model->articleAt(index.row())); });
    column->addWidget(_articleList, 1);
    _articlesArea->setDataWidget(data);
    return _articlesArea;
}

QWidget *AddShipmentLinesPage::buildParcelsTab()
{
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(u"parcelScroll"_s);
    // Lets the content follow the width of the scroll area, so the cards fill it and only their
    // height makes the page scroll.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget;
    ui::fillBackground(content, ui::color::background);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 24);
    column->setSpacing(12);
    _noParcel = ui::text(u"Aucun colis ajouté."_s, ui::textStyle::body, ui::Tone::Grey, content);
    _noParcel->setObjectName(u"noParcelText"_s);
    _noParcel->setAlignment(Qt::AlignCenter);
    column->addWidget(_noParcel);
    // Holds parcel cards and nothing else: showParcels, saveLines and _pickParcelCustomer cast
    // each item's widget to LinesParcelCard, so a label, spacer or stretch added here would break
    // them. Other widgets belong in the outer column.
    _parcelColumn = new QVBoxLayout;
    _parcelColumn->setSpacing(10);
    column->addLayout(_parcelColumn);
    auto *add = new ui::Button(u"Ajouter un colis"_s, ui::Button::Kind::Outlined, content);
    add->setObjectName(u"addParcelButton"_s);
    add->setIconName(u"add"_s);
    add->setColor(ui::color::brandGreen);
    connect(add, &QPushButton::clicked, this, [this] { _addParcel(); });
    column->addWidget(add);
    // Takes the height left over, so that a few cards stay at the top instead of being spread
    // apart.
    column->addStretch(1);
    scroll->setWidget(content);
    return scroll;
}

QWidget *AddShipmentLinesPage::buildBottomBar()
{
    auto *bottom = new QWidget(this);
    bottom->setObjectName(u"addLinesBottomBar"_s);
    ui::fillBackground(bottom, ui::color::white);
    auto *column = new QVBoxLayout(bottom);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(ui::divider());
    auto *inner = new QVBoxLayout;
    inner->setContentsMargins(16, 10, 16, 16);
    inner->setSpacing(8);
    // Created empty; the showCount call at the end of the constructor gives it its first text.
    _count = ui::text(QString(), ui::textStyle::label, ui::Tone::Grey, bottom);
    _count->setObjectName(u"linesCount"_s);
    inner->addWidget(_count);
    _saveButton = new ui::Button(u"Enregistrer les lignes"_s, ui::Button::Kind::Filled, bottom);
    _saveButton->setObjectName(u"saveLinesButton"_s);
    _saveButton->setColor(ui::color::brandGreen);
    _saveButton->setFixedHeight(48);
    _saveButton->setBusyText(QString());
    ui::markPrimary(_saveButton);
    connect(_saveButton, &QPushButton::clicked, this, [this] { _save(); });
    inner->addWidget(_saveButton);
    column->addLayout(inner);
    return bottom;
}

// Switches the page shown and the checked button together. The index must be 0 or 1, since it is
// used on the button list without a range check.
void AddShipmentLinesPage::setTab(int index)
{
    _tabIndex = index;
    _tabs->setCurrentIndex(index);
    // setChecked does not emit clicked, so this does not come back into setTab. The other button
    // is unchecked by the exclusive group.
    static_cast<QAbstractButton *>(_tabButtons[index])->setChecked(true);
    for (QWidget *tab : std::as_const(_tabButtons))
        tab->update();
}

// Redraws the article tab from three sources: the article holder, the search text and the cart. It
// can be called at any time after the build, and it rebuilds the list in full.
void AddShipmentLinesPage::showArticles()
{
    const ArticleNotifier::State &state = articleProvider().state();
    // Emptiness is judged on the full list, before the search, so "no article exists" and "no
    // article matches" remain two different messages.
    _articlesArea->showValue(state, [](const QList<Article> &articles) { return articles.isEmpty(); });
    // While there is no data to read, the model keeps its earlier rows and value() is not touched.
    if (!state.hasData())
        return;
    // Surrounding spaces are ignored. A blank search keeps all the articles, since each string
    // contains the empty one; an article without a name is found only then.
    const QString needle = _query.trimmed();
    QList<Article> matching;
    for (const Article &article : state.value())
        if (article.name.value_or(QString()).toLower().contains(needle))
            matching.append(article);
    // Maps an article id to its departure quantity. The model is handed these counts along with
    // the rows, so both always describe the same moment.
    ArticleGridModel::Counts inCart;
    for (const ShipmentCartLine &line : shipmentCartProvider().state())
        inCart.emplace(line.article.id, line.qtyDeparture);
    static_cast<ArticleGridModel *>(_articleList->model())->setArticles(matching, std::move(inCart));
    // Exactly one of the message and the list is visible.
    _noMatch->setVisible(matching.isEmpty());
    _articleList->setVisible(!matching.isEmpty());
}

// Brings the cards in line with parcels in two passes: first the cards whose draft is gone are
// removed, then a card is inserted wherever position i does not show draft i. With drafts A, B, C
// and B removed, the second pass finds A and C in place and creates nothing, so what is typed in
// them stays.
void AddShipmentLinesPage::showParcels()
{
    // A card is kept for its draft, so that it keeps its own fields when an earlier parcel goes.
    QList<LinesParcelCard *> cards;
    // The cards are listed before any is removed, because removing one shifts the layout positions
    // of those after it.
    for (int i = 0; i < _parcelColumn->count(); ++i)
        cards.append(static_cast<LinesParcelCard *>(_parcelColumn->itemAt(i)->widget()));
    for (LinesParcelCard *card : std::as_const(cards)) {
        const bool kept = std::any_of(
            parcels.begin(), parcels.end(), [card](const auto &draft) { return draft.get() == card->draft(); });
        if (!kept) {
            _parcelColumn->removeWidget(card);
            delete card;
        }
    }
    for (std::size_t i = 0; i < parcels.size(); ++i) {
        ParcelDraft *draft = parcels[i].get();
        // The count is tested first, since there may be no item at i yet. With two cards and a
        // third draft, i = 2 fails this test and a card is inserted at 2.
        const bool shown = i < std::size_t(_parcelColumn->count())
            && static_cast<LinesParcelCard *>(_parcelColumn->itemAt(int(i))->widget())->draft() == draft;
        if (shown)
            continue;
        // The draft's address, not its index, goes into the callbacks: an index would point to
        // another parcel once an earlier one is removed.
        auto *card = new LinesParcelCard(
            draft, [this, draft] { _pickParcelCustomer(draft); }, [this, draft] { _removeParcel(draft); },
            [this] { showCount(); }, _parcelColumn->parentWidget());
        _parcelColumn->insertWidget(int(i), card);
    }
    _noParcel->setVisible(parcels.empty());
}

// Refreshes the whole bottom bar, the save button as well as the count, so it must be called after
// each change of isSaving and not only when lines or parcels change.
void AddShipmentLinesPage::showCount()
{
    _count->setText(QString::number(shipmentCartProvider().state().size()) + u" article(s) · "_s
        + QString::number(parcels.size()) + u" colis"_s);
    _saveButton->setEnabled(!isSaving);
    _saveButton->setBusy(isSaving);
}

// The article is taken by value, so that the coroutine has its own copy: a reference could dangle
// while the sheet is open and the list is reloaded.
QCoro::Task<> AddShipmentLinesPage::_editArticle(Article article)
{
    // No line is edited while a save is running, since the request already carries the cart as it
    // was.
    if (isSaving)
        co_return;
    QPointer self(this);
    try {
        const std::optional<ShipmentCartLine> line = shipmentCartProvider().lineFor(article);
        // A line already in the cart is offered again with its own figures. A new one starts at 0,
        // 0 and the article's default price, so the departure quantity has to be raised to 1 or
        // more before it is accepted.
        auto *sheet = lineQuantitySheet(article, line ? line->qtyDeparture : 0, line ? line->qtyArrival : 0,
            line ? line->unitPrice : article.defaultPrice, [article](qint64 departure, qint64 arrival, double price) {
                // Mind the order: the cart takes the price before the arrival quantity, while the
                // sheet gives it last.
                shipmentCartProvider().addOrUpdate(article, departure, price, arrival);
            });
        ui::SheetOptions options;
        options.objectName = u"lineQuantityBottomSheet"_s;
        const std::optional<bool> done = co_await ui::showModalBottomSheet<bool>(this, sheet, options);
        // The page may have been destroyed while the sheet was open, so self is tested before any
        // member is used.
        if (!self || !done)
            co_return;
        showArticles();
    } catch (...) {
        // Started by a click, with no caller awaiting the result, so a fault is caught and logged
        // here.
        qWarning("the line sheet stopped on a fault");
    }
}

void AddShipmentLinesPage::_addParcel()
{
    // Each draft has its own allocation, so its address stays the same when the vector grows; the
    // cards and their callbacks rely on that.
    parcels.push_back(std::make_unique<ParcelDraft>());
    showParcels();
    showCount();
}

void AddShipmentLinesPage::_removeParcel(const ParcelDraft *draft)
{
    // Looked up by address; a draft no longer in the list is ignored.
    const auto found
        = std::find_if(parcels.begin(), parcels.end(), [draft](const auto &held) { return held.get() == draft; });
    if (found == parcels.end())
        return;
    // The card goes first: it reads its draft until then.
    std::unique_ptr<ParcelDraft> removed = std::move(*found);
    // Erases the emptied slot. The draft itself lives on in removed until this method returns,
    // after showParcels has run.
    parcels.erase(found);
    showParcels();
    showCount();
}

// The draft pointer serves as a key: it is compared with the drafts held and used only through the
// pointer that held() returns, both before the picker opens and after it closes.
QCoro::Task<> AddShipmentLinesPage::_pickParcelCustomer(const ParcelDraft *draft)
{
    QPointer self(this);
    try {
        const auto held = [this, draft]() -> ParcelDraft * {
            for (const auto &parcel : parcels)
                if (parcel.get() == draft)
                    return parcel.get();
            return nullptr;
        };
        const ParcelDraft *current = held();
        if (!current)
            co_return;
        // Passes the id of the present owner, or none when the parcel has no owner or the owner
        // has no id.
        const std::optional<Customer> picked
            = co_await pickParcelOwner(this, current->customer ? current->customer->id : std::nullopt);
        // The draft may have been removed while the picker was open.
        if (!self || !picked)
            co_return;
        // Looked up again, because the pointer found before the wait may no longer be valid.
        ParcelDraft *target = held();
        if (!target)
            co_return;
        target->customer = *picked;
        // Only the card of this draft is refreshed, so the other cards and the fields being typed
        // in are left alone.
        for (int i = 0; i < _parcelColumn->count(); ++i) {
            auto *card = static_cast<LinesParcelCard *>(_parcelColumn->itemAt(i)->widget());
            if (card->draft() == target)
                card->showCustomer();
        }
    } catch (...) {
        qWarning("the parcel owner picker stopped on a fault");
    }
}

// Wraps saveLines so that a fault in it cannot leave isSaving set, which would keep the save
// button disabled and busy and make further saves return at once.
QCoro::Task<> AddShipmentLinesPage::_save()
{
    QPointer self(this);
    try {
        co_await saveLines();
    } catch (...) {
        // When the page is gone there is no state left to restore.
        if (self) {
            isSaving = false;
            showCount();
        }
    }
}

// Checks in order that no save is running, that there is something to send, that the shipment has
// an id and that the parcels are valid; each failed check ends the save before anything is sent.
QCoro::Task<> AddShipmentLinesPage::saveLines()
{
    if (isSaving)
        co_return;
    // A copy of the lines as they are now, independent of what later happens to the cart. Either
    // lines or parcels are enough for a save.
    const QList<ShipmentCartLine> lines = shipmentCartProvider().state();
    if (lines.isEmpty() && parcels.empty()) {
        showSnackBar(this, simpleSnackBarMethod(u"Ajoutez au moins une ligne."_s, BarKind::Failure));
        co_return;
    }
    if (!shipment.id) {
        showSnackBar(this, simpleSnackBarMethod(u"Shipment introuvable."_s, BarKind::Failure));
        co_return;
    }
    bool allValid = true;
    // &= calls showErrors on each card even after one has failed, so that all the messages appear
    // at once.
    for (int i = 0; i < _parcelColumn->count(); ++i)
        allValid &= static_cast<LinesParcelCard *>(_parcelColumn->itemAt(i)->widget())->showErrors();
    if (!allValid) {
        showSnackBar(this,
            plainSnackBar(u"Vérifiez le client, la description, la quantité et le prix de chaque colis."_s),
            std::chrono::seconds(4));
        // The messages are on the parcel cards, which the user does not see when saving from the
        // article tab.
        setTab(1);
        co_return;
    }
    // Built before the wait and only after the checks, as parcelEntries requires valid parcels.
    // Text typed during the request does not change what is sent.
    const Json body = addedLinesBody(lines, parcelEntries(parcels));
    QPointer self(this);
    // Kept apart from self, because window() can no longer be asked once the page is gone, and the
    // window may outlive the page or not.
    QPointer<QWidget> shownOn(window());
    // Set before the wait, so that a second press returns at the top instead of sending the lines
    // twice.
    isSaving = true;
    showCount();
    // After a success the holder reloads the shipments and empties the cart, even when the page is gone.
    const auto response = co_await shipmentProvider().addNewShipmentLine(*shipment.id, body);
    if (!self) {
        // Closed meanwhile: a refusal is shown on the window, so that nobody takes it for a save.
        if (response.errorMessage && shownOn)
            showSnackBar(shownOn, simpleSnackBarMethod(*response.errorMessage, BarKind::Failure));
        co_return;
    }
    isSaving = false;
    showCount();
    // After a refusal the page stays open with its parcels and cart lines, so the user can correct
    // them and try again.
    if (response.errorMessage) {
        showSnackBar(this, simpleSnackBarMethod(*response.errorMessage, BarKind::Failure));
        co_return;
    }
    showSnackBar(this,
        simpleSnackBarMethod(response.successMessage.value_or(QString()), BarKind::Success, BarShade::FilledDark));
    // The true tells the page below that lines were saved. The pop comes after the message, which
    // still needs this page as its origin; with no stack around it, the page stays open.
    if (auto *stack = ui::NavigationStack::of(this))
        stack->popPage(this, QVariant(true));
}
