/*
 * Shows one product order, found by its id, as a scrolling column of cards: header, information,
 * payment, lines and a closing action. The page watches the provider for its own id, and showOrder
 * turns each state into either freshly built content or the loading, error or empty view. Content
 * is never updated in place: buildContent makes a new widget tree from the order, and the scroll
 * position is carried over. The order's status decides which parts appear, and the buttons lead on
 * to the check sheet or to the transaction's own page.
 */
#include "app/views/store/product_order_details_page.h"

#include "app/providers/store/product_order_bodies.h"
#include "app/providers/store/product_order_provider.h"
#include "app/views/kit/kit.h"
#include "app/views/kit/widgets/detail_app_bar.h"
#include "app/views/routes.h"
#include "app/views/store/control_product_order_sheet.h"
#include "app/views/store/store_figures.h"
#include "platform/ui/bottom_sheet.h"
#include "platform/ui/button.h"
#include "platform/ui/date_picker.h"
#include "platform/ui/icon_label.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/navigation_stack.h"
#include "platform/ui/pull_to_refresh.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

/** The order's status as a pill: the detail's own labels. */
QLabel *StatusBadge(const std::optional<QString> &status)
{
    // A status other than the three below is shown as it was received, in grey, and a missing one
    // as a dash. Comparing an empty optional with a text is simply false, so no separate check is
    // needed.
    QString text = status.value_or(u"—"_s);
    ui::Tone tone = ui::Tone::Grey;
    if (status == u"pending"_s) {
        text = u"À contrôler"_s;
        tone = ui::Tone::Amber;
    } else if (status == u"checked"_s) {
        text = u"Contrôlée"_s;
        tone = ui::Tone::Green;
    } else if (status == u"cancelled"_s) {
        text = u"Annulée"_s;
        tone = ui::Tone::Red;
    }
    return ui::pill(text, tone, u"orderStatus"_s);
}

/** A card: the icon in a small tinted square beside the bold title, then the content. */
QFrame *SectionCard(const QString &objectName, const QString &title, const QString &icon, QWidget *content)
{
    // Filled in by ui::card with the card's inner layout. Adding the content to that layout makes
    // it a child of the card, which then owns it.
    QVBoxLayout *column = nullptr;
    QFrame *card = ui::card(objectName, QMargins(16, 14, 16, 14), 12, &column, ui::CardLook::Compact);
    auto *head = new QHBoxLayout;
    head->setSpacing(10);
    head->addWidget(ui::iconTile(icon, 32, 18));
    head->addWidget(ui::text(title, ui::textStyle::emphasis), 1);
    column->addLayout(head);
    column->addWidget(content);
    return card;
}

/** A label small and grey over a value in bold, in a tone. */
QWidget *figure(const QString &label, const QString &value, ui::Tone tone, const QString &objectName)
{
    // Built without a parent; the layout the caller adds it to takes it over.
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(ui::text(label, ui::textStyle::small, ui::Tone::Grey));
    auto *text = ui::text(value, ui::textStyle::value, tone);
    text->setObjectName(objectName);
    column->addWidget(text);
    return box;
}

/** The payment state of a checked order's transaction. */
struct PaymentLook
{
    // The status is the full sentence and the pill a one-word summary beside it, each with its own
    // tone.
    QString status;
    ui::Tone statusTone;
    QString pill;
    ui::Tone pillTone;
};

// Compares what was paid with what is due. With a total of 10000, paying 0 is unpaid, 4000 is
// partial, and 10000 or 12000 is settled.
PaymentLook paymentLook(double total, double paid)
{
    PaymentLook look;
    // Tested first, because a total of 0 with nothing paid would otherwise pass for an ordinary
    // unpaid order.
    if (total <= 0)
        look = {u"Aucun montant à régler"_s, ui::Tone::Amber, {}, {}};
    else if (paid <= 0)
        look = {u"Commande impayée"_s, ui::Tone::Amber, {}, {}};
    else if (paid >= total)
        look = {u"Commande soldée"_s, ui::Tone::Green, {}, {}};
    else
        look = {u"Commande partiellement payée"_s, ui::Tone::BrandGreen, {}, {}};
    // The pill knows three states where the sentence has four: nothing due and nothing paid share
    // one pill.
    if (total <= 0 || paid <= 0)
        std::tie(look.pill, look.pillTone) = std::pair(u"Impayée"_s, ui::Tone::Amber);
    else if (paid >= total)
        std::tie(look.pill, look.pillTone) = std::pair(u"Payée"_s, ui::Tone::Green);
    else
        std::tie(look.pill, look.pillTone) = std::pair(u"Partielle"_s, ui::Tone::BrandGreen);
    return look;
}

/** One line of the order, every figure as the server sent it. */
QWidget *ProductOrderLineTile(const ProductOrderLine &line)
{
    auto *tile = new QWidget;
    tile->setObjectName(u"orderLineTile"_s);
    auto *column = new QVBoxLayout(tile);
    column->setContentsMargins(0, 10, 0, 10);
    column->setSpacing(10);
    auto *head = new QHBoxLayout;
    head->setSpacing(10);
    head->addWidget(ui::iconTile(u"inventory_2"_s, 32, 18));
    auto *names = new QVBoxLayout;
    names->setSpacing(0);
    // A line may come without its product, and a product without a name; both end in the same
    // fallback title. The category line is left out unless every link down to its name is present.
    const std::optional<QString> name = line.product ? line.product->name : std::nullopt;
    auto *title = ui::text(name.value_or(u"Produit inconnu"_s), ui::textStyle::emphasis);
    title->setWordWrap(true);
    names->addWidget(title);
    if (line.product && line.product->category && line.product->category->name)
        names->addWidget(ui::text(*line.product->category->name, ui::textStyle::small, ui::Tone::Grey));
    head->addLayout(names, 1);
    column->addLayout(head);

    auto *quantities = new QHBoxLayout;
    quantities->addWidget(figure(u"Commandé"_s, QString::number(line.qtyOrdered), ui::Tone::Ink, u"qtyOrdered"_s), 1);
    // Green needs an exact match, so receiving more than was ordered is amber as well as receiving
    // less. For 10 ordered, 8 received and 2 missing, this figure is amber and the next one red.
    quantities->addWidget(
        figure(u"Reçu"_s, QString::number(line.qtyReceived),
            line.qtyReceived == line.qtyOrdered ? ui::Tone::Green : ui::Tone::Amber, u"qtyReceived"_s),
        1);
    // The missing quantity is the line's own field and is not worked out from the two others;
    // anything below 1 counts as nothing missing.
    quantities->addWidget(figure(u"Manquant"_s, QString::number(line.qtyMissing),
                              line.qtyMissing < 1 ? ui::Tone::Green : ui::Tone::Red, u"qtyMissing"_s),
        1);
    column->addLayout(quantities);
    auto *prices = new QHBoxLayout;
    prices->addWidget(
        figure(u"Achat"_s, wholeFrancText(line.purchasePriceFcfa), ui::Tone::Ink, u"purchasePriceFcfa"_s), 1);
    prices->addWidget(figure(u"Coût"_s, wholeFrancText(line.costPrice), ui::Tone::Ink, u"costPrice"_s), 1);
    prices->addWidget(figure(u"Vente"_s, wholeFrancText(line.salePrice), ui::Tone::Ink, u"salePrice"_s), 1);
    column->addLayout(prices);
    auto *strip = new QHBoxLayout;
    strip->addWidget(ui::text(u"Marge unitaire"_s, ui::textStyle::label, ui::Tone::Green));
    strip->addStretch(1);
    // Like the prices above, the margin is taken from the line and not recomputed from sale and
    // cost price, so it can differ from their difference.
    auto *profit = ui::text(wholeFrancText(line.profitPerUnit), ui::textStyle::value, ui::Tone::Green);
    profit->setObjectName(u"profitPerUnit"_s);
    strip->addWidget(profit);
    column->addLayout(strip);
    return tile;
}

} // namespace

// Builds the fixed frame only: the bar, the pull and the state view. Everything that depends on
// the order comes later, through showOrder.
ProductOrderDetailsPage::ProductOrderDetailsPage(qint64 orderId, QWidget *parent) : QWidget(parent), _orderId(orderId)
{
    setObjectName(u"productOrderDetailsPage"_s);
    ui::fillBackground(this, ui::color::background);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(detailAppBar(u"Détails de la commande"_s, this));

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(u"orderScroll"_s);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // showOrder walks back through this nesting with static casts, from the body's data widget to
    // the pull and from its view to the scroll area. Changing the nesting here means changing it
    // there.
    auto *refresh = new ui::PullToRefresh(scroll);
    // Pulling, like the retry below, reloads the whole list of orders rather than this one alone.
    refresh->setOnRefresh([] { return productOrderProvider().getAllProductOrders(); });
    _body = new ui::AsyncValueView(this);
    _body->setObjectName(u"orderDetailBody"_s);
    _body->setDataWidget(refresh);
    _body->setEmptyText(u"Commande introuvable."_s);
    _body->setErrorIcon(u"error_outline"_s);
    _body->setErrorPrefix(u"Impossible de charger la commande.\n"_s);
    _body->setOnRetry([] { productOrderProvider().getAllProductOrders(); });
    column->addWidget(_body, 1);

    // Registered last, because the callback uses _body, which has to exist by then. The state
    // passed in is ignored: showOrder reads it again from the provider.
    state::watchNow(
        singleProductOrderProvider(_orderId), this, [this](const SingleProductOrderNotifier::State &) { showOrder(); });
}

// Takes no argument so that it can serve both the watch in the constructor and the return from the
// check sheet.
void ProductOrderDetailsPage::showOrder()
{
    const SingleProductOrderNotifier::State &value = singleProductOrderProvider(_orderId).state();
    // An order without an id counts as not found. This also guards buildContent, which reads the
    // id without checking it.
    const auto isEmpty = [](const std::optional<ProductOrder> &order) {
        return !order || !order->id;
    };
    if (const std::optional<ProductOrder> *order = value.valueOrNull(); order && !isEmpty(*order)) {
        auto *scroll = static_cast<QScrollArea *>(static_cast<ui::PullToRefresh *>(_body->dataWidget())->view());
        // Read before the content is replaced, so that a reload does not throw the reader back to
        // the top. The first time there is no content yet and the position is 0.
        const int position = _content ? scroll->verticalScrollBar()->value() : 0;
        _content = buildContent(**order);
        // The scroll area takes ownership of the new content and deletes the previous one, along
        // with its buttons and the data their handlers captured.
        scroll->setWidget(_content);
        // The scroll bar limits the value to its range, so a position beyond the end of a shorter
        // content lands at its end.
        scroll->verticalScrollBar()->setValue(position);
    }
    // Reached for every state, so loading and errors are passed on too. When there is no order to
    // show, content built earlier stays in the scroll area untouched.
    _body->showValue(value, isEmpty);
}

// Requires an order whose id is set, which showOrder has checked. The result has no parent until
// showOrder gives it to the scroll area.
QWidget *ProductOrderDetailsPage::buildContent(const ProductOrder &order)
{
    auto *content = new QWidget;
    ui::fillBackground(content, ui::color::background);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 12, 16, 24);
    column->setSpacing(14);

    QVBoxLayout *headColumn = nullptr;
    QFrame *header = ui::card(u"orderHeaderCard"_s, QMargins(16, 14, 16, 14), 0, &headColumn, ui::CardLook::Compact);
    auto *head = new QHBoxLayout;
    head->setSpacing(12);
    head->addWidget(new ui::IconDisc(u"shopping_cart"_s, ui::color::brandGreen, 44));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(ui::text(u"Commande produits"_s, ui::textStyle::emphasis));
    titles->addWidget(ui::text(u"Commande #"_s + QString::number(*order.id), ui::textStyle::label, ui::Tone::Grey));
    head->addLayout(titles, 1);
    head->addWidget(StatusBadge(order.status), 0, Qt::AlignVCenter);
    headColumn->addLayout(head);
    column->addWidget(header);

    QList<QWidget *> rows {ui::labelValueRow(u"Date commande"_s, formatDate(order.orderDate), {.icon = u"event"_s}),
        ui::labelValueRow(u"Date réception"_s, formatDate(order.receivedDate), {.icon = u"event_available"_s}),
        ui::labelValueRow(u"Devise"_s, order.currency.value_or(u"—"_s), {.icon = u"payments"_s}),
        ui::labelValueRow(u"Taux de change"_s, order.exchangeRate ? store::twoDecimals(*order.exchangeRate) : u"—"_s,
            {.icon = u"currency_exchange"_s})};
    // Notes made only of spaces are treated as absent. The row is not elided, so that a long note
    // can be read in full.
    if (order.notes && !order.notes->trimmed().isEmpty())
        rows << ui::labelValueRow(u"Notes"_s, *order.notes, {.icon = u"notes"_s, .elide = false});
    column->addWidget(ui::rowsCard(u"orderInfoCard"_s, rows, true, {16, 6, 16, 6}, ui::CardLook::Compact));

    // Payment is shown for checked orders alone; a pending, cancelled or unknown status gets no
    // payment card at all.
    if (order.status == u"checked"_s)
        column->addWidget(_buildTransactionSection(order));
    column->addWidget(buildLines(order));
    // A null action means that the status calls for none, and nothing is added.
    if (QWidget *action = buildAction(order))
        column->addWidget(action);
    // Takes up the spare height when the content is shorter than the window, so the cards keep
    // their size and stay at the top.
    column->addStretch(1);
    return content;
}

// Works out the balance from the order's transaction. A checked order without one still gets the
// card, with a note in place of the amounts.
QWidget *ProductOrderDetailsPage::_buildTransactionSection(const ProductOrder &order)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    if (!order.transaction) {
        auto *none = new QHBoxLayout;
        none->addWidget(new ui::IconLabel(u"receipt_long"_s, ui::color::grey, 20));
        none->addWidget(
            ui::text(u"Aucune transaction associée à cette commande."_s, ui::textStyle::label, ui::Tone::Grey), 1);
        column->addLayout(none);
        return SectionCard(u"orderPaymentCard"_s, u"Règlement de la commande"_s, u"payments"_s, content);
    }
    const Transaction &transaction = *order.transaction;
    // A transaction without an amount counts as 0, and one without a payment list as having
    // nothing paid.
    const double total = transaction.amount.value_or(0);
    double paid = 0;
    for (const Payment &payment : transaction.payments.value_or(QList<Payment>()))
        paid += payment.amount;
    // Overpayment is not shown as a negative rest: 6000 paid on 5000 leaves 0, not -1000.
    const double remaining = std::max(0.0, total - paid);
    const PaymentLook look = paymentLook(total, paid);

    auto *state = new QHBoxLayout;
    auto *status = ui::text(look.status, ui::textStyle::value, look.statusTone);
    status->setObjectName(u"paymentStatus"_s);
    state->addWidget(status, 1);
    state->addWidget(ui::pill(look.pill, look.pillTone, u"paymentPill"_s));
    column->addLayout(state);
    auto *amounts = new QHBoxLayout;
    amounts->setSpacing(10);
    amounts->addWidget(
        ui::rowsCard(u"totalBox"_s, {figure(u"Total"_s, wholeFrancText(total), ui::Tone::Ink, u"paymentTotal"_s)}), 1);
    amounts->addWidget(
        ui::rowsCard(u"paidBox"_s, {figure(u"Payé"_s, wholeFrancText(paid), ui::Tone::Green, u"paymentPaid"_s)}), 1);
    column->addLayout(amounts);
    auto *strip = new QHBoxLayout;
    const ui::Tone tone = remaining <= 0 ? ui::Tone::Green : ui::Tone::BrandGreen;
    strip->addWidget(ui::text(remaining <= 0 ? u"Soldé"_s : u"Reste à payer"_s, ui::textStyle::label, tone));
    strip->addStretch(1);
    auto *rest = ui::text(wholeFrancText(remaining), ui::textStyle::value, tone);
    rest->setObjectName(u"paymentRemaining"_s);
    strip->addWidget(rest);
    column->addLayout(strip);
    // Offered only while something is left to pay: 4000 paid on 10000 leaves 6000 and shows the
    // button, while a settled or zero total hides it.
    if (remaining > 0) {
        auto *pay = new ui::Button(u"Ajouter un paiement"_s, ui::Button::Kind::Filled, content);
        pay->setObjectName(u"addPaymentButton"_s);
        pay->setIconName(u"credit_card"_s);
        pay->setColor(ui::color::brandGreen);
        // The transaction is captured by copy, because the order it belongs to is only borrowed
        // for the duration of the build and the press comes later.
        connect(pay, &QPushButton::clicked, this, [this, transaction] { _openTransaction(transaction); });
        column->addWidget(pay);
    }
    return SectionCard(u"orderPaymentCard"_s, u"Règlement de la commande"_s, u"payments"_s, content);
}

QWidget *ProductOrderDetailsPage::buildLines(const ProductOrder &order)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // A missing list and an empty one are treated alike: both give a count of zero and the card
    // saying there is no product.
    const QList<ProductOrderLine> lines = order.lines.value_or(QList<ProductOrderLine>());
    auto *heading = new QHBoxLayout;
    heading->addWidget(ui::text(u"Produits commandés"_s, ui::textStyle::emphasis));
    heading->addStretch(1);
    auto *count = ui::text(store::countText(lines.size(), u"ligne"_s), ui::textStyle::label, ui::Tone::Grey);
    count->setObjectName(u"lineCount"_s);
    heading->addWidget(count);
    column->addLayout(heading);
    if (lines.isEmpty()) {
        QFrame *none = ui::card(u"noLinesCard"_s, ui::CardLook::Compact);
        auto *row = new QHBoxLayout(none);
        row->setContentsMargins(16, 14, 16, 14);
        row->addWidget(new ui::IconLabel(u"inventory_2"_s, ui::color::grey, 20));
        row->addWidget(ui::text(u"Aucun produit"_s, ui::textStyle::label, ui::Tone::Grey), 1);
        column->addWidget(none);
        return box;
    }
    QList<QWidget *> tiles;
    for (const ProductOrderLine &line : lines)
        tiles << ProductOrderLineTile(line);
    column->addWidget(ui::rowsCard(u"orderLinesCard"_s, tiles, true, {16, 4, 16, 4}, ui::CardLook::Compact));
    return box;
}

// Chooses the closing element by status: a button while the order waits to be checked, a notice
// once it has been, and null for anything else, which the caller must test.
QWidget *ProductOrderDetailsPage::buildAction(const ProductOrder &order)
{
    if (order.status == u"pending"_s) {
        auto *control = new ui::Button(u"Contrôler la commande"_s, ui::Button::Kind::Filled);
        control->setObjectName(u"controlOrderButton"_s);
        control->setIconName(u"checklist"_s);
        control->setColor(ui::color::green);
        control->setFixedHeight(48);
        // The handler keeps its own copy of the order, as it was when this content was built.
        connect(control, &QPushButton::clicked, this, [this, order] { _openControlSheet(order); });
        return control;
    }
    if (order.status != u"checked"_s)
        return nullptr;
    QFrame *box = ui::card(u"checkedNotice"_s, ui::CardLook::Compact);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(14, 12, 14, 12);
    row->addWidget(new ui::IconLabel(u"check_circle"_s, ui::color::green, 22));
    // The date is mentioned only when the order has a reception date; otherwise the sentence does
    // without it.
    auto *text = ui::text(order.receivedDate ? u"Commande contrôlée le "_s + formatDate(order.receivedDate) + u'.'
                                             : u"Cette commande a déjà été contrôlée."_s,
        ui::textStyle::label, ui::Tone::Green);
    text->setObjectName(u"checkedText"_s);
    text->setWordWrap(true);
    row->addWidget(text, 1);
    return box;
}

// Takes the order by value because the coroutine goes on after its caller has returned. The
// caller's copy lives in the button's handler, which disappears when showOrder rebuilds the
// content.
QCoro::Task<> ProductOrderDetailsPage::_openControlSheet(ProductOrder order)
{
    try {
        // The page can be destroyed while the sheet is open, so after the wait no member may be
        // touched until this pointer has been tested.
        QPointer self(this);
        const std::optional<bool> checked = co_await ui::showModalBottomSheet<bool>(
            this, newControlProductOrderSheet(order), ui::SheetOptions::fraction(0.9));
        // Closing the sheet without an answer and answering false both leave the page as it is.
        if (!self || !checked || !*checked)
            co_return;
        // Redraws from the provider's current state; no reload is started here.
        showOrder();
    } catch (...) {
        // The button's handler does not await the task, so an exception has to end here to leave a
        // trace in the log.
        qWarning("the order check sheet stopped on a fault");
    }
}

// The route reports whether it could open the transaction; on false the page stays where it is and
// the user gets a message.
void ProductOrderDetailsPage::_openTransaction(const Transaction &transaction)
{
    if (!routes::openTransactionDetail(this, transaction))
        showSnackBar(this, simpleSnackBarMethod(u"Transaction invalide."_s, BarKind::Failure));
}
