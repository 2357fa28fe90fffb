/*
 * Shows the shop's journal for a period and a direction. The choices are held in _period and
 * _directionFilter, and rebuild() is where they become totals, labels, chip states and model rows.
 * It runs when the transaction provider changes, when the dates of a list have been read, and
 * after a chip or the date sheet changes a filter. Changing a filter fetches nothing: the list
 * already held by the provider is summarized again. The refresh button goes the other way, asking
 * the provider to load, and its new state leads back to rebuild().
 */
#include "app/views/store/product_transactions_page.h"

#include "app/providers/store/product_transaction_provider.h"
#include "app/views/kit/finance_figures.h"
#include "app/views/kit/finance_widgets.h"
#include "app/views/kit/value_texts.h"
#include "app/views/kit/widgets/back_button_widget.h"
#include "app/views/kit/widgets/round_icon_button.h"
#include "app/views/routes.h"
#include "app/views/store/choice_chip.h"
#include "app/views/store/product_transactions_model.h"
#include "platform/ui/async_value_view.h"
#include "platform/ui/kit.h"
#include "platform/ui/navigation_stack.h"
#include "platform/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

/** One direction chip: its key (none: every direction), its text and its colour when selected. */
struct DirectionLook
{
    std::optional<QString> key;
    QString text;
    QColor colour;
};

// The order matters: _buildDirectionChips() appends the chips in it and rebuild() pairs chips and
// looks by index.
const std::array<DirectionLook, 3> &directionLooks()
{
    static const std::array<DirectionLook, 3> looks {{{std::nullopt, u"Toutes"_s, ui::color::brandGreen},
        {u"credit"_s, u"Encaissements"_s, ui::color::green}, {u"debit"_s, u"Dépenses"_s, ui::color::red}}};
    return looks;
}

} // namespace

// Members are initialised in the order the class declares them, so _clock has to stay declared
// before _period and _dates, which read it. The date reader captures its own copy of the zone and
// nothing of the page, because it may run on a worker thread.
ProductTransactionsPage::ProductTransactionsPage(DashClock clock, QWidget *parent)
    : QWidget(parent)
    , _clock(std::move(clock))
    , _period(journal::initialPeriod(_clock.localNow()))
    , _dates(
          this,
          [zone = _clock.zone](const QList<Transaction> &transactions) {
              return std::make_shared<const journal::JournalDates>(transactions, zone);
          },
          [this] { rebuild(); })
{
    setObjectName(u"productTransactionsPage"_s);
    ui::fillBackground(this, ui::color::background);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(_buildAppBar());

    _emptyState = _buildEmptyState();
    _model = new ProductTransactionsModel(this);
    // The builders called in this list also set up what rebuild() writes to later: the chips in
    // _chips, and the period, amount and count labels. _emptyState is made beforehand because the
    // page keeps its pointer to show or hide it.
    const finance::MoneyBody body = finance::moneyBody(u"journal"_s,
        {_buildDateFilterCard(), _buildDirectionChips(), _buildSummary(), _buildHeader(), _emptyState}, _model,
        new ProductTransactionTileDelegate, [] { return productTransactionProvider().getAllTransactions(); });
    _body = body.view;
    _scroll = body.scroll;
    _list = body.list;
    layout->addWidget(_body, 1);
    connect(_list, &QListView::clicked, this, &ProductTransactionsPage::_openTransaction);

    // Watched last, since rebuild() uses the body, the labels, the model and the scroll area
    // without checking them for null.
    state::watchNow(productTransactionProvider(), this, [this] { rebuild(); });
}

QString ProductTransactionsPage::dateFilterLabel() const
{
    return filterLabel(_period, _clock.localNow());
}

QWidget *ProductTransactionsPage::_buildAppBar()
{
    auto *bar = new QWidget(this);
    ui::fillBackground(bar, ui::color::white);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 8, 12, 8);
    row->setSpacing(8);
    row->addWidget(new BackButtonWidget(bar));
    auto *title = ui::text(u"Transactions"_s, ui::textStyle::pageTitle);
    title->setObjectName(u"pageTitle"_s);
    row->addWidget(title, 1);
    // The reload is started, not waited for: the holder shows it.
    auto *refresh = new RoundIconButton(
        u"refresh"_s, [] { productTransactionProvider().getAllTransactions(); }, bar);
    refresh->setObjectName(u"refreshButton"_s);
    refresh->setToolTip(u"Rafraîchir la page"_s);
    row->addWidget(refresh);
    auto *filter = new RoundIconButton(
        u"filter_list"_s, [this] { openDateFilterSheet(); }, bar);
    filter->setObjectName(u"filterButton"_s);
    filter->setToolTip(u"Filtrer par date"_s);
    row->addWidget(filter);
    return bar;
}

QWidget *ProductTransactionsPage::_buildDateFilterCard()
{
    return finance::periodCard(_periodLabel, [this] { openDateFilterSheet(); });
}

QWidget *ProductTransactionsPage::_buildDirectionChips()
{
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    for (const DirectionLook &look : directionLooks()) {
        // The key is copied into the callback; "Toutes" carries none, so pressing it clears
        // _directionFilter.
        auto *chip = new ChoiceChip(
            look.text, look.colour, u"directionChip:"_s + look.text, [this, key = look.key] { _setDirection(key); },
            box);
        row->addWidget(chip);
        _chips.append(chip);
    }
    row->addStretch(1);
    return box;
}

QWidget *ProductTransactionsPage::_buildSummary()
{
    return finance::summaryRow(_incomeAmount, _expenseAmount);
}

QWidget *ProductTransactionsPage::_buildHeader()
{
    return finance::listHeader(_countLabel);
}

QWidget *ProductTransactionsPage::_buildEmptyState()
{
    return finance::emptyState(u"journalEmptyState"_s, u"receipt_long"_s, u"Aucune transaction pour ces filtres."_s);
}

// Has three outcomes. Without data, the dates and rows are dropped and the body shows the
// provider's state. With data whose dates are not read yet, it returns early and leaves the screen
// as it was. With both, it fills in everything.
void ProductTransactionsPage::rebuild()
{
    const ProductTransactionNotifier::State &value = productTransactionProvider().state();
    if (!value.hasData()) {
        // Nothing of the replaced list is kept: its last copy is then let go off this thread.
        _dates.clear();
        _model->setRows({}, nullptr, {});
    }
    // The pointer is null while the dates are still being read, which differs from an empty list:
    // that one has dates with no entries and goes on to show the empty state.
    const std::shared_ptr<const journal::JournalDates> *dates
        = value.hasData() ? _dates.forList(value.value()) : nullptr;
    if (value.hasData() && !dates)
        return; // read on a worker; rebuild() comes back once they are
    // The period card, the chips, the totals and the empty text stand in the data widget: an empty list is data
    // too.
    _body->showValue(value, [](const QList<Transaction> &) { return false; });
    if (!value.hasData())
        return;
    const QList<Transaction> &transactions = value.value();
    // One "now" serves both the period test and its label, so that a run across midnight cannot
    // filter by one day and name another.
    const QDateTime now = _clock.localNow();
    journal::JournalSummary summary = journal::summarize(**dates, PeriodTest(_period, now), _directionFilter);
    _periodLabel->setText(filterLabel(_period, now));
    // Two absent keys compare equal, so "Toutes" is the selected chip when there is no direction
    // filter.
    for (std::size_t i = 0; i < directionLooks().size(); ++i)
        _chips.at(qsizetype(i))->setSelected(directionLooks().at(i).key == _directionFilter);
    finance::setAmount(_incomeAmount, wholeFrancText(summary.income));
    finance::setAmount(_expenseAmount, wholeFrancText(summary.expense));
    _countLabel->setText(finance::transactionCountText(qsizetype(summary.rows.size())));
    _emptyState->setVisible(summary.rows.empty());
    // This comes after the count and the empty state, because the move takes the rows out of the
    // summary.
    _model->setRows(transactions, *dates, std::move(summary.rows));
    // The number of rows may have changed, so the scroll area is laid out again once the model
    // holds the new ones.
    _scroll->relayout();
}

void ProductTransactionsPage::_setDirection(const std::optional<QString> &key)
{
    _directionFilter = key;
    rebuild();
}

void ProductTransactionsPage::_openTransaction(const QModelIndex &index)
{
    // The clicked row is a position among the filtered rows, so the transaction is looked up
    // through the model and not in the provider's list.
    if (index.isValid())
        routes::openTransactionDetail(this, _model->transactionAt(index.row()));
}

QCoro::Task<> ProductTransactionsPage::openDateFilterSheet()
{
    try {
        // The page can be destroyed while the sheet is open. The pointer then turns null, and it
        // has to be tested after the await before any member is touched.
        QPointer self(this);
        const FinanceFilter current = _period.filter;
        // Computed from a month period of its own, so the "Mois en cours" choice names the present
        // month even while another kind of period is active.
        const QString month = filterLabel(FinancePeriod {FinanceFilter::month, {}, {}, {}}, _clock.localNow());
        // Named, not a temporary of the awaited call: the sheet is made from it.
        const finance::PeriodSheetMaker makeSheet = [current, month](auto actions) {
            const std::array<PeriodChoice, 4> choices {{
                {u"calendar_month"_s, u"Mois en cours"_s, month},
                {u"today"_s, u"Aujourd'hui"_s, u"Transactions du jour"_s},
                {u"event"_s, u"Un jour précis"_s, u"Choisir une date"_s},
                {u"date_range"_s, u"Une période"_s, u"Choisir une plage de dates"_s},
            }};
            return periodSheet(
                u"dateFilterSheet"_s, u"Filtrer les transactions"_s, QString(), current, choices, std::move(actions));
        };
        const std::optional<FinancePeriod> chosen
            = co_await finance::choosePeriod(this, _period, makeSheet, QDate(2100, 1, 1));
        // Without a chosen period the current one stays, and nothing is rebuilt.
        if (!self || !chosen)
            co_return;
        _period = *chosen;
        rebuild();
    } catch (...) {
        // The buttons that open the sheet drop the returned task, so a fault has to be reported
        // here or nobody would see it.
        qWarning("the journal's date sheet stopped on a fault");
    }
}
