/*
 * Shows the dashboard page: month totals, latest transactions and a quick-access menu, or a
 * spinner or an error page in their place. The provider's state drives it: each watched change
 * runs build(), which picks the page and hands it to _show(). The dashboard is made once, in steps
 * spread over later turns of the event loop, then kept and refilled, while spinner and error pages
 * are made anew and deleted once replaced. It appears after three things are there: a loaded list,
 * the dates read from it, and the finished widgets. Whichever comes last leads back to build().
 */
#include "app/views/dash/home_dash_page.h"

#include "app/models/shipment.h"
#include "app/providers/transaction_provider.h"
#include "app/providers/user_provider.h"
#include "app/views/dash/latest_transactions_model.h"
#include "app/views/kit/money_formatters.h"
#include "app/views/kit/sign_out.h"
#include "app/views/kit/widgets/round_icon_button.h"
#include "app/views/routes.h"
#include "platform/ui/button.h"
#include "platform/ui/dialog.h"
#include "platform/ui/icon.h"
#include "platform/ui/icon_label.h"
#include "platform/ui/kit.h"
#include "platform/ui/later_turns.h"
#include "platform/ui/list_view.h"
#include "platform/ui/navigation_stack.h"
#include "platform/ui/pull_to_refresh.h"
#include "platform/ui/spinner.h"
#include "platform/ui/theme.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

/** A round badge of the colour's light wash with the icon in the colour. */
void drawBadge(QPainter &painter, const QRectF &rect, const QString &icon, const QColor &colour)
{
    // No outline, so the wash alone makes the disc. The icon keeps a quarter of the width free on
    // each side: a 40 px badge gives an inset of 10 and a 20 px icon.
    painter.setPen(Qt::NoPen);
    painter.setBrush(ui::withAlpha(colour, 0.12));
    painter.drawEllipse(rect);
    const qreal inset = rect.width() * 0.25;
    ui::drawIcon(painter, rect.adjusted(inset, inset, -inset, -inset), icon, colour);
}

/** One row of the latest transactions. */
class TransactionTileDelegate : public ui::ItemDelegate
{
public:
    explicit TransactionTileDelegate(QObject *parent) : ui::ItemDelegate(parent)
    {
        // The three text lines painted below are placed for this height. The lists are also sized
        // from it through rowHeight(), so a change here has to be matched in paintItem().
        setRowHeight(78);
        setDivider(ui::color::lightLine, 16, 16);
    }

protected:
    void paintItem(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The painter is shared with the other rows, so its pen, font and render hints are put
        // back by the restore() at the end.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRectF row = QRectF(option.rect).adjusted(16, 0, -16, 0);
        // One flag sets both the arrow and the colour, the same pairs as on the two month cards:
        // green and down for a credit, red and up otherwise. A missing value reads as false and so
        // paints red.
        const bool credit = index.data(LatestTransactionsModel::CreditRole).toBool();
        const QColor colour = credit ? ui::color::green : ui::color::red;
        drawBadge(*painter, QRectF(row.left(), row.center().y() - 20, 40, 40),
            credit ? u"arrow_downward"_s : u"arrow_upward"_s, colour);

        const QFont amountFont = ui::font(14, QFont::Bold);
        const QFont dateFont = ui::font(11);
        const QString amount = index.data(LatestTransactionsModel::SignedAmountRole).toString();
        const QString date = index.data(LatestTransactionsModel::PaymentDateRole).toString();
        // The right column is measured first, as wide as the larger of amount and date plus 4 px
        // of slack, because the texts on the left get what remains.
        const qreal rightWidth = std::max(QFontMetricsF(amountFont).horizontalAdvance(amount),
                                     QFontMetricsF(dateFont).horizontalAdvance(date))
            + 4;
        const QRectF right(row.right() - rightWidth, row.top(), rightWidth, row.height());
        painter->setFont(amountFont);
        painter->setPen(colour);
        painter->drawText(right.adjusted(0, 0, 0, -row.height() / 2 + 2), Qt::AlignRight | Qt::AlignBottom, amount);
        painter->setFont(dateFont);
        painter->setPen(ui::color::grey);
        painter->drawText(right.adjusted(0, row.height() / 2 + 2, 0, 0), Qt::AlignRight | Qt::AlignTop, date);

        // 52 is the 40 px badge and a 12 px gap. In a 360 px row with a right column of 84, the
        // row spans 16 to 344, the right column starts at 260, the left texts start at 68, and 182
        // px are left for them after a 10 px gap.
        const qreal left = row.left() + 52;
        const qreal width = right.left() - 10 - left;
        const QFont titleFont = ui::font(14, QFont::DemiBold);
        const QFont smallFont = ui::font(12);
        // The stack of lines is centred by hand: in a 78 px row it starts at 10, so the title
        // takes 10 to 30, the description 30 to 48 and the status 50 to 68.
        qreal top = row.center().y() - 29;
        painter->setFont(titleFont);
        painter->setPen(ui::color::ink);
        painter->drawText(QRectF(left, top, width, 20), Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetricsF(titleFont).elidedText(
                index.data(LatestTransactionsModel::CategoryRole).toString(), Qt::ElideRight, width));
        top += 20;
        painter->setFont(smallFont);
        painter->setPen(ui::color::grey);
        painter->drawText(QRectF(left, top, width, 18), Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetricsF(smallFont).elidedText(
                index.data(LatestTransactionsModel::DescriptionRole).toString(), Qt::ElideRight, width));
        top += 20;
        const QColor statusColour = index.data(LatestTransactionsModel::StatusColorRole).value<QColor>();
        ui::drawIcon(*painter, QRectF(left, top + 2, 14, 14),
            index.data(LatestTransactionsModel::StatusIconRole).toString(), statusColour);
        const QFont statusFont = ui::font(12, QFont::DemiBold);
        painter->setFont(statusFont);
        painter->setPen(statusColour);
        const QString status = index.data(LatestTransactionsModel::StatusLabelRole).toString();
        // A 14 px icon and a 4 px gap come before the status text.
        const qreal statusLeft = left + 18;
        painter->drawText(QRectF(statusLeft, top, width - 18, 18), Qt::AlignLeft | Qt::AlignVCenter, status);
        const QString paid = index.data(LatestTransactionsModel::PaidOfAmountRole).toString();
        // The paid part is optional and follows the status text, so its start depends on the
        // measured width of the status in its own bold font. It is elided to what is left of the
        // column, while the status itself is drawn whole.
        if (!paid.isEmpty()) {
            const qreal paidLeft = statusLeft + QFontMetricsF(statusFont).horizontalAdvance(status) + 6;
            painter->setFont(smallFont);
            painter->setPen(ui::color::grey);
            painter->drawText(QRectF(paidLeft, top, left + width - paidLeft, 18), Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetricsF(smallFont).elidedText(paid, Qt::ElideRight, left + width - paidLeft));
        }
        painter->restore();
    }
};

/** One month total: the badge, "Ce mois-ci", the label and the amount. */
QWidget *financialCard(
    const QString &objectName, const QString &label, double amount, const QString &icon, const QColor &colour)
{
    QVBoxLayout *layout = nullptr;
    auto *frame = ui::card(objectName, {16, 16, 16, 16}, 6, &layout);
    auto *top = new QHBoxLayout;
    top->addWidget(new ui::IconDisc(icon, colour, 36));
    top->addStretch();
    top->addWidget(ui::text(u"Ce mois-ci"_s, 11, QFont::Normal, ui::Tone::Grey), 0, Qt::AlignTop);
    layout->addLayout(top);
    layout->addSpacing(4);
    layout->addWidget(ui::text(label, 13, QFont::Normal, ui::Tone::Grey));
    auto *shown = ui::text(wholeFrancText(amount), 20, QFont::Bold, ui::toneFor(colour));
    // The amount label is named after the card, so "incomeCard" holds "incomeCardAmount". The
    // dashboard finds its labels again by these names; renaming one side alone leaves it with a
    // null label.
    shown->setObjectName(objectName + u"Amount"_s);
    layout->addWidget(shown);
    return frame;
}

/** A tile that answers a tap as a whole: a card whose border takes the accent under the pointer. */
class MenuCard : public QWidget
{
public:
    // The callback has to be callable: a tap runs it without a test, and calling an empty
    // std::function throws.
    MenuCard(const QString &label, const QString &icon, const QColor &colour, std::function<void()> onTap)
        : _onTap(std::move(onTap))
    {
        setObjectName(u"menu:"_s + label);
        setCursor(Qt::PointingHandCursor);
        setMinimumHeight(92);
        auto *outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        QVBoxLayout *layout = nullptr;
        QFrame *card = ui::card(u"menuCard"_s, {8, 14, 8, 12}, 8, &layout, ui::CardLook::Compact);
        ui::setCardHover(card, ui::CardHover::Accent);
        outer->addWidget(card);
        layout->addWidget(new ui::IconLabel(icon, colour, 28), 0, Qt::AlignHCenter);
        auto *caption = ui::text(label, 13, QFont::DemiBold, ui::Tone::Ink);
        caption->setAlignment(Qt::AlignCenter);
        layout->addWidget(caption);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The tap counts on release and inside the card, so a press dragged off the card and let
        // go does nothing.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            _onTap();
    }

private:
    std::function<void()> _onTap;
};

/** A section's title (the kit's), with an action at its end when there is one. */
QWidget *titleRow(const QString &title, QWidget *action = nullptr)
{
    // Without an action the bare title is returned, with no wrapping row. With one, the title
    // takes the stretch and pushes the action to the end.
    if (!action)
        return ui::sectionTitle(title);
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ui::sectionTitle(title, row), 1);
    layout->addWidget(action, 0, Qt::AlignBottom);
    return row;
}

} // namespace

// The clock is moved into _clock, so the dates reader takes its zone from the member and not from
// the emptied parameter; _clock therefore has to be declared before _dates. The zone is captured
// by value, which keeps the reading function free of the page. The second function brings control
// back to build() when the dates are ready.
HomeDashPage::HomeDashPage(std::function<void(int)> onTabSelected, DashClock clock, QWidget *parent)
    : QWidget(parent)
    , onTabSelected(std::move(onTabSelected))
    , _clock(std::move(clock))
    , _dates(
          this,
          [zone = _clock.zone](const QList<Transaction> &transactions) { return dash::DashDates(transactions, zone); },
          [this] { build(); })
{
    setObjectName(u"homeDashPage"_s);
    ui::fillBackground(this, ui::color::background);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *appBar = new QWidget;
    ui::fillBackground(appBar, ui::color::white);
    auto *bar = new QHBoxLayout(appBar);
    bar->setContentsMargins(20, 10, 16, 10);
    auto *title = ui::text(u"Tableau de bord"_s, 20, QFont::Bold, ui::Tone::Ink);
    title->setObjectName(u"pageTitle"_s);
    bar->addWidget(title, 1);
    auto *refresh = new RoundIconButton(u"refresh"_s, [] { transactionProvider().getAllTransactions(); });
    refresh->setObjectName(u"refreshButton"_s);
    refresh->setToolTip(u"Actualiser"_s);
    bar->addWidget(refresh);
    layout->addWidget(appBar);

    auto *body = new QWidget;
    _pages = new QStackedLayout(body);
    layout->addWidget(body, 1);

    // The watch comes last because build() puts pages into _pages, which has to exist by its first
    // call.
    state::watchNow(transactionProvider(), this, [this] { build(); });
}

// Chooses the page for the provider's present state. It may run at any time and repeatedly: on a
// state change, when dates are ready, and at the last step of the making.
void HomeDashPage::build()
{
    const TransactionNotifier::State &value = transactionProvider().state();
    // The making starts whatever the state is, so it goes on behind the spinner during a load.
    // _partPending keeps repeated calls from queuing the same step twice.
    if (!_dashboard && !_partPending) {
        _partPending = true;
        ui::onLaterTurn(this, [this] { _makeDashboardPart(); });
    }
    if (value.isLoading()) {
        // The dates belong to one list, so they are dropped as soon as the state no longer holds
        // it.
        _dates.clear();
        QWidget *page = ui::centred(new ui::Spinner(ui::color::brandGreen, 32));
        page->setObjectName(u"loadingState"_s);
        _show(page);
    } else if (value.hasError()) {
        _dates.clear();
        _show(_buildErrorState(value.errorText()));
    } else {
        // The dates are asked for before _dashboard is tested, so reading them need not wait for
        // the widgets. On the early return the page shown so far simply stays.
        const dash::DashDates *dates = _dates.forList(value.value());
        if (!dates || !_dashboard)
            return; // read on a worker, or the dashboard not made yet; build() comes back once they are
        // Filled before it is shown, so old figures don't appear for a moment after a reload.
        _fillDashboard(value.value(), *dates);
        _show(_dashboard);
    }
}

// Makes the page current and disposes of the one before. It takes over spinner and error pages;
// the dashboard is already in the stack and outlives every switch.
void HomeDashPage::_show(QWidget *page)
{
    if (page != _dashboard)
        _pages->addWidget(page);
    // The dashboard, kept while another page shows, is named only while it is the one shown and filled.
    if (_content)
        _content->setObjectName(page == _dashboard ? u"dashboardContent"_s : QString());
    _pages->setCurrentWidget(page);
    // Needed besides setCurrentWidget(), which does nothing for a page that is already current:
    // the dashboard can be current yet hidden if it was the first one added.
    page->show();
    // Deletion is deferred because the replaced page may hold the very button whose click began
    // the reload, with its handler still running.
    if (_current && _current != page && _current != _dashboard)
        _current->deleteLater();
    _current = page;
}

// Makes the dashboard in three turns, so that the event loop runs in between: first the scroll
// area and the top, then the menu, then the handover to build(). What exists already tells which
// step is due, and each of the first two queues the next one.
void HomeDashPage::_makeDashboardPart()
{
    _partPending = false;
    if (!_content) {
        // The page that holds it all and its scroll area come first, while they are empty, so that every part is
        // made in place: a part made apart and moved in has each widget it holds styled anew, and the polished
        // dashboard moved twice took longer than its making. The page stays out of sight until it is filled.
        _scroll = new QScrollArea;
        _scroll->setFrameShape(QFrame::NoFrame);
        _scroll->setWidgetResizable(true);
        _refresher = new ui::PullToRefresh(_scroll, _pages->parentWidget());
        _refresher->setObjectName(u"dashboard"_s);
        _refresher->setIndicatorColor(ui::color::brandGreen);
        _refresher->setOnRefresh([] { return transactionProvider().getAllTransactions(); });
        _pages->addWidget(_refresher);
        _content = new QWidget;
        ui::fillBackground(_content, ui::color::background);
        _scroll->setWidget(_content); // styled here, in place
        // The first page of an empty stack is made its current one: it stays hidden until it is filled.
        if (!_current)
            _refresher->hide();

        // The top, what the first screen of the dashboard shows: the figures are written when a list comes.
        _column = new QVBoxLayout(_content);
        _column->setContentsMargins(16, 16, 16, 24);
        _column->setSpacing(10);

        _greeting = ui::text(QString(), 14, QFont::Normal, ui::Tone::Grey);
        _greeting->setObjectName(u"greeting"_s);
        _column->addWidget(_greeting);
        _column->addWidget(ui::text(u"Activité du mois"_s, 22, QFont::Bold, ui::Tone::Ink));

        auto *summary = new QHBoxLayout;
        summary->setSpacing(12);
        QWidget *income = financialCard(u"incomeCard"_s, u"Encaissements"_s, 0, u"arrow_downward"_s, ui::color::green);
        QWidget *expenses = financialCard(u"expensesCard"_s, u"Dépenses"_s, 0, u"arrow_upward"_s, ui::color::red);
        // These labels are kept for _fillDashboard(), which writes the real amounts over the zeros
        // without testing for null.
        _income = income->findChild<QLabel *>(u"incomeCardAmount"_s);
        _expenses = expenses->findChild<QLabel *>(u"expensesCardAmount"_s);
        summary->addWidget(income, 1);
        summary->addWidget(expenses, 1);
        _column->addLayout(summary);

        auto *newShipment = new ui::Button(u"Nouveau chargement"_s);
        newShipment->setObjectName(u"newShipmentButton"_s);
        newShipment->setIconName(u"add"_s);
        newShipment->setColor(ui::color::brandGreen);
        newShipment->setFixedHeight(50);
        connect(newShipment, &QPushButton::clicked, this, [this] {
            if (auto *stack = ui::NavigationStack::of(this))
                stack->pushPage(routes::addShipmentPage());
        });
        _column->addWidget(newShipment);

        auto *seeAll = new ui::Button(u"Voir tout"_s, ui::Button::Kind::Text);
        seeAll->setObjectName(u"seeAllButton"_s);
        seeAll->setColor(ui::color::brandGreen);
        connect(seeAll, &QPushButton::clicked, this, [this] { _openTransactions(); });
        _column->addWidget(titleRow(u"Dernières transactions"_s, seeAll));
        // The card starts in its empty form, and _latestEmpty has to say so: the first list with
        // transactions then replaces the card, as there are no rows to update yet.
        _latest = _buildTransactions({});
        _latestEmpty = true;
        _column->addWidget(_latest);

        _partPending = true;
        ui::onLaterTurn(this, [this] { _makeDashboardPart(); });
        return;
    }

    if (!_menuMade) {
        // The quick access, below the first screen, and the style of every part made so far.
        _column->addWidget(titleRow(u"Accès rapide"_s));
        _column->addWidget(_buildMenuGrid());
        _column->addStretch();
        _menuMade = true;
        // Polishing reaches the children too, so its cost falls on this turn and not on the first
        // showing.
        _content->ensurePolished();
        _partPending = true;
        ui::onLaterTurn(this, [this] { _makeDashboardPart(); });
        return;
    }

    // Made whole: the page can be shown.
    _dashboard = _refresher;
    const TransactionNotifier::State &value = transactionProvider().state();
    if (!value.isLoading() && !value.hasError())
        build();
}

// Writes the list into the kept widgets. The dates have to come from this same list, because
// latest() gives positions in it.
void HomeDashPage::_fillDashboard(const QList<Transaction> &transactions, const dash::DashDates &dates)
{
    // The time is read once, so greeting and both totals agree even when midnight or a month's end
    // passes meanwhile.
    const QDateTime now = _clock.localNow();
    _greeting->setText(dash::greeting(now.time()));
    _income->setText(wholeFrancText(dates.income(now.date())));
    _expenses->setText(wholeFrancText(dates.expenses(now.date())));

    QList<Transaction> latest;
    for (const int index : dates.latest())
        latest.append(transactions[index]);
    // Three cases: rows before and now update the model in place; a change between empty and
    // filled swaps the whole card; empty before and now leaves it alone.
    if (!latest.isEmpty() && !_latestEmpty) {
        // The same card and list, told of the new rows.
        auto *list = _latest->findChild<QListView *>(u"latestTransactionsList"_s);
        // The casts rely on _buildTransactions() having given the list exactly this model and
        // delegate.
        static_cast<LatestTransactionsModel *>(list->model())->setTransactions(latest, _clock.zone);
        // The list doesn't scroll by itself, so its height has to follow the row count: 5 rows of
        // 78 make 390.
        list->setFixedHeight(static_cast<ui::ItemDelegate *>(list->itemDelegate())->rowHeight() * int(latest.size()));
    } else if (latest.isEmpty() != _latestEmpty) {
        QWidget *fresh = _buildTransactions(latest);
        // replaceWidget() hands back the old layout item, which the caller owns. Deleting the item
        // doesn't delete the widget, so the old card is deleted separately.
        delete _column->replaceWidget(_latest, fresh);
        delete _latest;
        _latest = fresh;
        _latestEmpty = latest.isEmpty();
    }
    // As a dashboard made anew, it shows its top.
    _scroll->verticalScrollBar()->setValue(0);
}

// Makes the card in one of two forms, a notice for an empty list or a list view. _fillDashboard()
// later finds the view by its object name.
QWidget *HomeDashPage::_buildTransactions(const QList<Transaction> &latest)
{
    auto *frame = ui::card(u"latestTransactions"_s);
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 4, 0, 4);
    if (latest.isEmpty()) {
        layout->setContentsMargins(16, 24, 16, 24);
        layout->addWidget(new ui::IconLabel(u"receipt_long"_s, ui::color::grey, 36), 0, Qt::AlignHCenter);
        auto *none = ui::text(u"Aucune transaction récente"_s, 14, QFont::Normal, ui::Tone::Grey);
        none->setObjectName(u"noTransactions"_s);
        none->setAlignment(Qt::AlignCenter);
        layout->addWidget(none);
        return frame;
    }
    // A view owns neither its model nor its delegate, so they get parents here, the card and the
    // list. Deleting the card then frees everything, and the click handler's model lives as long
    // as the list that calls it.
    auto *model = new LatestTransactionsModel(frame);
    model->setTransactions(latest, _clock.zone);
    auto *list = new ui::ListView;
    list->setObjectName(u"latestTransactionsList"_s);
    list->setModel(model);
    auto *delegate = new TransactionTileDelegate(list);
    list->setItemDelegate(delegate);
    // The list is as tall as all its rows, and scrolling is left to the dashboard's own scroll
    // area.
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setFixedHeight(delegate->rowHeight() * int(latest.size()));
    ui::setTransparentList(list);
    connect(list, &QListView::clicked, this, [this, model](const QModelIndex &index) {
        if (index.isValid())
            _openTransaction(model->transactionAt(index.row()));
    });
    layout->addWidget(list);
    return frame;
}

QWidget *HomeDashPage::_buildMenuGrid()
{
    struct Entry
    {
        QString label;
        QString icon;
    };
    // Each label is also the key openMenu() compares with, so a text changed here has to change
    // there too, or the tap opens nothing.
    const QList<Entry> entries {
        {u"Articles"_s, u"inventory_2"_s},
        {u"Clients"_s, u"groups"_s},
        {u"Véhicules"_s, u"local_shipping"_s},
        {u"Chauffeurs"_s, u"groups"_s},
        {u"Personnel"_s, u"groups"_s},
        {u"Compte"_s, u"account_circle"_s},
        {u"Se déconnecter"_s, u"logout"_s},
    };
    auto *grid = new QWidget;
    auto *layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    for (int i = 0; i < int(entries.size()); ++i) {
        const Entry &entry = entries.at(i);
        const bool signOutEntry = entry.label == u"Se déconnecter"_s;
        std::function<void()> onTap;
        if (signOutEntry)
            onTap = [this] {
                _logout();
            };
        else
            onTap = [this, label = entry.label] {
                openMenu(label);
            };
        // Filled row by row, three to a row: entry 4 lands in row 1, column 1, and the seventh,
        // index 6, starts row 2 alone. The equal stretches below keep it to a third of the width.
        layout->addWidget(
            new MenuCard(entry.label, entry.icon, signOutEntry ? ui::color::red : ui::color::brandGreen, onTap), i / 3,
            i % 3);
    }
    for (int c = 0; c < 3; ++c)
        layout->setColumnStretch(c, 1);
    return grid;
}

// Opens the page behind a menu label. Signing out comes before the test of the stack because it
// needs none here; an unknown label or a page outside a stack does nothing.
void HomeDashPage::openMenu(const QString &label)
{
    ui::NavigationStack *stack = ui::NavigationStack::of(this);
    if (label == u"Se déconnecter"_s) {
        _logout();
        return;
    }
    if (!stack)
        return;
    if (label == u"Clients"_s)
        stack->pushPage(routes::customersPage(u"Clients"_s, false, Shipment()));
    else if (label == u"Compte"_s)
        stack->pushPage(routes::accountPage());
    else if (label == u"Articles"_s)
        stack->pushPage(routes::articlesPage());
    else if (label == u"Véhicules"_s)
        stack->pushPage(routes::vehiculesPage());
    else if (label == u"Chauffeurs"_s)
        stack->pushPage(routes::driversPage());
    else if (label == u"Personnel"_s)
        stack->pushPage(routes::employeesPage(u"Personnel"_s));
}

void HomeDashPage::_openTransaction(const Transaction &transaction)
{
    routes::openTransactionDetail(this, transaction);
}

void HomeDashPage::_openTransactions()
{
    // The page doesn't switch tabs itself but asks through the callback given at construction;
    // without one the button has no effect.
    if (onTabSelected)
        onTabSelected(4);
}

// Offers two ways on: a reload, whose state changes bring build() back to replace this page, or a
// new sign-in. It is made afresh for each error and owned by the stack once shown.
QWidget *HomeDashPage::_buildErrorState(const QString &error)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setSpacing(10);
    column->addWidget(new ui::IconLabel(u"cloud_off"_s, ui::color::grey, 56), 0, Qt::AlignCenter);
    auto *heading = ui::text(u"Impossible de charger les transactions"_s, 16, QFont::Bold, ui::Tone::Ink);
    heading->setAlignment(Qt::AlignCenter);
    column->addWidget(heading);
    auto *detail = ui::text(error, 13, QFont::Normal, ui::Tone::Grey);
    detail->setObjectName(u"errorText"_s);
    detail->setAlignment(Qt::AlignCenter);
    detail->setWordWrap(true);
    column->addWidget(detail);
    auto *retry = new ui::Button(u"Réessayer"_s);
    retry->setObjectName(u"retryButton"_s);
    retry->setColor(ui::color::brandGreen);
    connect(retry, &QPushButton::clicked, this, [] { transactionProvider().getAllTransactions(); });
    column->addWidget(retry, 0, Qt::AlignCenter);
    auto *orText = ui::text(u"Ou"_s, 13, QFont::Normal, ui::Tone::Grey);
    orText->setAlignment(Qt::AlignCenter);
    column->addWidget(orText);
    auto *again = new ui::Button(u"Reconnectez-vous"_s);
    again->setObjectName(u"signInAgainButton"_s);
    again->setColor(ui::color::red);
    connect(again, &QPushButton::clicked, this, [this] { ::signInAgain(this, &routes::loginPage); });
    column->addWidget(again, 0, Qt::AlignCenter);
    QWidget *page = ui::centred(box);
    page->setObjectName(u"errorState"_s);
    return page;
}

// Asks first, then signs out. The callers drop the returned task, so an exception would reach
// nobody; it is caught and logged here.
QCoro::Task<> HomeDashPage::_logout()
{
    try {
        // The page can be destroyed while the dialog is open, and the coroutine would resume with
        // a dangling this. The guarded pointer turns null in that case and is tested before this
        // is used again.
        QPointer self(this);
        const bool confirmed = co_await ui::confirm(this, u"Se déconnecter ?"_s,
            u"Voulez-vous vraiment vous déconnecter de votre compte ?"_s, u"Se déconnecter"_s, u"Annuler"_s, true);
        if (!self || !confirmed)
            co_return;
        co_await signOutFromScreen(this, &routes::loginPage);
    } catch (...) {
        qWarning("the sign-out stopped on a fault");
    }
}
