/*
 * Draws one saved distribution as a column of cards and lets payments be recorded on its
 * customers' transactions. The provider's state reaches showDistribution(), which rebuilds the
 * whole content from it; groupByCustomer() and findCustomerTransaction() split the distribution
 * into one block per customer. The content is never updated in place, so a payment shows up only
 * when a reload of the distribution list redraws the page. The sheet's proposed amount and its
 * check both work to the cent, so that the proposal is accepted as it stands.
 */
#include "app/views/distribution/distribution_detail_page.h"

#include "app/models/shipment.h"
#include "app/providers/distribution_provider.h"
#include "app/providers/transaction_provider.h"
#include "app/views/distribution/distribution_editor_page.h"
#include "app/views/distribution/distributions_page.h"
#include "app/views/distribution/export_distribution_page.h"
#include "app/views/kit/kit.h"
#include "app/views/kit/payment_sheet.h"
#include "app/views/kit/widgets/detail_app_bar.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_stack.h"
#include "platform/ui/pull_to_refresh.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

/** The look of a label/value row, field by field. */
ui::LabelValueRowOptions rowLook(const QString &icon, ui::TextStyle labelStyle = ui::textStyle::label,
    ui::TextStyle valueStyle = ui::textStyle::value, ui::Tone valueTone = ui::Tone::Ink)
{
    ui::LabelValueRowOptions options;
    options.icon = icon;
    options.labelStyle = labelStyle;
    options.valueStyle = valueStyle;
    options.valueTone = valueTone;
    return options;
}

// An empty string counts as missing, so a field saved blank shows the dash as well.
QString orDash(const std::optional<QString> &text)
{
    return text && !text->isEmpty() ? *text : u"—"_s;
}

// Expects at least one line, as first() on an empty list is not allowed; groupByCustomer() creates
// a group only together with its first line. The lines of a group share a customer id, so the
// first one's name stands for the block.
QString customerNameOf(const QList<DistributionLine> &lines)
{
    const DistributionLine &first = lines.first();
    return first.customer && first.customer->name ? *first.customer->name : u"Client inconnu"_s;
}

/** The payment state of a customer's block: its label and its tone. */
std::pair<QString, ui::Tone> paymentState(const std::optional<Transaction> &transaction)
{
    // Two different gaps: no transaction found for the customer is an amber notice, a transaction
    // without a status is merely grey.
    if (!transaction)
        return {u"Transaction introuvable"_s, ui::Tone::Amber};
    const std::optional<QString> &status = transaction->status;
    if (!status)
        return {u"Inconnu"_s, ui::Tone::Grey};
    if (*status == u"paid")
        return {u"Payé"_s, ui::Tone::Green};
    if (*status == u"partially_paid")
        return {u"Partiellement payé"_s, ui::Tone::Amber};
    if (*status == u"pending")
        return {u"Non payé"_s, ui::Tone::Red};
    if (*status == u"canceled")
        return {u"Annulé"_s, ui::Tone::Grey};
    // A status outside the four above is shown raw rather than hidden.
    return {*status, ui::Tone::Grey};
}

/** The header card: the shipment distributed, the date, the notes and the distribution's total. */
QWidget *headerCard(const Distribution &distribution)
{
    const Shipment *shipment = distribution.shipment ? &*distribution.shipment : nullptr;
    QString driver = u"—"_s;
    QString vehicle = u"—"_s;
    QString ig = u"—"_s;
    QString sc = u"—"_s;
    QString unloading = u"—"_s;
    if (shipment) {
        // The registered driver's name wins, then the shipment's free text; with neither, the dash
        // set above stays. The vehicle follows the same order.
        if (shipment->driver && shipment->driver->name)
            driver = *shipment->driver->name;
        else if (shipment->driverInfo)
            driver = *shipment->driverInfo;
        if (shipment->vehicle && shipment->vehicle->plateNumber)
            vehicle = *shipment->vehicle->plateNumber;
        else if (shipment->vehicleInfo)
            vehicle = *shipment->vehicleInfo;
        ig = orDash(shipment->ig);
        sc = orDash(shipment->sc);
        unloading = formatDate(shipment->unloadingDate);
    }
    const auto row = [](const QString &icon, const QString &label, const QString &value) {
        return ui::labelValueRow(label + u" : "_s, value, rowLook(icon));
    };
    auto *title = ui::text(distributionTitle(distribution), 18, QFont::Bold, ui::Tone::Ink);
    title->setObjectName(u"distributionTitle"_s);
    auto *date = ui::text(formatDate(distribution.distributionDate), ui::textStyle::label, ui::Tone::Grey);
    date->setObjectName(u"distributionDate"_s);
    QList<QWidget *> rows {title, date, ui::divider(), row(u"person"_s, u"Chauffeur"_s, driver),
        row(u"local_shipping"_s, u"Véhicule"_s, vehicle), row(u"info"_s, u"ig"_s, ig), row(u"info"_s, u"s/c"_s, sc),
        row(u"date_range"_s, u"Date de déchargement"_s, unloading)};
    if (distribution.notes && !distribution.notes->isEmpty())
        rows << row(u"notes"_s, u"Notes"_s, *distribution.notes);
    // This is the total saved on the distribution, 0 when it has none. It is not summed from the
    // customer blocks, so lines left out of them do not change it.
    rows << ui::divider()
         << ui::labelValueRow(u"Total distribution"_s, wholeFrancText(distribution.totalAmount.value_or(0)),
                rowLook({}, ui::textStyle::label, {16, QFont::Bold}));
    return ui::rowsCard(u"distributionHeaderCard"_s, rows, false, {16, 14, 16, 14});
}

/** One customer's block: its lines, their total, and what its transaction says is due, paid and left to pay. */
QWidget *customerBlock(
    const QList<DistributionLine> &lines, const std::optional<Transaction> &transaction, QWidget *page)
{
    QVBoxLayout *column = nullptr;
    auto *block = ui::card(u"customerBlock"_s, {14, 12, 14, 12}, 6, &column);
    const QString name = customerNameOf(lines);

    auto *head = new QHBoxLayout;
    auto *who = new QVBoxLayout;
    auto *nameLabel = ui::text(name, ui::textStyle::emphasis, ui::Tone::Ink);
    nameLabel->setObjectName(u"customerName"_s);
    who->addWidget(nameLabel);
    if (transaction)
        who->addWidget(ui::text(u"Transaction #"_s + (transaction->id ? QString::number(*transaction->id) : u"—"_s),
            ui::textStyle::small, ui::Tone::Grey));
    head->addLayout(who, 1);
    const auto [stateLabel, stateTone] = paymentState(transaction);
    head->addWidget(ui::pill(stateLabel, stateTone, u"paymentState"_s), 0, Qt::AlignTop);
    column->addLayout(head);

    double linesTotal = 0;
    for (const DistributionLine &line : lines) {
        linesTotal += line.total;
        const QString article = line.article && line.article->name ? *line.article->name : u"—"_s;
        auto *row = ui::labelValueRow(article,
            quantityText(line.qty) + u" × "_s + wholeNumberText(line.unitPrice) + u" = "_s + wholeFrancText(line.total),
            rowLook({}, ui::textStyle::label, ui::textStyle::label));
        row->setObjectName(u"distributionLineRow"_s);
        column->addWidget(row);
    }
    column->addWidget(ui::divider());
    column->addWidget(ui::labelValueRow(u"Total articles"_s, wholeFrancText(linesTotal)));

    // With lines worth 12000 and no transaction, the box reads 12000 due, 0 paid and 12000 left. A
    // transaction without an amount also shows 12000 as due, but what is left then comes from its
    // own remainingAmount().
    const double due = transaction && transaction->amount ? *transaction->amount : linesTotal;
    const double paid = transaction ? transaction->paidAmount.value_or(0) : 0;
    const double remaining = transaction ? transaction->remainingAmount() : linesTotal;
    column->addWidget(ui::rowsCard(u"paymentBox"_s,
        {ui::labelValueRow(u"Montant"_s, wholeFrancText(due), rowLook({}, ui::textStyle::small)),
            ui::labelValueRow(u"Déjà payé"_s, wholeFrancText(paid),
                rowLook({}, ui::textStyle::small, ui::textStyle::value, ui::Tone::Green)),
            ui::labelValueRow(u"Reste à payer"_s, wholeFrancText(remaining),
                rowLook(
                    {}, ui::textStyle::small, {13, QFont::Bold}, remaining > 0 ? ui::Tone::Amber : ui::Tone::Green))},
        false, {12, 6, 12, 6}, ui::CardLook::Compact));

    // An empty status differs from both texts, so a transaction shown as "Inconnu" still offers
    // the button, as do pending, partially paid and unrecognised ones. Without a transaction there
    // is nothing to pay on.
    if (transaction && transaction->status != u"paid"_s && transaction->status != u"canceled"_s) {
        auto *pay = new ui::Button(u"Ajouter un paiement"_s, ui::Button::Kind::Outlined, block);
        pay->setObjectName(u"addPaymentButton"_s);
        pay->setIconName(u"add"_s);
        pay->setColor(ui::color::brandGreen);
        column->addWidget(pay);
        // The name and the transaction are captured by value because the references given to this
        // function end with the build, long before a click. The page, not the block, is the
        // context and the sheet's origin, since a reload deletes the block while the page stays.
        // The returned task is dropped, which does not stop a QCoro coroutine already running.
        QObject::connect(pay, &QAbstractButton::clicked, page,
            [page, name, transaction = *transaction] { openPaymentSheet(page, name, transaction); });
    }
    return block;
}


} // namespace

// Each line joins the group of its customer or opens a new one: lines of customers 7, 3, 7 give
// group 7 with two lines, then group 3 with one. No group is ever empty, which customerNameOf()
// relies on.
QList<std::pair<qint64, QList<DistributionLine>>> groupByCustomer(const QList<DistributionLine> &lines)
{
    QList<std::pair<qint64, QList<DistributionLine>>> groups;
    for (const DistributionLine &line : lines) {
        if (!line.customer || !line.customer->id)
            continue;
        const qint64 id = *line.customer->id;
        auto group = std::find_if(groups.begin(), groups.end(), [id](const auto &g) { return g.first == id; });
        if (group == groups.end())
            groups.push_back({id, {line}});
        else
            group->second.push_back(line);
    }
    return groups;
}

std::optional<Transaction> findCustomerTransaction(const Distribution &distribution, std::optional<qint64> customerId)
{
    // Two empty optionals compare equal, so without this return a missing id would match a
    // transaction whose customer has no id.
    if (!customerId)
        return std::nullopt;
    // The list from value_or() is a temporary that the loop keeps alive, and the match is returned
    // as a copy, so nothing refers to it afterwards. The test on distribution.id is there for the
    // same reason as the one above: an empty id must not match an empty refId.
    for (const Transaction &transaction : distribution.transactions.value_or(QList<Transaction>()))
        if (transaction.customer && transaction.customer->id == customerId && transaction.refType == u"distribution"_s
            && distribution.id && transaction.refId == distribution.id)
            return transaction;
    return std::nullopt;
}

namespace {
/** An amount in whole cents: the precision at which the sheet writes and compares amounts. */
qint64 cents(double amount)
{
    // llround() goes to the nearest cent where a cast would cut: 100019.99... becomes 100020, not
    // 100019.
    return std::llround(amount * 100);
}
} // namespace

QString paymentAmountText(double remaining)
{
    // Written at the precision it is checked at: 1500.3 - 500.1 is 1000.1999..., shown and accepted as 1000.2.
    const double shown = double(cents(remaining)) / 100;
    // Whole amounts leave here, so the text below has a decimal digit other than 0. Stripping the
    // final zeros then turns "249.50" into "249.5" and cannot leave a bare point, as it would with
    // "1000.00".
    if (shown == std::round(shown))
        return wholeNumberText(shown);
    return QString::number(shown, 'f', 2).remove(QRegularExpression(u"0+$"_s));
}

std::variant<double, QString> checkPayment(const QString &amountText, double remaining, const QString &method)
{
    const std::optional<double> amount = readAmount(amountText);
    if (!amount || *amount <= 0)
        return u"Veuillez saisir un montant valide."_s;
    // In cents, because the proposed text can exceed the raw value: for 1000.1999... the sheet
    // starts with "1000.2", greater as a double, yet both are 100020 cents. 1000.21 gives 100021
    // and is refused.
    if (cents(*amount) > cents(remaining))
        return u"Le montant ne peut pas dépasser le reste à payer."_s;
    if (method.isEmpty())
        return u"Veuillez sélectionner un mode de paiement."_s;
    return *amount;
}

// The name and the transaction are taken by value so that the coroutine owns them while suspended:
// a reload may delete the block that held them while the sheet is open.
QCoro::Task<> openPaymentSheet(QWidget *origin, QString customerName, Transaction transaction)
{
    PaymentSheetOptions options;
    options.objectName = u"distributionPaymentSheet"_s;
    options.look = PaymentSheetOptions::Look::Customer;
    options.customerName = std::move(customerName);
    options.datePrefix = u"Date du paiement   "_s;
    options.picker.firstDate = QDate(2020, 1, 1);
    options.picker.helpText = u"Date du paiement"_s;
    options.picker.cancelText = u"Annuler"_s;
    options.picker.confirmText = u"Valider"_s;
    options.amountCaption = u"Montant payé"_s;
    options.amountSuffix = true;
    // Any text is taken as typed; the check refuses what does not read as an amount.
    options.amountDigitsOnly = false;
    // These two belong together: one writes to the cent and the other compares to the cent.
    // Changing the precision of one alone could make the sheet refuse its own proposal.
    options.prefill = paymentAmountText;
    options.check = checkPayment;
    options.requireTransactionId = true;
    options.refType = u"distribution"_s;
    options.reloadOrder = TransactionNotifier::ReloadOrder::referenceListFirst;
    options.lockWhileSaving = true;
    // A refusal of the sheet's check in the titled bar; the server's refusal as a plain bar.
    options.refusalBar = snackBarMethod;
    options.failureBar = plainSnackBar;
    options.reportFailureOnceGone = true;
    try {
        co_await ui::showModalBottomSheet<bool>(origin, new PaymentSheet(std::move(transaction), std::move(options)));
    } catch (...) {
        // The click handler drops the task, so an exception leaving here would reach nobody; it
        // ends in the log instead.
        qWarning("the payment sheet stopped on a fault");
    }
}

DistributionDetailPage::DistributionDetailPage(qint64 distributionId, QWidget *parent)
    : QWidget(parent), _distributionId(distributionId)
{
    setObjectName(u"distributionDetailPage"_s);
    ui::fillBackground(this, ui::color::background);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(detailAppBar(u"Détail de la distribution"_s, this));

    _scroll = new QScrollArea;
    _scroll->setObjectName(u"distributionDetailScroll"_s);
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    auto *pull = new ui::PullToRefresh(_scroll);
    pull->setOnRefresh([] { return distributionProvider().getAllDistributions(); });
    _body = new ui::AsyncValueView(this);
    _body->setObjectName(u"distributionDetailBody"_s);
    _body->setSpinnerColor(ui::color::brandGreen);
    _body->setOnRetry([] { distributionProvider().getAllDistributions(); });
    _body->setDataWidget(pull);
    column->addWidget(_body, 1);

    // Comes last, because showDistribution() uses _body and _scroll.
    state::watchNow(singleDistributionProvider(_distributionId), this, [this] { showDistribution(); });
}

void DistributionDetailPage::showDistribution()
{
    const auto &state = singleDistributionProvider(_distributionId).state();
    // Loading, loaded without this id, and failed are sorted out before the value is read. What
    // passes holds a distribution, which makes *state.value() below valid.
    if (state.isLoading() || (state.hasData() && !state.value())) {
        // Not in the loaded list (yet): the spinner stays until a reload brings it.
        _body->showLoading();
        return;
    }
    if (state.hasError()) {
        _body->showError(state.errorText());
        return;
    }
    // Read before the content is taken out, so that a redraw after a payment or a refresh leaves
    // the user at the same place.
    const int scrolled = _scroll->verticalScrollBar() ? _scroll->verticalScrollBar()->value() : 0;
    // takeWidget() hands over the old content, so it must be deleted here; on the first pass it
    // gives null and the delete does nothing.
    delete _scroll->takeWidget();
    _scroll->setWidget(buildContent(*state.value()));
    _scroll->verticalScrollBar()->setValue(scrolled);
    _body->showData();
}

QWidget *DistributionDetailPage::buildContent(const Distribution &distribution)
{
    auto *content = new QWidget;
    content->setObjectName(u"distributionDetailContent"_s);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    column->addWidget(buildActions(distribution));
    column->addWidget(headerCard(distribution));
    column->addWidget(ui::sectionTitle(u"Répartition par client"_s));
    column->addWidget(buildCustomerBlocks(distribution));
    column->addStretch(1);
    return content;
}

QWidget *DistributionDetailPage::buildActions(const Distribution &distribution)
{
    auto *actions = new QWidget;
    auto *column = new QVBoxLayout(actions);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *download = new ui::Button(u"Télécharger en Excel"_s, ui::Button::Kind::Outlined, actions);
    download->setObjectName(u"exportDistributionButton"_s);
    download->setIconName(u"download"_s);
    download->setColor(ui::color::brandGreen);
    download->setFixedHeight(50);
    column->addWidget(download);
    // The distribution is copied into the handler, as the reference is only good during the build;
    // each redraw makes new buttons with the reloaded data. Outside a navigation stack the click
    // does nothing.
    connect(download, &QAbstractButton::clicked, this, [this, distribution] {
        if (auto *stack = ui::NavigationStack::of(this))
            stack->pushPage(new ExportDistributionPage(distribution));
    });
    auto *edit = new ui::Button(u"Modifier la répartition"_s, ui::Button::Kind::Outlined, actions);
    edit->setObjectName(u"editDistributionButton"_s);
    edit->setIconName(u"edit"_s);
    edit->setColor(ui::color::brandGreen);
    column->addWidget(edit);
    connect(edit, &QAbstractButton::clicked, this, [this, distribution] {
        if (auto *stack = ui::NavigationStack::of(this))
            stack->pushPage(new DistributionEditorPage(distribution));
    });
    return actions;
}

QWidget *DistributionDetailPage::buildCustomerBlocks(const Distribution &distribution)
{
    const auto groups = groupByCustomer(distribution.distributionLines.value_or(QList<DistributionLine>()));
    // Also the case when lines exist but none has a customer with an id, since the grouping leaves
    // those out.
    if (groups.isEmpty()) {
        auto *none = ui::text(u"Aucune ligne sur cette distribution."_s, ui::textStyle::body, ui::Tone::Grey);
        none->setObjectName(u"noDistributionLines"_s);
        none->setAlignment(Qt::AlignCenter);
        return none;
    }
    auto *blocks = new QWidget;
    auto *column = new QVBoxLayout(blocks);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // A customer without a matching transaction still gets a block, computed from the lines alone.
    for (const auto &[customerId, lines] : groups)
        column->addWidget(customerBlock(lines, findCustomerTransaction(distribution, customerId), this));
    return blocks;
}
