#include "app/views/customer/customers_page.h"

#include "app/providers/customer_provider.h"
#include "app/providers/distribution_draft_provider.h"
#include "app/views/distribution/add_distribution_line_page.h"
#include "platform/ui/navigation_stack.h"
#include "app/providers/select_customer_provider.h"
#include "app/views/constants/field_decoration.h"
#include "app/views/constants/snack_bars.h"
#include "app/views/constants/widgets/back_button_widget.h"
#include "app/views/constants/widgets/round_icon_button.h"
#include "app/views/customer/customer_list_model.h"
#include "platform/ui/async_value_view.h"
#include "platform/ui/bottom_sheet.h"
#include "platform/ui/button.h"
#include "platform/ui/icon.h"
#include "platform/ui/list_view.h"
#include "platform/ui/pull_to_refresh.h"
#include "platform/ui/search_field.h"
#include "platform/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

/** One customer card: avatar, name over phone, and the tick (selection) or a forward arrow (directory). */
class CustomerCardDelegate : public ui::ItemDelegate
{
public:
    CustomerCardDelegate(bool selectionMode, QObject *parent) : ui::ItemDelegate(parent), _selectionMode(selectionMode)
    {
        setRowHeight(80);
    }

protected:
    void paintItem(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const bool selected = index.data(CustomerListModel::SelectedRole).toBool();
        const QRectF card = QRectF(option.rect).adjusted(16, 5, -16, -5);
        const qreal border = selected ? 1.5 : 1.0;
        painter->setPen(QPen(selected ? ui::color::brandGreen : QColor(0xE4, 0xE6, 0xE3), border));
        painter->setBrush(selected ? ui::withAlpha(ui::color::brandGreen, 0.04) : ui::color::white);
        painter->drawRoundedRect(card.adjusted(border / 2, border / 2, -border / 2, -border / 2), 14, 14);

        const QRectF avatar(card.left() + 14, card.center().y() - 22, 44, 44);
        painter->setPen(Qt::NoPen);
        painter->setBrush(ui::withAlpha(ui::color::brandGreen, 0.12));
        painter->drawEllipse(avatar);
        painter->setPen(ui::color::brandGreen);
        painter->setFont(ui::font(18, QFont::Bold));
        painter->drawText(avatar, Qt::AlignCenter, index.data(CustomerListModel::InitialRole).toString());

        const qreal textLeft = avatar.right() + 14;
        const qreal textRight = card.right() - 52;
        const QVariant phone = index.data(CustomerListModel::PhoneRole);
        const QFont nameFont = ui::font(15, QFont::DemiBold);
        const QFontMetricsF nameMetrics(nameFont);
        const qreal nameHeight = nameMetrics.height();
        const qreal phoneHeight = 18;
        qreal top = card.center().y() - (phone.isValid() ? (nameHeight + 2 + phoneHeight) / 2 : nameHeight / 2);
        painter->setFont(nameFont);
        painter->setPen(ui::color::ink);
        const QString name = index.data(Qt::DisplayRole).toString();
        painter->drawText(QRectF(textLeft, top, textRight - textLeft, nameHeight), Qt::AlignLeft | Qt::AlignVCenter,
            nameMetrics.elidedText(name, Qt::ElideRight, textRight - textLeft));
        if (phone.isValid()) {
            top += nameHeight + 2;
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

QLabel *titleLabel(const QString &text, int size)
{
    auto *label = new QLabel(text);
    label->setFont(ui::font(size, QFont::Bold));
    label->setStyleSheet(u"color: #1F2421;"_s);
    return label;
}

} // namespace

CustomersPage::CustomersPage(QString title, bool selectionMode, Shipment shipment, QWidget *parent)
    : QWidget(parent), _title(std::move(title)), _selectionMode(selectionMode), _shipment(std::move(shipment))
{
    setObjectName(u"customersPage"_s);
    ui::fillBackground(this, ui::color::background);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *appBar = new QWidget;
    appBar->setObjectName(u"appBar"_s);
    ui::fillBackground(appBar, ui::color::white);
    auto *bar = new QHBoxLayout(appBar);
    bar->setContentsMargins(8, 10, 16, 10);
    bar->setSpacing(8);
    bar->addWidget(new BackButtonWidget);
    auto *heading = titleLabel(_title, 20);
    heading->setObjectName(u"pageTitle"_s);
    bar->addWidget(heading, 1);
    if (!_selectionMode) {
        auto *refresh = new RoundIconButton(u"refresh"_s, [] { customerProvider().getAllCustomers(); });
        refresh->setObjectName(u"refreshButton"_s);
        refresh->setToolTip(u"Actualiser"_s);
        bar->addWidget(refresh);
    }
    auto *add = new RoundIconButton(u"add"_s, [this] { _openAddCustomerSheet(); });
    add->setObjectName(u"addButton"_s);
    add->setToolTip(u"Nouveau client"_s);
    bar->addWidget(add);
    layout->addWidget(appBar);

    auto *searchBox = new QWidget;
    auto *searchLayout = new QVBoxLayout(searchBox);
    searchLayout->setContentsMargins(16, 12, 16, 8);
    _search = new ui::SearchField(u"Rechercher par nom ou téléphone..."_s);
    _search->setObjectName(u"searchField"_s);
    searchLayout->addWidget(_search);
    layout->addWidget(searchBox);

    _model = new CustomerListModel(this);
    _list = new ui::ListView;
    _list->setObjectName(u"customerList"_s);
    _list->setModel(_model);
    _list->setItemDelegate(new CustomerCardDelegate(_selectionMode, _list));
    _list->setStyleSheet(u"QListView { background: transparent; }"_s);
    _list->viewport()->setAutoFillBackground(false);
    connect(_list, &QListView::clicked, this, &CustomersPage::toggleAt);
    auto *refresher = new ui::PullToRefresh(_list);
    refresher->setIndicatorColor(ui::color::brandGreen);
    refresher->setOnRefresh([] { return customerProvider().getAllCustomers(); });

    _body = new ui::AsyncValueView;
    _body->setObjectName(u"customersBody"_s);
    _body->setDataWidget(refresher);
    _body->setEmptyIcon(u"people"_s);
    _body->setSpinnerColor(ui::color::brandGreen);
    layout->addWidget(_body, 1);

    if (_selectionMode) {
        auto *bottom = new QWidget;
        auto *bottomLayout = new QVBoxLayout(bottom);
        bottomLayout->setContentsMargins(16, 8, 16, 16);
        _continue = new ui::Button(QString());
        _continue->setObjectName(u"continueButton"_s);
        _continue->setFixedHeight(50);
        connect(_continue, &QPushButton::clicked, this, &CustomersPage::_validateSelection);
        bottomLayout->addWidget(_continue);
        layout->addWidget(bottom);
    } else {
        layout->addSpacing(12);
    }

    connect(_search, &ui::SearchField::queryChanged, this, [this](const QString &text) {
        query = text;
        showCustomers();
    });
    state::watchNow(customerProvider(), this, [this] { showCustomers(); });
    state::watchNow(selectedCustomersProvider(), this, [this](const QSet<qint64> &selection) {
        _model->setSelection(selection);
        if (_selectionMode)
            _buildSelectionBottomBar(int(selection.size()));
    });
}

void CustomersPage::showCustomers()
{
    const CustomerNotifier::State &customers = customerProvider().state();
    _model->setCustomers(customers.hasData() ? customers.value() : QList<Customer>());
    _model->setQuery(query);
    _body->setEmptyText(query.isEmpty() ? u"Aucun client enregistré"_s : ui::noResultsText(query));
    _body->showValue(customers, [this](const QList<Customer> &) { return _model->rowCount() == 0; });
}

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
    ui::BottomSheet::open(this, new AddCustomerSheet);
}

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

void CustomersPage::_validateSelection()
{
    const CustomerNotifier::State &customers = customerProvider().state();
    if (!customers.hasData())
        return;
    // The whole list counts, not only what the search shows.
    const QList<Customer> chosen = chosenCustomers(customers.value(), selectedCustomersProvider().state());
    if (chosen.isEmpty())
        return;
    distributionDraftProvider().setCustomers(chosen);
    // The distribution editor takes this page's place: going back from it returns to the shipment.
    if (auto *stack = ui::NavigationStack::of(this))
        stack->replaceTop(new AddDistributionLinePage(u"Ajouter"_s, _shipment, chosen));
}

AddCustomerSheet::AddCustomerSheet(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"addCustomerSheet"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 4, 20, 20);
    layout->setSpacing(0);
    auto *title = titleLabel(u"Nouveau client"_s, 18);
    title->setObjectName(u"sheetTitle"_s);
    layout->addWidget(title);
    layout->addSpacing(20);

    _name = new TextFormField(fieldDecoration(u"Nom complet"_s));
    _name->setObjectName(u"nameField"_s);
    _name->setValidator([](const QString &text) -> std::optional<QString> {
        if (text.trimmed().isEmpty())
            return u"Le nom est requis"_s;
        return std::nullopt;
    });
    layout->addWidget(_name);
    layout->addSpacing(14);
    _phone = new TextFormField(fieldDecoration(u"Téléphone"_s));
    _phone->setObjectName(u"phoneField"_s);
    _phone->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    layout->addWidget(_phone);
    layout->addSpacing(20);

    _save = new ui::Button(u"Enregistrer"_s);
    _save->setObjectName(u"saveButton"_s);
    _save->setIconName(u"check"_s);
    _save->setColor(ui::color::brandGreen);
    _save->setBusyText(u"Enregistrement..."_s);
    _save->setFixedHeight(48);
    connect(_save, &QPushButton::clicked, this, [this] { _submit(); });
    layout->addWidget(_save);
}

void AddCustomerSheet::setSaving(bool saving)
{
    _isSaving = saving;
    _save->setBusy(saving);
}

QCoro::Task<> AddCustomerSheet::_submit()
{
    try {
        if (!_name->validate() || _isSaving)
            co_return;
        setSaving(true);
        QPointer self(this);
        const ApiResponse<Customer> response
            = co_await customerProvider().addCustomer(_name->text().trimmed(), _phone->text().trimmed());
        if (!self)
            co_return; // the sheet was closed: no message; the list reloads all the same
        if (!response.errorMessage) {
            showSnackBar(this,
                simpleSnackBarMethod(
                    response.successMessage.value_or(u"Client enregistré"_s), ui::color::green, ui::color::black));
            _name->setText(QString());
            _phone->setText(QString());
            setSaving(false);
        } else {
            setSaving(false);
            ui::MessageBarHost *host = ui::MessageBarHost::of(this);
            ui::closeSheet(this);
            host->show(simpleSnackBarMethod(*response.errorMessage, ui::color::red, ui::color::black));
        }
    } catch (...) {
        qWarning("the customer could not be saved");
    }
}
