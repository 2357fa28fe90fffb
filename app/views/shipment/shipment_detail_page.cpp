/*
 * Shows one shipment followed live from its provider, with the actions its status allows. Each new
 * state goes to showShipment(), which keeps a copy in _shown, rebuilds the whole scrolled content
 * and sets up the bottom button. The free functions build the cards and take their actions as
 * callbacks, while the page's methods open the sheets and pages or remove a line. Actions do not
 * edit the displayed content themselves: it changes when the provider delivers a new state. The
 * methods that wait are coroutines holding their own copies of the shipment, since a reload can
 * replace the content meanwhile.
 */
#include "app/views/shipment/shipment_detail_page.h"

#include "app/providers/shipment_provider.h"
#include "app/providers/transaction_provider.h"
#include "app/views/kit/kit.h"
#include "app/views/kit/value_texts.h"
#include "app/views/kit/widgets/detail_app_bar.h"
#include "app/views/routes.h"
#include "app/views/shipment/add_shipment_lines_page.h"
#include "app/views/shipment/edit_shipment_sheet.h"
#include "app/views/shipment/export_stockage_page.h"
#include "app/views/shipment/parcel_price_sheet.h"
#include "app/views/shipment/shipment_line_card_delegate.h"
#include "app/views/shipment/shipment_line_model.h"
#include "app/views/shipment/shipment_quantity_control_sheet.h"
#include "platform/ui/async_value_view.h"
#include "platform/ui/bottom_sheet.h"
#include "platform/ui/button.h"
#include "platform/ui/dialog.h"
#include "platform/ui/icon.h"
#include "platform/ui/icon_label.h"
#include "platform/ui/list_view.h"
#include "platform/ui/message_bar.h"
#include "platform/ui/navigation_stack.h"
#include "platform/ui/pull_to_refresh.h"
#include "platform/ui/spinner.h"
#include "platform/ui/theme.h"

#include <QAbstractListModel>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// "checked" and "controlled" are two keys for one label. A key not listed is shown as received.
QString statusLabel(const std::optional<QString> &status)
{
    if (!status)
        return u"—"_s;
    if (*status == u"arrived")
        return u"Arrivé — à contrôler"_s;
    if (*status == u"checked" || *status == u"controlled")
        return u"Contrôlé"_s;
    if (*status == u"distributed")
        return u"Distribué"_s;
    return *status;
}

// An empty optional compares unequal to every string, so a shipment without a status needs no test
// of its own and ends up grey.
ui::Tone statusTone(const std::optional<QString> &status)
{
    if (status == u"arrived"_s)
        return ui::Tone::Amber;
    if (status == u"checked"_s || status == u"controlled"_s)
        return ui::Tone::BrandGreen;
    if (status == u"distributed"_s)
        return ui::Tone::Green;
    return ui::Tone::Grey;
}

// Decides both whether "Ajouter" is offered and whether a line may be removed. A shipment without
// a status is not editable.
bool linesEditable(const Shipment &shipment)
{
    return shipment.status == u"arrived"_s || shipment.status == u"checked"_s;
}

QWidget *infoRow(const QString &icon, const QString &labelText, const QString &value)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(8);
    layout->addWidget(new ui::IconLabel(icon, ui::color::grey, 18));
    layout->addWidget(ui::text(labelText + u" : "_s, ui::textStyle::label, ui::Tone::Grey));
    auto *shown = ui::text(value, ui::textStyle::value);
    shown->setObjectName(u"info:"_s + labelText);
    shown->setMinimumWidth(10);
    // The value's own width is ignored by the layout, so a long name is cut at the row's edge.
    // Otherwise it would widen the content, and the page has no horizontal scroll bar to reach the
    // hidden part.
    shown->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(shown, 1);
    return row;
}

// The remaining amount stands out in amber with a heavier caption; the other rows stay grey and
// ink. The caption is also part of the value's object name, as in "amount:Montant".
QWidget *paymentAmountRow(const QString &labelText, double amount, bool isRemaining)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->addWidget(ui::text(
        labelText, 12, isRemaining ? QFont::DemiBold : QFont::Normal, isRemaining ? ui::Tone::Amber : ui::Tone::Grey));
    layout->addStretch(1);
    auto *value = ui::text(wholeFrancText(amount), 12, QFont::Bold, isRemaining ? ui::Tone::Amber : ui::Tone::Ink);
    value->setObjectName(u"amount:"_s + labelText);
    layout->addWidget(value);
    return row;
}

/** The reference over the status pill, the loading date, and "Modifier le chargement". */
void addHeaderTitle(
    QVBoxLayout *column, const Shipment &shipment, QObject *receiver, const std::function<void()> &onEdit)
{
    auto *top = new QHBoxLayout;
    // Without a sheet number, the reference is made from the loading date.
    const QString reference = shipment.sheetNumber
        ? *shipment.sheetNumber
        : u"Fiche"_s + formatDateToRef(shipment.loadingDate.value_or(QString()));
    auto *title = ui::text(reference, ui::textStyle::pageTitle);
    title->setObjectName(u"shipmentReference"_s);
    top->addWidget(title, 1);
    top->addWidget(
        ui::pill(statusLabel(shipment.status), statusTone(shipment.status), u"statusPill"_s), 0, Qt::AlignTop);
    column->addLayout(top);
    column->addWidget(ui::text(formatDate(shipment.loadingDate), ui::textStyle::label, ui::Tone::Grey));

    auto *edit = new ui::Button(u"Modifier le chargement"_s, ui::Button::Kind::Text);
    edit->setObjectName(u"editShipmentButton"_s);
    edit->setIconName(u"edit"_s);
    edit->setColor(ui::color::blue);
    // The receiver is the context of the connection, so the callback, which captures the page,
    // cannot run after the page is destroyed.
    QObject::connect(edit, &QPushButton::clicked, receiver, onEdit);
    column->addWidget(edit, 0, Qt::AlignHCenter);
}

/** The driver, the vehicle (the directory's record, else the text typed), ig, s/c and the unloading date. */
void addTripRows(QVBoxLayout *column, const Shipment &shipment)
{
    const QString driver = shipment.driverName().value_or(u"—"_s);
    const QString vehicle = shipment.vehicleName().value_or(u"—"_s);
    column->addWidget(infoRow(u"person"_s, u"Chauffeur"_s, driver));
    column->addWidget(infoRow(u"local_shipping"_s, u"Véhicule"_s, vehicle));
    column->addWidget(infoRow(u"tag"_s, u"ig"_s, shipment.ig.value_or(u"—"_s)));
    column->addWidget(infoRow(u"tag"_s, u"s/c"_s, shipment.sc.value_or(u"—"_s)));
    column->addWidget(infoRow(u"event"_s, u"Date de déchargement"_s, formatDate(shipment.unloadingDate)));
}

/** "Répartition : " and the distribution's date, in green. */
QLayout *distributionDateRow(const Distribution &distribution)
{
    auto *row = new QHBoxLayout;
    row->addWidget(new ui::IconLabel(u"call_split"_s, ui::color::green, 18));
    auto *text = ui::text(
        u"Répartition : "_s + formatDate(distribution.distributionDate), ui::textStyle::value, ui::Tone::Green);
    text->setObjectName(u"distributionDate"_s);
    row->addWidget(text, 1);
    return row;
}

/** The payment state; with a transaction its amounts, "Ajouter un paiement" while some remains to pay, and the
    green band once it is settled. */
void addPaymentSection(QVBoxLayout *column, const std::optional<Transaction> &transaction, QObject *receiver,
    const std::function<void()> &onAddPayment)
{
    // Without a transaction the remainder is 0, which alone would read as settled. That is why
    // both flags below also require the transaction. A remainder of 60000 gives the amber state,
    // the "Reste à payer" row and the add button; 0 or a negative remainder gives the green state
    // and the band, without the button.
    const double remaining = transaction ? transaction->remainingAmount() : 0;
    const bool isPaid = transaction && remaining <= 0;
    const bool canAddPayment = transaction && remaining > 0;
    const QString stateText
        = !transaction ? u"Transaction non disponible"_s : (isPaid ? u"Paiement soldé"_s : u"Paiement en attente"_s);
    const ui::Tone stateTone = !transaction ? ui::Tone::Grey : (isPaid ? ui::Tone::Green : ui::Tone::Amber);
    // The missing transaction is tested first, because its remainder of 0 would otherwise pick the
    // check mark.
    const QString stateIcon = !transaction ? u"help_outline"_s : (remaining > 0 ? u"payments"_s : u"check_circle"_s);
    auto *payment = new QHBoxLayout;
    payment->addWidget(new ui::IconLabel(stateIcon, ui::toneColor(stateTone), 18));
    payment->addWidget(ui::text(u"Paiement : "_s, ui::textStyle::label, ui::Tone::Grey));
    auto *state = ui::text(stateText, ui::textStyle::value, stateTone);
    state->setObjectName(u"paymentState"_s);
    payment->addWidget(state, 1);
    column->addLayout(payment);

    if (transaction) {
        auto *box = new ui::TintedPanel(ui::color::iconTileFill, ui::color::iconTileFill);
        box->setObjectName(u"paymentBox"_s);
        auto *amounts = new QVBoxLayout(box);
        amounts->setContentsMargins(12, 8, 12, 8);
        // An amount the server left out is displayed as 0.
        amounts->addWidget(paymentAmountRow(u"Montant"_s, transaction->amount.value_or(0), false));
        amounts->addWidget(paymentAmountRow(u"Déjà payé"_s, transaction->paidAmount.value_or(0), false));
        if (remaining > 0)
            amounts->addWidget(paymentAmountRow(u"Reste à payer"_s, remaining, true));
        column->addWidget(box);
    }
    if (canAddPayment) {
        auto *add = new ui::Button(u"Ajouter un paiement"_s, ui::Button::Kind::Outlined);
        add->setObjectName(u"addPaymentButton"_s);
        add->setIconName(u"add"_s);
        add->setColor(ui::color::brandGreen);
        QObject::connect(add, &QPushButton::clicked, receiver, onAddPayment);
        column->addWidget(add);
    }
    if (isPaid) {
        const QColor wash = ui::withAlpha(ui::color::green, 0.08);
        auto *band = new ui::TintedPanel(wash, wash);
        band->setObjectName(u"settledBand"_s);
        auto *row = new QHBoxLayout(band);
        row->setContentsMargins(12, 8, 12, 8);
        row->addWidget(new ui::IconLabel(u"check"_s, ui::color::green, 18));
        row->addWidget(ui::text(u"Transaction soldée"_s, ui::textStyle::value, ui::Tone::Green), 1);
        column->addWidget(band);
    }
}

/** The reference, status pill, dates, driver, vehicle, distribution date and payment state of the shipment. */
QWidget *headerCard(const Shipment &shipment, const std::optional<Distribution> &distribution,
    const std::optional<Transaction> &transaction, QObject *receiver, const std::function<void()> &onAddPayment,
    const std::function<void()> &onEdit)
{
    // ui::card() hands back the card's inner column through this pointer, and every section below
    // is appended to it. The order of the calls is the order on screen.
    QVBoxLayout *column = nullptr;
    QFrame *frame = ui::card(u"headerCard"_s, {16, 16, 16, 16}, 8, &column, ui::CardLook::Compact);
    addHeaderTitle(column, shipment, receiver, onEdit);
    column->addWidget(ui::divider());
    addTripRows(column, shipment);
    // The divider belongs to the distribution row, so both are left out together and no two
    // dividers meet.
    if (distribution) {
        column->addWidget(ui::divider());
        column->addLayout(distributionDateRow(*distribution));
    }
    column->addWidget(ui::divider());
    addPaymentSection(column, transaction, receiver, onAddPayment);
    return frame;
}

QWidget *distributionStatusCard(const Distribution &distribution)
{
    // A reference is enough here, as the distribution outlives this call. A missing status matches
    // neither comparison and takes the brand green.
    const auto &status = distribution.status;
    const ui::Tone tone = status == u"completed"_s ? ui::Tone::Green
        : status == u"in_progress"_s               ? ui::Tone::Amber
                                                   : ui::Tone::BrandGreen;
    // One colour drives the whole card: it is used at 7% for the fill, at 20% for the border and
    // in full for the icon.
    const QColor color = ui::toneColor(tone);
    QString text;
    if (!status)
        text = u"Distribution créée"_s;
    else if (*status == u"arrived")
        text = u"Arrivé"_s;
    else if (*status == u"checked")
        text = u"Contrôlé"_s;
    else if (*status == u"in_progress")
        text = u"Distribution en cours"_s;
    else
        text = *status;
    auto *frame = new ui::TintedPanel(ui::withAlpha(color, 0.07), ui::withAlpha(color, 0.2));
    frame->setObjectName(u"distributionCard"_s);
    auto *row = new QHBoxLayout(frame);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    row->addWidget(new ui::IconLabel(u"call_split"_s, color, 24));
    auto *texts = new QVBoxLayout;
    auto *title = ui::text(text, 14, QFont::Bold, tone);
    title->setObjectName(u"distributionStatus"_s);
    texts->addWidget(title);
    // A distribution whose lines were not delivered counts as having 0.
    const auto count = distribution.distributionLines.value_or(QList<DistributionLine>()).size();
    texts->addWidget(
        ui::text(QString::number(count) + u" ligne(s) de distribution"_s, ui::textStyle::small, ui::Tone::Grey));
    row->addLayout(texts, 1);
    return frame;
}

} // namespace

// Builds the fixed frame once: the app bar, the value view around the scroll area, and the bottom
// bar. What depends on the shipment is left to showShipment().
ShipmentDetailPage::ShipmentDetailPage(qint64 shipmentId, QWidget *parent) : QWidget(parent), _shipmentId(shipmentId)
{
    setObjectName(u"shipmentDetailPage"_s);
    ui::fillBackground(this, ui::color::background);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    column->addWidget(detailAppBar(u"Détails du chargement"_s, this));

    _body = new ui::AsyncValueView(this);
    _body->setEmptyText(u"Chargement introuvable."_s);
    // The task is not awaited here; the outcome reaches the page through the watched provider.
    _body->setOnRetry([] { shipmentProvider().getAllShipments(); });

    _scroll = new QScrollArea;
    _scroll->setObjectName(u"detailScroll"_s);
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *pull = new ui::PullToRefresh(_scroll);
    // The two reloads run one after the other, and the refresh task ends only after the second.
    // The lambda captures nothing, which matters for a coroutine: captures live in the lambda
    // object, not in the coroutine's frame, and may be gone after the first wait.
    pull->setOnRefresh([]() -> QCoro::Task<> {
        co_await shipmentProvider().getAllShipments();
        co_await transactionProvider().getAllTransactions();
    });
    _body->setDataWidget(pull);
    column->addWidget(_body, 1);

    _bottomBar = new QWidget(this);
    auto *bottomRow = new QHBoxLayout(_bottomBar);
    bottomRow->setContentsMargins(16, 8, 16, 16);
    _bottomButton = new ui::Button(QString(), ui::Button::Kind::Filled, _bottomBar);
    _bottomButton->setObjectName(u"bottomAction"_s);
    _bottomButton->setColor(ui::color::brandGreen);
    _bottomButton->setFixedHeight(48);
    bottomRow->addWidget(_bottomButton);
    column->addWidget(_bottomBar);
    // Connected once for the page's lifetime, so the action is chosen at the click from the status
    // held in _shown. The conditions must stay in step with the captions set in showShipment(), or
    // the button would do something other than what it says.
    connect(_bottomButton, &QPushButton::clicked, this, [this] {
        if (_shown.status == u"arrived"_s)
            _openQuantityControl(_shown);
        else if (_shown.status == u"checked"_s || _shown.status == u"controlled"_s)
            routes::openDistribution(this, _shown);
    });

    // The subscription comes last because showShipment() uses the body, the scroll area and the
    // bottom bar, which must all exist by its first call.
    state::watchNow(singleShipmentProvider(_shipmentId), this,
        [this](const SingleShipmentNotifier::State &state) { showShipment(state); });
}

// Runs for each state of the provider, including those without data. It rebuilds the content from
// scratch instead of updating widgets, so no widget pointer into the old content may be kept from
// one call to the next.
void ShipmentDetailPage::showShipment(const SingleShipmentNotifier::State &state)
{
    // The function passed along tells the view which values count as empty: data may have arrived
    // without containing this shipment.
    _body->showValue(state, [](const std::optional<Shipment> &found) { return !found; });
    if (!state.hasData() || !state.value()) {
        // Clearing the copy leaves the bottom button without a status to act on, so the previous
        // shipment cannot be opened through it.
        _shown = Shipment();
        _bottomBar->hide();
        return;
    }
    const Shipment &shipment = *state.value();
    _shown = shipment;
    // Read before the old content is taken out, since replacing it changes the scroll range. This
    // keeps the reader's place across a reload.
    const int scrolled = _scroll->verticalScrollBar() ? _scroll->verticalScrollBar()->value() : 0;
    // takeWidget() gives the ownership back to the caller, hence the delete. On the first call
    // there is no widget yet, and deleting null does nothing.
    delete _scroll->takeWidget();
    _scroll->setWidget(buildContent(shipment));
    // The scroll bar limits the value to its range, so a position past the end of shorter content
    // is brought back within it.
    _scroll->verticalScrollBar()->setValue(scrolled);

    // A missing list and an empty one are treated alike.
    const bool hasLines = !shipment.shipmentLines.value_or(QList<ShipmentLine>()).isEmpty();
    if (shipment.status == u"arrived"_s) {
        _bottomButton->setText(u"Contrôler les quantités"_s);
        _bottomButton->setIconName(u"checklist"_s);
    } else if (shipment.status == u"checked"_s || shipment.status == u"controlled"_s) {
        _bottomButton->setText(u"Faire la répartition"_s);
        _bottomButton->setIconName(u"call_split"_s);
    } else {
        // Other statuses, such as "distributed", have no next step here, so the bar disappears
        // entirely.
        _bottomBar->hide();
        return;
    }
    // With no lines the next step stays visible but cannot be pressed: an arrived shipment without
    // lines shows "Contrôler les quantités" in a paler green.
    _bottomButton->setEnabled(hasLines);
    _bottomButton->setColor(hasLines ? ui::color::brandGreen : ui::withAlpha(ui::color::brandGreen, 0.4));
    _bottomBar->show();
}

// Lays out, from top to bottom, the export button, the header card, the lines and the distribution
// status. The returned widget has no parent; showShipment() gives it to the scroll area, which
// takes ownership.
QWidget *ShipmentDetailPage::buildContent(const Shipment &shipment)
{
    auto *content = new QWidget;
    content->setObjectName(u"detailContent"_s);
    ui::fillBackground(content, ui::color::background);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 12, 16, 24);
    column->setSpacing(12);

    column->addWidget(buildExportButton(shipment, content));

    const auto distributions = shipment.distributions.value_or(QList<Distribution>());
    const auto transactions = shipment.transactions.value_or(QList<Transaction>());
    // Only the first distribution and the first transaction of the shipment are shown, and an
    // empty list becomes "none" for the cards.
    const std::optional<Distribution> distribution
        = distributions.isEmpty() ? std::nullopt : std::optional(distributions.first());
    const std::optional<Transaction> transaction
        = transactions.isEmpty() ? std::nullopt : std::optional(transactions.first());
    // The callbacks copy the transaction and the shipment, because they run long after this
    // method's reference has ended.
    column->addWidget(headerCard(
        shipment, distribution, transaction, this,
        [this, transaction] {
            // The header card offers the payment button only with a transaction, but the callback
            // is always passed, so it checks before dereferencing.
            if (transaction)
                _openTransaction(*transaction);
        },
        [this, shipment] { _openEdit(shipment); }));

    addLineSection(column, shipment, content);
    if (distribution)
        column->addWidget(distributionStatusCard(*distribution));
    // The stretch takes the spare height, so a short shipment stays at the top instead of being
    // spread over the page.
    column->addStretch(1);
    return content;
}

// The button belongs to the content and goes away with it at the next rebuild; a new one then
// captures the newer shipment.
QWidget *ShipmentDetailPage::buildExportButton(const Shipment &shipment, QWidget *content)
{
    auto *excel = new ui::Button(u"Télécharger en Excel"_s, ui::Button::Kind::Outlined, content);
    excel->setObjectName(u"exportButton"_s);
    excel->setIconName(u"download"_s);
    excel->setColor(ui::color::brandGreen);
    connect(excel, &QPushButton::clicked, this, [this, shipment] {
        // The stack is looked up at the click, and without one the click does nothing.
        if (auto *stack = ui::NavigationStack::of(this))
            stack->pushPage(new ExportStockagePage(shipment));
    });
    return excel;
}

void ShipmentDetailPage::addLineSection(QVBoxLayout *column, const Shipment &shipment, QWidget *content)
{
    const auto lines = shipment.shipmentLines.value_or(QList<ShipmentLine>());
    // Without lines the section is reduced to this message, so the "Ajouter" button is not offered
    // either.
    if (lines.isEmpty()) {
        auto *none = ui::text(u"Aucune ligne sur ce chargement."_s, ui::textStyle::body, ui::Tone::Grey);
        none->setObjectName(u"noLines"_s);
        none->setAlignment(Qt::AlignCenter);
        column->addWidget(none);
        return;
    }
    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(ui::text(u"Les articles"_s, 17, QFont::Bold, ui::Tone::Ink), 1);
    // The title is shown for any shipment with lines, the button only while they can still be
    // changed.
    if (linesEditable(shipment)) {
        auto *add = new ui::Button(u"Ajouter"_s, ui::Button::Kind::Text, content);
        add->setObjectName(u"addLinesButton"_s);
        add->setIconName(u"add"_s);
        add->setColor(ui::color::brandGreen);
        connect(add, &QPushButton::clicked, this, [this, shipment] {
            if (auto *stack = ui::NavigationStack::of(this))
                // The page's save reloads the shipment list itself before it pops.
                stack->pushPage(new AddShipmentLinesPage(shipment));
        });
        titleRow->addWidget(add);
    }
    column->addLayout(titleRow);
    column->addWidget(buildLineList(shipment, lines, content));
}

// Builds the list at its full height, so that it never scrolls by itself and moves with the rest
// of the page. The delegate draws the cards and reports presses by row number; the callbacks turn
// the row into a line through the model.
QWidget *ShipmentDetailPage::buildLineList(const Shipment &shipment, const QList<ShipmentLine> &lines, QWidget *content)
{
    auto *list = new QListView(content);
    list->setObjectName(u"lineList"_s);
    ui::setUpListView(list, false);
    list->viewport()->setAutoFillBackground(false);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *model = new ShipmentLineModel(lines, linesEditable(shipment), list);
    // The delegate's callbacks hold the page through a guarded pointer and test it before each
    // use. The model is held by a bare pointer, so it must live as long as the delegate.
    QPointer<ShipmentDetailPage> self(this);
    QStyledItemDelegate *delegate = newShipmentLineCardDelegate(
        list,
        [self, shipment, model](int row) {
            // The status is tested again before the removal, so this rule does not depend on what
            // the card chose to draw.
            if (self && linesEditable(shipment))
                self->_removeLine(shipment, model->line(row));
        },
        [self, shipment, model](int row) {
            if (self)
                self->_openParcelPrice(shipment, model->line(row));
        });
    list->setModel(model);
    list->setItemDelegate(delegate);
    // Adds up the height of each row: hints of 96, 96 and 120 give a list 312 pixels high. The
    // hints are asked with a default option, which carries no real width, so a card's height must
    // not depend on it.
    int height = 0;
    for (int row = 0; row < model->rowCount(); ++row)
        height += delegate->sizeHint(QStyleOptionViewItem(), model->index(row)).height();
    list->setFixedHeight(height);
    return list;
}

// Takes the shipment by value: the caller passes _shown, which a reload can overwrite while the
// sheet is open, whereas the coroutine's copy stays as it was at the click.
QCoro::Task<> ShipmentDetailPage::_openQuantityControl(Shipment shipment)
{
    try {
        QPointer self(this);
        ui::SheetOptions options;
        options.maxFraction = 0.9;
        options.cornerRadius = 22;
        options.objectName = u"quantityControlSheet"_s;
        co_await ui::showModalBottomSheet<bool>(this, new ShipmentQuantityControlSheet(shipment), options);
        // A check that succeeded already started the reloads of the shipments and then the transactions (the
        // holder owns them); the page redraws from the holder when they end.
    } catch (...) {
        qWarning("the quantity check stopped on a fault");
    }
}

// The route answers false when it cannot open the transaction, and the user is then told so
// instead of seeing nothing happen.
void ShipmentDetailPage::_openTransaction(const Transaction &transaction)
{
    if (!routes::openTransactionDetail(this, transaction))
        showSnackBar(this, simpleSnackBarMethod(u"Transaction invalide."_s, BarKind::Failure));
}

// Asks for confirmation, sends the deletion, then reports the outcome. Both arguments are copies,
// because the list and the model they came from may be deleted by a rebuild while either wait is
// running.
QCoro::Task<> ShipmentDetailPage::_removeLine(Shipment shipment, ShipmentLine line)
{
    try {
        QPointer self(this);
        const bool confirmed = co_await ui::confirm(this, u"Supprimer l'article ?"_s,
            u"Voulez-vous vraiment supprimer cet article ou colis ?"_s, u"Supprimer"_s, u"Annuler"_s, true);
        // The page may have been closed while the question was shown. Its pointer is tested first,
        // because window() below needs a living page.
        if (!self || !confirmed)
            co_return;
        // After a success the holder reloads the shipments, then the transactions, even when the page is gone,
        // and answers once both have ended.
        QPointer<QWidget> shownOn(window());
        const auto response
            = co_await shipmentProvider().deleteShipmentLine(shipment.id.value_or(0), line.id.value_or(0));
        // The response lives in the coroutine's frame and can still be read here, but nothing of
        // the page can. A success needs no message in this case.
        if (!self) {
            // Left meanwhile: a refusal is shown on the window, so that nobody takes the line for removed.
            if (response.errorMessage && shownOn)
                showSnackBar(shownOn, simpleSnackBarMethod(*response.errorMessage, BarKind::Failure));
            co_return;
        }
        if (response.errorMessage) {
            showSnackBar(this, simpleSnackBarMethod(*response.errorMessage, BarKind::Failure));
            co_return;
        }
        // The line is not taken out of the model here; it disappears when the page is redrawn from
        // the reloaded shipment.
        showSnackBar(this,
            simpleSnackBarMethod(response.successMessage.value_or(QString()), BarKind::Success, BarShade::FilledDark));
    } catch (...) {
        qWarning("the line removal stopped on a fault");
    }
}

// The sheet receives the coroutine's own copy, so moving it leaves the page's shipment untouched.
QCoro::Task<> ShipmentDetailPage::_openEdit(Shipment shipment)
{
    try {
        ui::SheetOptions options;
        options.objectName = u"editShipmentBottomSheet"_s;
        options.cornerRadius = 16;
        // The result is not used and nothing after the wait touches the page, so no guarded
        // pointer is needed. Code added below this line would need one.
        co_await ui::showModalBottomSheet<bool>(this, new EditShipmentSheet(std::move(shipment)), options);
        // A saved edit already started the reload of the list; the page redraws from the holder when it ends.
    } catch (...) {
        qWarning("the shipment edit stopped on a fault");
    }
}

// Opened from a line's card. The sheet gets both the shipment and the line, because the estimate
// is posted under the shipment's id and names the line's id in its body.
QCoro::Task<> ShipmentDetailPage::_openParcelPrice(Shipment shipment, ShipmentLine line)
{
    try {
        ui::SheetOptions options;
        options.objectName = u"parcelPriceBottomSheet"_s;
        co_await ui::showModalBottomSheet<bool>(
            this, new ParcelPriceSheet(std::move(shipment), std::move(line)), options);
    } catch (...) {
        // The delegate's callback drops the task, so a fault ends here with a log entry.
        qWarning("the parcel price sheet stopped on a fault");
    }
}
