/*
 * Lets the user pick or create one customer and gives that customer back to the caller.
 * chooseShopCustomer pushes the page and waits for the map it is popped with; a tap on a row and a
 * successful creation both build that map with resultFor, and customerOf turns it back into a
 * customer. What the page shows comes from customerProvider and the search text, which meet in
 * _filtrerClients. The sheet's write leaves the new customer in a slot shared with the page, so it
 * can finish even if the page is gone.
 */
#include "app/views/customer/shop_customers_page.h"

#include "app/providers/customer_provider.h"
#include "app/views/customer/customer_list_model.h"
#include "app/views/kit/kit.h"
#include "platform/ui/button.h"
#include "platform/ui/list_view.h"
#include "platform/ui/navigation_stack.h"
#include "platform/ui/pull_to_refresh.h"
#include "platform/ui/search_field.h"

#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// resultFor writes these keys and customerOf reads them, so the two stay in step only through
// these constants.
const QString idKey = u"customerId"_s;
const QString nameKey = u"customerName"_s;
const QString phoneKey = u"customerPhone"_s;

/** One customer: a dark card, the name at the start in white, the phone at the end in light white. */
class ShopCustomerRow : public ui::ItemDelegate
{
public:
    explicit ShopCustomerRow(QObject *parent) : ui::ItemDelegate(parent)
    {
        // Of the 68, cardRect takes 4 off the top and the bottom, which leaves a card 60 high.
        setRowHeight(68);
        setHighlightRadius(ui::radius::button);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The hover and press wash stay on the card, not on the gap around it.
        QStyleOptionViewItem card = option;
        card.rect = cardRect(option.rect).toAlignedRect();
        ItemDelegate::paint(painter, card, index);
    }

protected:
    // The phone is measured first and the name gets the width left over, so the two texts share
    // one line without overlapping.
    void paintItem(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRectF card = QRectF(option.rect);
        painter->setPen(Qt::NoPen);
        painter->setBrush(ui::color::ink);
        painter->drawRoundedRect(card, ui::radius::button, ui::radius::button);

        const QRectF text = card.adjusted(16, 0, -16, 0);
        const QString phone = index.data(CustomerListModel::PhoneRole).toString();
        const QFont phoneFont = ui::font(ui::textStyle::body.pixelSize, QFont::Light);
        const QFontMetricsF phoneMetrics(phoneFont);
        // A long phone may take at most half the line. In a card 328 wide the text has 296: a
        // phone 200 wide is cut to 148 and leaves the name 136, while one 80 wide leaves it 204.
        const qreal phoneWidth = std::min(phoneMetrics.horizontalAdvance(phone), text.width() / 2);
        painter->setPen(ui::color::white);
        painter->setFont(phoneFont);
        painter->drawText(
            text, Qt::AlignRight | Qt::AlignVCenter, phoneMetrics.elidedText(phone, Qt::ElideRight, phoneWidth));

        const QFont nameFont = ui::font(ui::textStyle::emphasis);
        // The gap of 12 is kept only beside a phone; without one the phone's width is 0 and the
        // name may use the whole line.
        const qreal nameWidth = text.width() - phoneWidth - (phone.isEmpty() ? 0 : 12);
        painter->setFont(nameFont);
        painter->drawText(QRectF(text.left(), text.top(), nameWidth, text.height()), Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetricsF(nameFont).elidedText(index.data().toString(), Qt::ElideRight, nameWidth));
        painter->restore();
    }

private:
    static QRectF cardRect(const QRect &row) { return QRectF(row).adjusted(16, 4, -16, -4); }
};

/** Whether the failed load's text says that there are simply no customers yet. */
bool saysNoCustomers(const QString &error)
{
    // The comparison is case-sensitive and looks anywhere in the text. An error without either
    // wording is shown as an error by the body.
    return error.contains(u"Empty"_s) || error.contains(u"No customers"_s);
}

/** Starts a reload of the list; the pull indicator does not wait for it, the body shows the spinner meanwhile. */
QCoro::Task<> startReload()
{
    // The load is started but not awaited, so the task returned here is finished as soon as the
    // load first suspends. The co_return is what makes this function a coroutine.
    customerProvider().getAllCustomers();
    co_return;
}

/** The sheet's write: the holder creates the customer and reloads the list once the server accepted it (even
    when the sheet or the page is gone); the new customer is kept for the page. */
QCoro::Task<ApiResponse<Customer>> createShopCustomer(
    std::shared_ptr<std::optional<Customer>> created, QStringList texts)
{
    // The slot and the texts are parameters taken by value, so they stay alive across this wait
    // whatever happens to the page.
    ApiResponse<Customer> response = co_await customerProvider().addCustomer(texts.value(0), texts.value(1));
    // The slot is filled only by a response that has a record and no error; otherwise it keeps
    // what it held. The response goes on to the sheet unchanged.
    if (!response.errorMessage && response.data)
        *created = *response.data;
    co_return response;
}

} // namespace

// The draft and the slot are created once per page and then shared by each sheet it opens.
ShopCustomersPage::ShopCustomersPage(QWidget *parent)
    : QWidget(parent), _typed(std::make_shared<QStringList>()), _created(std::make_shared<std::optional<Customer>>())
{
    setObjectName(u"shopCustomersPage"_s);
    ui::fillBackground(this, ui::color::white);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildAppBar());
    layout->addWidget(buildSearch());
    layout->addWidget(buildBody(), 1);

    // Comes after the build methods because _filtrerClients uses _empty, _refreshAction, _model
    // and _body without checking them.
    state::watchNow(customerProvider(), this, [this] { _filtrerClients(); });
}

QWidget *ShopCustomersPage::buildAppBar()
{
    auto *refresh = new RoundIconButton(u"refresh"_s, [] { customerProvider().getAllCustomers(); });
    refresh->setObjectName(u"refreshButton"_s);
    refresh->setToolTip(u"Actualiser"_s);
    auto *add = new RoundIconButton(u"person_add"_s, [this] { _openBottomSheet(); });
    add->setObjectName(u"addButton"_s);
    add->setToolTip(u"Ajouter un client"_s);
    add->setIconColor(ui::color::brandGreen);
    return pageTitleBar(u"Choisir le client"_s, {refresh, add});
}

QWidget *ShopCustomersPage::buildSearch()
{
    QWidget *bar = searchBar(u"Rechercher un nom ici..."_s, {16, 4, 16, 8}, &_search);
    connect(_search, &ui::SearchField::queryChanged, this, [this](const QString &query) {
        _query = query;
        _filtrerClients();
    });
    return bar;
}

QWidget *ShopCustomersPage::buildBody()
{
    _model = new CustomerListModel(this);
    // The list takes over the delegate, which therefore has no parent here, and _list is set by
    // this call before the next line connects to it.
    QWidget *refresher = customerListArea(_model, new ShopCustomerRow(nullptr), ui::color::orange, startReload, &_list);
    connect(_list, &QListView::clicked, this, &ShopCustomersPage::chooseAt);

    _empty = new ui::EmptyState;
    _empty->setObjectName(u"customersEmpty"_s);
    auto *refreshAction = new ui::Button(u"Rafraîchir"_s, ui::Button::Kind::Text);
    refreshAction->setObjectName(u"refreshEmptyButton"_s);
    refreshAction->setIconName(u"refresh"_s);
    refreshAction->setColor(ui::color::brandGreen);
    connect(refreshAction, &QPushButton::clicked, this, [] { customerProvider().getAllCustomers(); });
    _empty->addAction(refreshAction);
    // Kept so that _filtrerClients can show the button or hide it, depending on why the list is
    // empty.
    _refreshAction = refreshAction;

    _body = new ui::AsyncValueView;
    _body->setObjectName(u"customersBody"_s);
    _body->setDataWidget(refresher);
    _body->setEmptyWidget(_empty);
    _body->setSpinnerColor(ui::color::orange);
    _body->setErrorPrefix(u"Une erreur est survenue : "_s);
    return _body;
}

// Sorts the state into three cases: an error that only means there are no customers, a state with
// a value, which refills the model, and one without, which leaves the model's rows alone. The body
// then chooses what is visible.
void ShopCustomersPage::_filtrerClients()
{
    const CustomerNotifier::State &customers = customerProvider().state();
    // Has to come before showValue, which would otherwise treat this state as a failure instead of
    // an empty directory.
    if (customers.hasError() && saysNoCustomers(customers.errorText())) {
        _empty->setText(u"Aucun client trouvé."_s);
        _refreshAction->show();
        _body->showEmpty();
        return;
    }
    if (const QList<Customer> *all = customers.valueOrNull()) {
        _model->setCustomers(*all);
        _model->setQuery(_query);
    }
    _empty->setText(u"Aucun client déjà enregistré."_s);
    // Undoes the show() of the branch above, since the same empty widget serves both cases.
    _refreshAction->hide();
    // A search that matches nobody leaves the list without rows and without a message.
    _body->showValue(customers, [](const QList<Customer> &all) { return all.isEmpty(); });
}

void ShopCustomersPage::chooseAt(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    const Customer &customer = _model->customerAt(index.row());
    // A sale is recorded against a customer id: a row without one cannot be chosen.
    if (!customer.id)
        return;
    // resultFor copies the customer into the map before popPage runs, so the reference into the
    // model is no longer needed while the page goes away.
    if (auto *stack = ui::NavigationStack::of(this))
        stack->popPage(this, resultFor(customer));
}

QCoro::Task<> ShopCustomersPage::_openBottomSheet()
{
    // The page can be destroyed while the sheet is open. After the wait, self must be checked
    // before any member is read.
    QPointer self(this);
    try {
        auto *sheet = new QuickAddSheet(u"addShopCustomerSheet"_s, u"Ajouter un client"_s,
            {QuickField(u"clientNameField"_s, u"Entrez le nom"_s, required(u"Saisissez le nom du client"_s)),
                QuickField(
                    u"clientPhoneField"_s, u"Entrez son numéro de téléphone"_s, {}, QuickField::Keyboard::Phone)},
            QuickAddSheet::saving<Customer>(
                [created = _created](QStringList texts) { return createShopCustomer(created, std::move(texts)); }),
            QuickAddSheet::AfterSave::Close, u"Client enregistré"_s);
        // The page's draft is shared with the sheet, so text typed before closing it is there
        // again at the next opening.
        sheet->keepDraft(_typed);
        const bool saved = co_await showQuickAddSheet(this, sheet);
        if (!self || !saved)
            co_return;
        // The sheet's write fills the slot before it returns its response, so after a successful
        // save the record is already here.
        const std::optional<Customer> created = *_created;
        if (!created || !created->id)
            co_return; // accepted without a usable record: the reloaded list offers the new customer
        if (auto *stack = ui::NavigationStack::of(this))
            stack->popPage(this, resultFor(*created));
    } catch (...) {
        // The add button drops this coroutine's task, so no caller could receive an exception; it
        // ends here with a warning and the page stays open.
        qWarning("the customer sheet stopped on a fault");
    }
}

// Both callers on this page check the id first, so the 0 never stands for a real choice. A
// customer 12 named "Awa" without a phone becomes customerId 12, customerName "Awa" and an empty
// customerPhone.
QVariantMap ShopCustomersPage::resultFor(const Customer &customer)
{
    return {{idKey, QVariant::fromValue(customer.id.value_or(0))}, {nameKey, customer.name.value_or(QString())},
        {phoneKey, customer.phone.value_or(QString())}};
}

std::optional<Customer> ShopCustomersPage::customerOf(const QVariantMap &result)
{
    bool whole = false;
    // A missing key gives an invalid QVariant, whose conversion fails and leaves whole false, so a
    // map without an id never becomes a customer with id 0.
    const qint64 id = result.value(idKey).toLongLong(&whole);
    if (!whole)
        return std::nullopt;
    Customer customer;
    customer.id = id;
    // resultFor writes a missing text as an empty one, so an empty one is read back as missing,
    // here and for the phone.
    if (const QString name = result.value(nameKey).toString(); !name.isEmpty())
        customer.name = name;
    if (const QString phone = result.value(phoneKey).toString(); !phone.isEmpty())
        customer.phone = phone;
    return customer;
}

QCoro::Task<std::optional<Customer>> chooseShopCustomer(QWidget *origin)
{
    // An origin outside a navigation stack gives none, the same answer as going back.
    auto *stack = ui::NavigationStack::of(origin);
    if (!stack)
        co_return std::nullopt;
    // Going back gives no map. The origin is not used after this wait, so it need not outlive it.
    const std::optional<QVariantMap> result = co_await stack->pushFor<QVariantMap>(new ShopCustomersPage);
    if (!result)
        co_return std::nullopt;
    co_return ShopCustomersPage::customerOf(*result);
}
