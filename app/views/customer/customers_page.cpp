/*
 * Shows the customer directory and, in selection mode, lets the user tick customers for a
 * distribution. The page keeps no customers or ticks of its own: it watches the two providers and
 * copies their state into the list model. A change of the customers or of the search text goes
 * through showCustomers, a change of the ticks goes to the model and the bottom button. A tap only
 * changes the selection provider, and the new tick comes back through the watch. The widgets have
 * to be built before the watches start, because the watch callbacks use them without a null check.
 */
#include "app/views/customer/customers_page.h"

#include "app/providers/customer_provider.h"
#include "app/providers/distribution_draft_provider.h"
#include "app/providers/select_customer_provider.h"
#include "app/views/customer/customer_list_model.h"
#include "app/views/kit/kit.h"
#include "app/views/routes.h"
#include "platform/ui/button.h"
#include "platform/ui/icon.h"
#include "platform/ui/list_view.h"
#include "platform/ui/navigation_stack.h"
#include "platform/ui/pull_to_refresh.h"
#include "platform/ui/search_field.h"

#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

/** One customer card: avatar, name over phone, and the tick (selection) or a forward arrow (directory). */
class CustomerCardDelegate : public ui::ItemDelegate
{
public:
    CustomerCardDelegate(bool selectionMode, QObject *parent) : ui::ItemDelegate(parent), _selectionMode(selectionMode)
    {
        // The row includes the gap: paint takes 5 off the top and the bottom, which leaves a card
        // 70 high and 10 between the cards of two adjoining rows.
        setRowHeight(80);
        setHighlightRadius(ui::radius::compactCard);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The hover and press wash stay on the card, not on the gap around it.
        QStyleOptionViewItem card = option;
        card.rect = option.rect.adjusted(16, 5, -16, -5);
        ItemDelegate::paint(painter, card, index);
    }

protected:
    // Works inwards from both edges of the card: the avatar hangs on the left, the tick or arrow
    // on the right, and the text gets what remains, elided. For a card 328 wide starting at 16,
    // the avatar covers 30 to 74, the text 88 to 292 and the mark 304 to 326.
    void paintItem(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The pen, brush, font and antialiasing set below must not leak into whatever is painted
        // next with the same painter; the restore at the end pairs with this, so an early return
        // in between would break it.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const bool selected = index.data(CustomerListModel::SelectedRole).toBool();
        const QRectF card = QRectF(option.rect);
        const qreal border = selected ? 1.5 : 1.0;
        painter->setPen(QPen(selected ? ui::color::brandGreen : ui::color::cardBorder, border));
        painter->setBrush(selected ? ui::withAlpha(ui::color::brandGreen, 0.04) : ui::color::white);
        // A pen is centred on the outline it follows, so the outline moves in by half the border
        // (0.75 for a selected card) to keep the whole stroke inside the card.
        painter->drawRoundedRect(card.adjusted(border / 2, border / 2, -border / 2, -border / 2),
            ui::radius::compactCard, ui::radius::compactCard);

        const QRectF avatar(card.left() + 14, card.center().y() - 22, 44, 44);
        painter->setPen(Qt::NoPen);
        painter->setBrush(ui::withAlpha(ui::color::brandGreen, 0.12));
        painter->drawEllipse(avatar);
        painter->setPen(ui::color::brandGreen);
        painter->setFont(ui::font(18, QFont::Bold));
        painter->drawText(avatar, Qt::AlignCenter, index.data(CustomerListModel::InitialRole).toString());

        const qreal textLeft = avatar.right() + 14;
        // The mark starts 40 from the right edge, so stopping at 52 keeps 12 clear between the
        // text and the mark.
        const qreal textRight = card.right() - 52;
        const QVariant phone = index.data(CustomerListModel::PhoneRole);
        const QFont nameFont = ui::font(15, QFont::DemiBold);
        const QFontMetricsF nameMetrics(nameFont);
        const qreal nameHeight = nameMetrics.height();
        const qreal phoneHeight = 18;
        // Centres the text block as a whole. With a name 20 high, the block starts 20 above the
        // centre when there is a phone (20 + 2 + 18, halved) and 10 above it when the name stands
        // alone.
        qreal top = card.center().y() - (phone.isValid() ? (nameHeight + 2 + phoneHeight) / 2 : nameHeight / 2);
        painter->setFont(nameFont);
        painter->setPen(ui::color::ink);
        const QString name = index.data(Qt::DisplayRole).toString();
        painter->drawText(QRectF(textLeft, top, textRight - textLeft, nameHeight), Qt::AlignLeft | Qt::AlignVCenter,
            nameMetrics.elidedText(name, Qt::ElideRight, textRight - textLeft));
        if (phone.isValid()) {
            top += nameHeight + 2;
            // The icon is 14 high in a line of 18, hence the 2 above it; the number starts 20
            // after the icon's left edge, which leaves a gap of 6.
            ui::drawIcon(*painter, QRectF(textLeft, top + 2, 14, 14), u"phone"_s, ui::color::grey);
            const QFont phoneFont = ui::font(13);
            painter->setFont(phoneFont);
            painter->setPen(ui::color::grey);
            const qreal phoneLeft = textLeft + 20;
            painter->drawText(QRectF(phoneLeft, top, textRight - phoneLeft, phoneHeight),
                Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetricsF(phoneFont).elidedText(phone.toString(), Qt::ElideRight, textRight - phoneLeft));
        }

        const QRectF end(card.right() - 40, card.center().y() - 11, 22, 22);
        if (_selectionMode) {
            // A customer without an id cannot be ticked, since toggleAt ignores the tap, so the
            // box is drawn faded.
            const bool enabled = index.data(CustomerListModel::IdRole).isValid();
            const QColor colour = enabled ? ui::color::brandGreen : ui::withAlpha(ui::color::grey, 0.38);
            if (selected) {
                painter->setPen(Qt::NoPen);
                painter->setBrush(colour);
                painter->drawRoundedRect(end, 5, 5);
                ui::drawIcon(*painter, end.adjusted(2, 2, -2, -2), u"check"_s, ui::color::white);
            } else {
                painter->setPen(QPen(enabled ? ui::color::grey : colour, 2));
                painter->setBrush(Qt::NoBrush);
                // The pen is 2 wide, so moving in by 1 gives the empty box the same outer size of
                // 22 as the filled one, and the mark does not jump when it is ticked.
                painter->drawRoundedRect(end.adjusted(1, 1, -1, -1), 4, 4);
            }
        } else {
            ui::drawIcon(*painter, end, u"chevron_right"_s, ui::color::grey);
        }
        painter->restore();
    }

private:
    bool _selectionMode;
};

} // namespace

CustomersPage::CustomersPage(QString title, bool selectionMode, Shipment shipment, QWidget *parent)
    : QWidget(parent), _title(std::move(title)), _selectionMode(selectionMode), _shipment(std::move(shipment))
{
    setObjectName(u"customersPage"_s);
    ui::fillBackground(this, ui::color::background);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildAppBar());
    layout->addWidget(buildSearch());
    layout->addWidget(buildBody(), 1);
    if (_selectionMode)
        layout->addWidget(buildSelectionBar());
    else
        layout->addSpacing(12);

    state::watchNow(customerProvider(), this, [this] { showCustomers(); });
    // The model gets the ticks in both modes, but _continue stays null unless buildSelectionBar
    // ran, so the button may only be updated in selection mode.
    state::watchNow(selectedCustomersProvider(), this, [this](const QSet<qint64> &selection) {
        _model->setSelection(selection);
        if (_selectionMode)
            _buildSelectionBottomBar(int(selection.size()));
    });
}

QWidget *CustomersPage::buildAppBar()
{
    QList<QWidget *> actions;
    if (!_selectionMode) {
        // Nobody waits for this load here: its outcome reaches the page through the watch on
        // customerProvider.
        auto *refresh = new RoundIconButton(u"refresh"_s, [] { customerProvider().getAllCustomers(); });
        refresh->setObjectName(u"refreshButton"_s);
        refresh->setToolTip(u"Actualiser"_s);
        actions << refresh;
    }
    auto *add = new RoundIconButton(u"add"_s, [this] { _openAddCustomerSheet(); });
    add->setObjectName(u"addButton"_s);
    add->setToolTip(u"Nouveau client"_s);
    actions << add;
    return pageTitleBar(_title, actions);
}

QWidget *CustomersPage::buildSearch()
{
    // searchBar hands the field out through its last argument, so the connection has to come after
    // it.
    QWidget *bar = searchBar(u"Rechercher par nom ou téléphone..."_s, {16, 12, 16, 8}, &_search);
    connect(_search, &ui::SearchField::queryChanged, this, [this](const QString &text) {
        query = text;
        showCustomers();
    });
    return bar;
}

QWidget *CustomersPage::buildBody()
{
    _model = new CustomerListModel(this);
    // The delegate is created without a parent because the list takes it over. _list is set by
    // this call, so the viewport and click setup must follow it.
    QWidget *refresher = customerListArea(
        _model, new CustomerCardDelegate(_selectionMode, nullptr), ui::color::brandGreen,
        [] { return customerProvider().getAllCustomers(); }, &_list);
    ui::fillViewport(_list, ui::color::background);
    // Connected in both modes; toggleAt itself ignores taps in the directory.
    connect(_list, &QListView::clicked, this, &CustomersPage::toggleAt);

    _body = new ui::AsyncValueView;
    _body->setObjectName(u"customersBody"_s);
    _body->setDataWidget(refresher);
    _body->setEmptyIcon(u"people"_s);
    _body->setSpinnerColor(ui::color::brandGreen);
    return _body;
}

QWidget *CustomersPage::buildSelectionBar()
{
    auto *bottom = new QWidget;
    auto *bottomLayout = new QVBoxLayout(bottom);
    bottomLayout->setContentsMargins(16, 8, 16, 16);
    // Starts without a label: _buildSelectionBottomBar sets the text, colour and enabled state
    // from the number of ticks.
    _continue = new ui::Button(QString());
    _continue->setObjectName(u"continueButton"_s);
    _continue->setFixedHeight(50);
    connect(_continue, &QPushButton::clicked, this, &CustomersPage::_validateSelection);
    bottomLayout->addWidget(_continue);
    return bottom;
}

// Brings the provider's state and the search text together; both the watch and the search field
// end up here.
void CustomersPage::showCustomers()
{
    const CustomerNotifier::State &customers = customerProvider().state();
    // While the state holds no data, the model is emptied rather than left with the previous rows.
    _model->setCustomers(customers.hasData() ? customers.value() : QList<Customer>());
    _model->setQuery(query);
    _body->setEmptyText(query.isEmpty() ? u"Aucun client enregistré"_s : ui::noResultsText(query));
    // Emptiness is judged on the filtered rows, so the model must have its customers and query
    // first. With three customers and a search that matches none, rowCount is 0 and the text
    // naming the search appears instead of a blank list.
    _body->showValue(customers, [this](const QList<Customer> &) { return _model->rowCount() == 0; });
}

// Changes only the provider's selection, never the model, so the tick, the count on the button and
// the shared state cannot drift apart.
void CustomersPage::toggleAt(const QModelIndex &index)
{
    if (!_selectionMode || !index.isValid())
        return;
    const QVariant id = index.data(CustomerListModel::IdRole);
    if (id.isValid())
        selectedCustomersProvider().toggleCustomer(id.toLongLong());
}

void CustomersPage::_openAddCustomerSheet()
{
    openQuickAddSheet(this, new AddCustomerSheet);
}

// With two ticks the button reads "Continuer (2)"; with none it becomes a pale, disabled prompt,
// so it cannot be clicked without a selection.
void CustomersPage::_buildSelectionBottomBar(int selected)
{
    if (selected > 0) {
        _continue->setText(u"Continuer (%1)"_s.arg(selected));
        _continue->setColor(ui::color::brandGreen);
        _continue->setEnabled(true);
    } else {
        _continue->setText(u"Sélectionner des clients"_s);
        _continue->setColor(ui::withAlpha(ui::color::brandGreen, 0.25));
        _continue->setEnabled(false);
    }
}

// Turns the ticked ids back into customers, in the list's order rather than the order of ticking;
// ids that the list does not hold drop out. If nothing remains, the page stays as it is and the
// draft is not touched.
void CustomersPage::_validateSelection()
{
    const CustomerNotifier::State &customers = customerProvider().state();
    if (!customers.hasData())
        return;
    // The whole list counts, not only what the search shows.
    const QList<Customer> chosen = chosenCustomers(customers.value(), selectedCustomersProvider().state());
    if (chosen.isEmpty())
        return;
    // The draft is filled before the editor page is created. Replacing this page comes last, so no
    // member is used after it has left the stack.
    distributionDraftProvider().setCustomers(chosen);
    // The distribution editor takes this page's place: going back from it returns to the shipment.
    if (auto *stack = ui::NavigationStack::of(this))
        stack->replaceTop(routes::newDistributionPage(_shipment, chosen));
}

namespace {

/** The sheet's write: the holder sends it and reloads the list once the server accepted it, even when the
    sheet is gone. */
QCoro::Task<ApiResponse<Customer>> saveCustomer(QStringList texts)
{
    // The texts come in the order of the sheet's fields, name then phone; value() gives an empty
    // string where one is missing. They are taken by value, so they live as long as this coroutine
    // does.
    co_return co_await customerProvider().addCustomer(texts.value(0), texts.value(1));
}

} // namespace

// The order of the two fields is what saveCustomer relies on for its indexes. The phone is given
// no validator, so only the name can hold back a save.
AddCustomerSheet::AddCustomerSheet(QWidget *parent)
    : QuickAddSheet(u"addCustomerSheet"_s, u"Nouveau client"_s,
        {QuickField(u"nameField"_s, u"Nom complet"_s, required(u"Le nom est requis"_s)),
            QuickField(u"phoneField"_s, u"Téléphone"_s, {}, QuickField::Keyboard::Phone)},
        saving<Customer>(saveCustomer), AfterSave::StayOpen, u"Client enregistré"_s, u"Enregistrer"_s, parent)
{ }
