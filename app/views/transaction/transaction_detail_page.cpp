/*
 * Builds the screen of one transaction from a watched provider state and fills it anew for each
 * value that arrives. The constructor sets up the app bar, the state view and the scroll area,
 * then starts the watch; showTransaction passes each state to the view and, when it holds a
 * transaction, swaps in a fresh widget tree from _buildContent. The card builders read the
 * transaction and keep no state, so they can run again; absent fields become a dash, a default
 * text or a left-out card. What outlasts a rebuild is the id, the scroll position and the payment
 * date, which _openPaymentSheet shares with the sheet it opens.
 */
#include "app/views/transaction/transaction_detail_page.h"

#include "app/models/decimal_text.h"
#include "app/models/distribution.h"
#include "app/models/product_order.h"
#include "app/models/product_sale.h"
#include "app/models/shipment.h"
#include "app/providers/distribution_provider.h"
#include "app/providers/shipment_provider.h"
#include "app/providers/store/product_order_provider.h"
#include "app/providers/store/product_transaction_provider.h"
#include "app/providers/transaction_provider.h"
#include "app/views/kit/kit.h"
#include "app/views/kit/payment_sheet.h"
#include "app/views/kit/value_texts.h"
#include "app/views/kit/widgets/detail_app_bar.h"
#include "app/views/transaction/transaction_detail_cards.h"
#include "platform/ui/async_value_view.h"
#include "platform/ui/bottom_sheet.h"
#include "platform/ui/button.h"
#include "platform/ui/icon.h"
#include "platform/ui/icon_label.h"
#include "platform/ui/list_view.h"
#include "platform/ui/message_bar.h"
#include "platform/ui/navigation_stack.h"
#include "platform/ui/pull_to_refresh.h"
#include "platform/ui/theme.h"

#include <QAbstractListModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// An empty optional compares unequal to each key, so a transaction without a status falls through
// to the final grey, as does a key not listed here.
QColor _statusColor(const std::optional<QString> &status)
{
    if (status == u"pending"_s)
        return ui::color::red;
    if (status == u"partially_paid"_s)
        return ui::color::amber;
    if (status == u"paid"_s)
        return ui::color::green;
    if (status == u"canceled"_s)
        return ui::color::grey;
    return ui::color::grey;
}

// Looks the key up in a fixed table by linear search. No category gives the general word
// "Transaction", while a key missing from the table is shown as it is, so a new category stays
// visible before it gets a French label here.
QString _categoryLabel(const std::optional<QString> &category)
{
    static const std::pair<const char16_t *, const char16_t *> labels[] = {
        {u"sale", u"Vente"},
        {u"purchase", u"Achat"},
        {u"salary", u"Salaire"},
        {u"transport_fee", u"Frais de transport"},
        {u"parcel_fee", u"Transport de colis"},
        {u"contractor_payment", u"Paiement prestataire"},
        {u"customer_sale", u"Paiement client"},
        {u"refund", u"Remboursement"},
        {u"unloading_fee", u"Déchargement camion"},
        {u"distribution", u"Distribution"},
        {u"product_purchase", u"Achat produits"},
        {u"product_transport", u"Transport"},
        {u"product_sale", u"Vente produits"},
        {u"other", u"Autre"},
    };
    if (!category)
        return u"Transaction"_s;
    for (const auto &[key, text] : labels)
        if (*category == QStringView(key))
            return QString::fromUtf16(text);
    return *category;
}

// Has the same fallback as the category: an unlisted type is returned unchanged. The caller deals
// with an absent type, since this takes a plain string.
QString _refTypeLabel(const QString &refType)
{
    if (refType == u"shipment")
        return u"Chargement"_s;
    if (refType == u"distribution")
        return u"Distribution"_s;
    if (refType == u"employee")
        return u"Employé"_s;
    if (refType == u"product_sale")
        return u"Vente produit"_s;
    if (refType == u"product_order")
        return u"Commande produit"_s;
    return refType;
}

// Cuts the decimals off instead of rounding: section() returns what stands before the first point,
// so "1500.75" gives "1500", and a text without a point comes back whole. The number's plain text
// is used when decimalText gives none.
QString _paymentAmount(double amount)
{
    const QString text = decimalText(amount).value_or(QString::number(amount));
    return text.section(u'.', 0, 0);
}

QString orDash(const std::optional<QString> &text)
{
    return text.value_or(u"—"_s);
}

/** One item line of a related-record card: name, quantity and amount in the proportions 3 : 2 : 2. */
QWidget *itemLine(const std::optional<QString> &name, double qty, const QString &amount)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 3, 0, 3);
    auto *shown = ui::text(name.value_or(u"—"_s), 12, QFont::Normal, name ? ui::Tone::Ink : ui::Tone::Grey);
    // With the Ignored policy the name's own text width does not count, so a long name cannot push
    // the columns apart and the stretches 3, 2 and 2 decide the widths.
    shown->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(shown, 3);
    auto *count = ui::text(u"x"_s + quantityText(qty), 12, QFont::Normal, ui::Tone::Grey);
    count->setAlignment(Qt::AlignCenter);
    layout->addWidget(count, 2);
    auto *value = ui::text(amount, 12, QFont::DemiBold, ui::Tone::Ink);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(value, 2);
    return row;
}

// Stacks the widgets in list order. They arrive without a parent; adding them to the box's layout
// makes the box their parent, so they are deleted along with it.
QWidget *column(const QList<QWidget *> &widgets)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    for (QWidget *widget : widgets)
        layout->addWidget(widget);
    return box;
}

/** The shipment the transaction is about: its sheet, dates, status, driver and vehicle. */
QWidget *shipmentCard(const Shipment &shipment)
{
    const QString driver = shipment.driverName().value_or(u"—"_s);
    const QString vehicle = shipment.vehicleName().value_or(u"—"_s);
    return new SectionCard(u"Chargement concerné"_s, u"local_shipping"_s,
        column({new TransactionInfoRow(u"Fiche"_s, orDash(shipment.sheetNumber)),
            new TransactionInfoRow(u"Date d'arrivée"_s, transactionDateText(shipment.arrivalDate)),
            new TransactionInfoRow(u"ig"_s, orDash(shipment.ig)), new TransactionInfoRow(u"s/c"_s, orDash(shipment.sc)),
            new TransactionInfoRow(u"Date de déchargement"_s, transactionDateText(shipment.unloadingDate)),
            new TransactionInfoRow(u"Statut"_s, orDash(shipment.status)), ui::divider(),
            ui::text(u"Chauffeur : "_s + driver, 12, QFont::Normal, ui::Tone::Ink),
            ui::text(u"Véhicule : "_s + vehicle, 12, QFont::Normal, ui::Tone::Ink)}));
}

/** The distribution the transaction is about: its date, status and lines. */
QWidget *distributionCard(const Distribution &distribution)
{
    QList<QWidget *> rows {new TransactionInfoRow(u"Date"_s, transactionDateText(distribution.distributionDate)),
        new TransactionInfoRow(u"Statut"_s, orDash(distribution.status)), ui::divider()};
    // An absent list and an empty one are treated alike, and both end in the "Aucune ligne." text
    // below. The list is held in a local so that it outlives the loop.
    const auto lines = distribution.distributionLines.value_or(QList<DistributionLine>());
    // A line without its article still gets a row, with a grey dash for the name, so its quantity
    // and total are not lost.
    for (const DistributionLine &line : lines)
        rows.push_back(
            itemLine(line.article ? line.article->name : std::nullopt, line.qty, wholeFrancText(line.total)));
    if (lines.isEmpty())
        rows.push_back(ui::text(u"Aucune ligne."_s, 12, QFont::Normal, ui::Tone::Grey));
    return new SectionCard(u"Distribution concernée"_s, u"call_split"_s, column(rows));
}

/** The shop's sale the transaction is about: its date and items. */
QWidget *saleCard(const ProductSale &sale)
{
    QList<QWidget *> rows {new TransactionInfoRow(u"Date"_s, transactionDateText(sale.saleDate)), ui::divider()};
    for (const ProductSaleItem &item : sale.items)
        rows.push_back(
            itemLine(item.product ? item.product->name : std::nullopt, item.qty, wholeFrancText(item.total)));
    if (sale.items.isEmpty())
        rows.push_back(ui::text(u"Aucun article."_s, 12, QFont::Normal, ui::Tone::Grey));
    return new SectionCard(u"Vente concernée"_s, u"shopping_bag"_s, column(rows));
}

/** The purchase order the transaction is about: its date, status, currency and lines. */
QWidget *orderCard(const ProductOrder &order)
{
    // Three known keys get a French word. Another key is shown as it stands, and the dash remains
    // for an order without a status.
    QString status = u"—"_s;
    if (order.status == u"pending"_s)
        status = u"En attente"_s;
    else if (order.status == u"received"_s)
        status = u"Reçue"_s;
    else if (order.status == u"checked"_s)
        status = u"Contrôlée"_s;
    else if (order.status)
        status = *order.status;
    QList<QWidget *> rows {new TransactionInfoRow(u"Date de commande"_s, transactionDateText(order.orderDate)),
        new TransactionInfoRow(u"Statut"_s, status)};
    // The rate has a meaning only beside its currency, so the two share one row that is left out
    // when there is no currency. A currency with no rate shows "0.00".
    if (order.currency)
        rows.push_back(new TransactionInfoRow(
            u"Devise / Taux"_s, *order.currency + u" · "_s + QString::number(order.exchangeRate.value_or(0), 'f', 2)));
    rows.push_back(ui::divider());
    const auto lines = order.lines.value_or(QList<ProductOrderLine>());
    // The figure on the right is the line's purchase price as stored, not multiplied by the
    // quantity, in the order's currency: 12.5 with "USD" reads "12.50 USD". The distribution and
    // sale cards show line totals in whole francs there.
    for (const ProductOrderLine &line : lines)
        rows.push_back(itemLine(line.product ? line.product->name : std::nullopt, line.qtyOrdered,
            QString::number(line.purchasePriceForeign, 'f', 2) + u" "_s + order.currency.value_or(QString())));
    if (lines.isEmpty())
        rows.push_back(ui::text(u"Aucune ligne."_s, 12, QFont::Normal, ui::Tone::Grey));
    return new SectionCard(u"Commande concernée"_s, u"inventory_2"_s, column(rows));
}

/** The card of the record the transaction refers to, when the transaction carries it. */
QWidget *_buildRelatedDetailsCard(const Transaction &transaction)
{
    // An absent type becomes an empty string, which matches no branch and ends in the final null.
    // Null also stands for a known type whose record did not come with the transaction;
    // _buildContent then adds no card.
    const QString refType = transaction.refType.value_or(QString());
    if (refType == u"shipment") {
        const auto shipment = transaction.relatedShipment();
        return shipment ? shipmentCard(*shipment) : nullptr;
    }
    if (refType == u"distribution") {
        const auto distribution = transaction.relatedDistribution();
        return distribution ? distributionCard(*distribution) : nullptr;
    }
    if (refType == u"product_sale") {
        const auto sale = transaction.relatedProductSale();
        return sale ? saleCard(*sale) : nullptr;
    }
    if (refType == u"product_order") {
        const auto order = transaction.relatedProductOrder();
        return order ? orderCard(*order) : nullptr;
    }
    return nullptr;
}

// Starts above Qt::UserRole, so these roles cannot collide with the ones Qt itself asks for, such
// as Qt::DisplayRole.
enum PaymentRole { MethodRole = Qt::UserRole + 1, DateRole };

// A read-only list over its own copy of the payments. The copy does not change after construction,
// so no change signals are needed: new payments arrive with a rebuilt page and a new model.
class PaymentModel : public QAbstractListModel
{
public:
    PaymentModel(QList<Payment> payments, QObject *parent) : QAbstractListModel(parent), _payments(std::move(payments))
    { }

    // A valid parent is a payment row, and rows of a flat list have no children, hence 0.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(_payments.size()); }

    QVariant data(const QModelIndex &index, int role) const override
    {
        // Refuses an invalid index, one of another model or one past the end before it is used to
        // reach into the list.
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
            return {};
        const Payment &payment = _payments[index.row()];
        switch (role) {
        case Qt::DisplayRole:
            return _paymentAmount(payment.amount) + u" FCFA"_s;
        case MethodRole:
            return payment.paymentMethod;
        case DateRole:
            // transactionDateText would turn a missing date into a dash; the test keeps the card's
            // third line blank instead.
            return payment.paymentDate ? transactionDateText(payment.paymentDate) : QString();
        default:
            return {};
        }
    }

private:
    QList<Payment> _payments;
};

/** A payment as a white card: a check on green, the amount, the method key and the date. */
class PaymentCardDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Used both for the row's size hint and for the fixed height of the whole list in
    // _buildPaymentsSection, so the two change together.
    static constexpr int height = 78;

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return {300, height}; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Paired with restore() at the end, so that the pen, brush, font and antialiasing set here
        // do not leak into what the view paints next.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // Takes 4 pixels off the top and the bottom: a row of 78 holds a card of 70, and two
        // neighbouring cards stand 8 apart.
        const QRect c = option.rect.adjusted(0, 4, 0, -4);
        painter->setPen(QPen(ui::color::cardBorder, ui::border::card));
        painter->setBrush(ui::color::white);
        // Qt centres an outline on its path, so the half-pixel inset draws it inside the card's
        // rectangle rather than across its edge.
        painter->drawRoundedRect(QRectF(c).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        const QRectF badge(c.left() + 12, c.center().y() - 18, 36, 36);
        ui::drawIconDisc(*painter, badge, u"check"_s, ui::color::green, 8);
        // The badge starts 12 from the card's left edge and is 36 wide, so the text starts at 12 +
        // 36 + 12 = 60. The three lines below share this x and leave 12 free on the right.
        const int x = int(badge.right()) + 12;
        painter->setPen(ui::color::ink);
        painter->setFont(ui::font(14, QFont::Bold));
        painter->drawText(
            QRect(x, c.top() + 8, c.right() - x - 12, 22), Qt::AlignLeft | Qt::AlignVCenter, index.data().toString());
        painter->setPen(ui::color::grey);
        painter->setFont(ui::font(12));
        painter->drawText(QRect(x, c.top() + 30, c.right() - x - 12, 16), Qt::AlignLeft | Qt::AlignVCenter,
            index.data(MethodRole).toString());
        painter->drawText(QRect(x, c.top() + 48, c.right() - x - 12, 16), Qt::AlignLeft | Qt::AlignVCenter,
            index.data(DateRole).toString());
        painter->restore();
    }
};

// Returns a heading followed by either a placeholder box or the list of cards. The number beside
// the heading appears only when there is at least one payment.
QWidget *_buildPaymentsSection(const Transaction &transaction)
{
    const auto payments = transaction.payments.value_or(QList<Payment>());
    auto *section = new QWidget;
    auto *layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(8);
    auto *head = new QHBoxLayout;
    head->addWidget(ui::text(u"Historique des paiements"_s, 16, QFont::Bold, ui::Tone::Ink), 1);
    if (!payments.isEmpty()) {
        auto *count = ui::text(QString::number(payments.size()), 13, QFont::DemiBold, ui::Tone::Grey);
        count->setObjectName(u"paymentCount"_s);
        head->addWidget(count);
    }
    layout->addLayout(head);
    if (payments.isEmpty()) {
        auto *box = ui::card(u"noPayments"_s, ui::CardLook::Compact);
        auto *column = new QVBoxLayout(box);
        column->setContentsMargins(16, 20, 16, 20);
        column->addWidget(new ui::IconLabel(u"receipt_long"_s, ui::color::grey, 32), 0, Qt::AlignHCenter);
        auto *text = ui::text(u"Aucun paiement enregistré"_s, 13, QFont::Normal, ui::Tone::Grey);
        text->setAlignment(Qt::AlignCenter);
        column->addWidget(text);
        layout->addWidget(box);
        return section;
    }
    auto *list = new QListView;
    list->setObjectName(u"paymentList"_s);
    ui::setUpListView(list, true);
    ui::setTransparentList(list);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The list is the parent of both the model and the delegate, so each rebuild of the page
    // removes them with it.
    list->setModel(new PaymentModel(payments, list));
    list->setItemDelegate(new PaymentCardDelegate(list));
    // Makes the list as tall as its rows, 3 payments giving 3 × 78 = 234, so that the page's
    // scroll area does the scrolling and not a second one nested in it.
    list->setFixedHeight(int(payments.size()) * PaymentCardDelegate::height);
    layout->addWidget(list);
    return section;
}

/** The amount as typed, "," read as ".": a number above 0 and at most what remains. */
std::variant<double, QString> checkTypedAmount(const QString &text, double remaining, const QString &)
{
    bool ok = false;
    const double amount = QString(text).replace(u',', u'.').toDouble(&ok);
    if (!ok || !(amount > 0))
        return u"Veuillez saisir un montant valide."_s;
    // Paying exactly the rest is allowed: with 5000 remaining, "5000" passes and "5000,5" is
    // refused.
    if (amount > remaining)
        return u"Le montant ne peut pas dépasser le reste à payer."_s;
    return amount;
}

} // namespace

QString transactionDateText(const std::optional<QString> &date)
{
    if (!date || date->isEmpty())
        return u"—"_s;
    // Anchored at both ends, so a text with anything besides a date and an optional time and zone
    // is not a match. Being static, it is compiled once. Groups 1 to 3 are the year, month and
    // day; the others only check the shape.
    static const QRegularExpression pattern(
        u"^(\\d{4})-(\\d{2})-(\\d{2})([T ]\\d{2}:\\d{2}(:\\d{2}(\\.\\d+)?)?(Z|[+-]\\d{2}(:?\\d{2})?)?)?$"_s);
    const auto match = pattern.match(*date);
    if (!match.hasMatch())
        return *date;
    // The day is taken from the digits alone, so "2024-03-05T23:30:00Z" gives "05/03/2024" in
    // whatever time zone the program runs.
    const QDate day(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    // The pattern checks digits, not the calendar: "2024-02-30" matches but is no real day, so it
    // is returned unchanged.
    if (!day.isValid())
        return *date;
    return day.toString(u"dd/MM/yyyy"_s);
}

bool openTransactionDetail(QWidget *from, const Transaction &transaction)
{
    if (!transaction.id)
        return false;
    // Hands over the id and not the transaction: the page looks the record up itself and so
    // follows later changes to it.
    if (auto *stack = ui::NavigationStack::of(from))
        stack->pushPage(new TransactionDetailPage(*transaction.id));
    return true;
}

TransactionDetailPage::TransactionDetailPage(qint64 transactionId, QWidget *parent)
    : QWidget(parent)
    , _transactionId(transactionId)
    , paymentDate(std::make_shared<QDateTime>(QDateTime::currentDateTime()))
{
    setObjectName(u"transactionDetailPage"_s);
    ui::fillBackground(this, ui::color::background);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    layout->addWidget(detailAppBar(u"Détails de la transaction"_s, this));

    _body = new ui::AsyncValueView(this);
    _body->setEmptyText(u"Transaction introuvable."_s);
    _body->setErrorIcon(u"error_outline"_s);
    _body->setErrorPrefix(u"Impossible de charger la transaction.\n"_s);
    // The page has no request of its own; its transaction comes out of the list, so a retry loads
    // the whole list again. Pulling to refresh does the same.
    _body->setOnRetry([] { transactionProvider().getAllTransactions(); });
    _scroll = new QScrollArea;
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *pull = new ui::PullToRefresh(_scroll);
    pull->setOnRefresh([] { return transactionProvider().getAllTransactions(); });
    _body->setDataWidget(pull);
    layout->addWidget(_body, 1);

    // Comes last because showTransaction works on _body and _scroll, which have to exist before
    // the first state is delivered.
    state::watchNow(singleTransactionProvider(_transactionId), this,
        [this](const SingleTransactionNotifier::State &transaction) { showTransaction(transaction); });
}

// Runs for each state of the provider, including loading and failure. The view decides which of
// spinner, error, empty text or content is visible; the code after it only renews the content.
void TransactionDetailPage::showTransaction(const SingleTransactionNotifier::State &state)
{
    // A loaded state may still hold no transaction. The predicate tells the view to treat that as
    // empty, which brings up "Transaction introuvable."
    _body->showValue(state, [](const std::optional<Transaction> &found) { return !found; });
    // Without a transaction to show, the scroll area keeps its former content and position, ready
    // for the next value.
    if (!state.hasData() || !state.value())
        return;
    const Transaction &transaction = *state.value();
    // Has to be read before the old content goes. It is set again once the new content is in
    // place, where the scroll bar limits it to its current range.
    const int scrolled = _scroll->verticalScrollBar()->value();
    // takeWidget passes ownership to the caller, so the old tree is deleted here. On the first
    // value there is none, and deleting null does nothing.
    delete _scroll->takeWidget();
    _scroll->setWidget(_buildContent(transaction));
    _scroll->verticalScrollBar()->setValue(scrolled);
}

QWidget *TransactionDetailPage::_buildContent(const Transaction &transaction)
{
    auto *content = new QWidget;
    content->setObjectName(u"transactionContent"_s);
    ui::fillBackground(content, ui::color::background);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(16, 14, 16, 0);
    layout->setSpacing(12);
    layout->addWidget(_buildHeader(transaction));
    layout->addWidget(_buildFinancialSummary(transaction));
    if (transaction.customer)
        layout->addWidget(_buildCustomerCard(*transaction.customer));
    layout->addWidget(_buildReferenceCard(transaction));
    if (QWidget *related = _buildRelatedDetailsCard(transaction))
        layout->addWidget(related);
    // Notes made of blanks alone count as none. The trimming serves this test only; the card shows
    // the text as stored.
    if (!transaction.notes.value_or(QString()).trimmed().isEmpty()) {
        auto *notes = ui::text(*transaction.notes, 13, QFont::Normal, ui::Tone::Ink);
        notes->setWordWrap(true);
        layout->addWidget(new SectionCard(u"Notes"_s, u"notes"_s, notes));
    }
    layout->addWidget(_buildPaymentsSection(transaction));
    layout->addSpacing(40);
    layout->addStretch(1);
    return content;
}

QWidget *TransactionDetailPage::_buildHeader(const Transaction &transaction)
{
    QVBoxLayout *column = nullptr;
    auto *header = ui::card(u"transactionHeader"_s, {15, 15, 15, 15}, 6, &column, ui::CardLook::Compact);
    auto *top = new QHBoxLayout;
    top->setSpacing(12);
    // Only "credit" gives the green arrow pointing south. Any other direction, and a missing one,
    // gets the red arrow pointing north.
    const bool credit = transaction.direction == u"credit"_s;
    top->addWidget(ui::tintedTile(
        credit ? u"south"_s : u"north"_s, credit ? ui::color::green : ui::color::red, 44, 22, ui::radius::button));
    auto *titles = new QVBoxLayout;
    auto *category = ui::text(_categoryLabel(transaction.category), 17, QFont::Bold, ui::Tone::Ink);
    category->setObjectName(u"transactionCategory"_s);
    titles->addWidget(category);
    titles->addWidget(
        ui::text(u"Transaction #"_s + QString::number(transaction.id.value_or(0)), 12, QFont::Normal, ui::Tone::Grey));
    top->addLayout(titles, 1);
    top->addWidget(
        new StatusBadge(paymentStatusLabel(transaction.status, u"Inconnu"_s), _statusColor(transaction.status)), 0,
        Qt::AlignTop);
    column->addLayout(top);
    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(new ui::IconLabel(u"calendar_today"_s, ui::color::grey, 16));
    dateRow->addWidget(
        ui::text(transactionDateText(transaction.transactionDate), 13, QFont::Normal, ui::Tone::Grey), 1);
    column->addLayout(dateRow);
    return header;
}

QWidget *TransactionDetailPage::_buildFinancialSummary(const Transaction &transaction)
{
    const double amount = transaction.amount.value_or(0);
    const double paid = transaction.paidAmount.value_or(0);
    const double remaining = transaction.remainingAmount();
    // Covers a negative rest as well as zero, so an overpaid transaction counts as settled. The
    // flag picks the colours of the rest and of the bar and, with the status, decides about the
    // payment button.
    const bool settled = remaining <= 0;
    QVBoxLayout *column = nullptr;
    auto *summary = ui::card(u"financialSummary"_s, {15, 15, 15, 15}, 6, &column, ui::CardLook::Compact);
    column->addWidget(ui::text(u"Situation financière"_s, 14, QFont::Bold, ui::Tone::Ink));
    column->addWidget(new AmountRow(u"Montant"_s, amount, std::nullopt, false));
    column->addWidget(new AmountRow(u"Déjà payé"_s, paid, ui::color::green, false));
    column->addWidget(
        new AmountRow(u"Reste à payer"_s, remaining, settled ? ui::color::green : ui::color::amber, true));
    auto *bar = ui::progressBar(settled ? ui::Tone::Green : ui::Tone::BrandGreen);
    bar->setObjectName(u"paidProgress"_s);
    bar->setRange(0, 1000);
    // The range of 1000 gives steps of a tenth of a percent: 2500 paid of 10000 is 0.25 and sets
    // 250. The test on the amount avoids a division by zero, and the clamp holds an overpayment at
    // a full bar.
    bar->setValue(amount > 0 ? int(std::lround(std::clamp(paid / amount, 0.0, 1.0) * 1000)) : 0);
    column->addWidget(bar);
    // The text relies on the transaction's own percentage rather than on the bar's ratio. It is
    // held between 0 and 100 and shown without decimals.
    auto *percent
        = ui::text(QString::number(std::clamp(transaction.paidPercentage(), 0.0, 100.0), 'f', 0) + u" % payé"_s, 11,
            QFont::Normal, ui::Tone::Grey);
    percent->setObjectName(u"paidPercentage"_s);
    percent->setAlignment(Qt::AlignRight);
    column->addWidget(percent);
    // A missing status differs from "canceled", so a transaction without one can still take a
    // payment while something remains due.
    if (!settled && transaction.status != u"canceled"_s) {
        auto *add = new ui::Button(u"Ajouter un paiement"_s, ui::Button::Kind::Filled);
        add->setObjectName(u"addPaymentButton"_s);
        add->setIconName(u"credit_card"_s);
        add->setColor(ui::color::brandGreen);
        // The lambda keeps its own copy, since the reference is only good during the build while
        // the click comes later. With the page as context, the connection ends when the page is
        // destroyed.
        connect(add, &QPushButton::clicked, this, [this, transaction] { _openPaymentSheet(transaction); });
        column->addWidget(add);
    }
    return summary;
}

QWidget *TransactionDetailPage::_buildCustomerCard(const Customer &customer)
{
    auto *body = new QWidget;
    auto *row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(ui::tintedTile(u"person"_s, ui::color::brandGreen, 40, 22, 20));
    auto *names = new QVBoxLayout;
    names->addWidget(ui::text(customer.name.value_or(u"Client inconnu"_s), 14, QFont::Bold, ui::Tone::Ink));
    // An absent phone and an empty one both drop the line. For the name, only an absent one is
    // replaced by "Client inconnu".
    if (!customer.phone.value_or(QString()).isEmpty())
        names->addWidget(ui::text(*customer.phone, 12, QFont::Normal, ui::Tone::Grey));
    row->addLayout(names, 1);
    return new SectionCard(u"Client"_s, u"person"_s, body);
}

// Shown for each transaction, even when the related record's card is left out, so the type and
// number of the reference can still be read.
QWidget *TransactionDetailPage::_buildReferenceCard(const Transaction &transaction)
{
    QList<QWidget *> rows {
        new TransactionInfoRow(u"Type"_s, transaction.refType ? _refTypeLabel(*transaction.refType) : u"—"_s),
        new TransactionInfoRow(
            u"Référence"_s, transaction.refId ? u"#"_s + QString::number(*transaction.refId) : u"—"_s)};
    if (transaction.currency)
        rows.push_back(new TransactionInfoRow(u"Devise"_s, *transaction.currency));
    return new SectionCard(u"Référence"_s, u"link"_s, column(rows));
}

// Takes the transaction by value because a coroutine outlives the call that started it; a
// reference could dangle after the first suspension.
QCoro::Task<> TransactionDetailPage::_openPaymentSheet(Transaction transaction)
{
    PaymentSheetOptions payment;
    payment.objectName = u"paymentSheet"_s;
    payment.look = PaymentSheetOptions::Look::Transaction;
    payment.datePrefix = u"Date   "_s;
    payment.picker.firstDate = QDate(2020, 1, 1);
    payment.picker.lastDate = QDate(2100, 1, 1);
    payment.picker.locale = QLocale(QLocale::French);
    payment.amountCaption = u"Montant du paiement"_s;
    payment.prefill = wholeNumberText;
    payment.amountSuffix = true;
    payment.check = checkTypedAmount;
    payment.refType = transaction.refType.value_or(QString());
    // Each opening passes the same shared date, so one chosen in an earlier sheet is still there
    // in the next, until the page is closed.
    payment.date = paymentDate;
    // The page's messages: white on a red strip for a refusal, on green for a success.
    payment.refusalBar = [](const QString &text) {
        return plainSnackBar(text, BarKind::Failure);
    };
    // Copies the function just assigned, so it has to come after refusalBar is set. Refusals and
    // failures then look the same.
    payment.failureBar = payment.refusalBar;
    payment.successBar = [](const QString &text) {
        return plainSnackBar(text, BarKind::Success);
    };
    payment.page = this;
    ui::SheetOptions options;
    options.objectName = u"paymentBottomSheet"_s;
    // The click handler drops the task, so an exception leaving it would reach nobody; it ends
    // here as a warning in the log. Nothing after the await touches the page, which may be gone by
    // then.
    try {
        co_await ui::showModalBottomSheet<bool>(
            this, new PaymentSheet(std::move(transaction), std::move(payment)), options);
    } catch (...) {
        qWarning("the payment sheet stopped on a fault");
    }
}
