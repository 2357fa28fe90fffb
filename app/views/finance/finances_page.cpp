/*
 * Runs the finance page: app bar, period card, totals and transaction list. A change in the
 * transaction provider and a newly chosen _period both end in rebuild(), which takes the dates
 * from _dates, sums up the period and fills labels and model. Two coroutines run the bottom
 * sheets, one to pick a period, the other to go back and forth between the expense kinds and their
 * form. Since the page can be destroyed while they wait, they hold it by QPointer and test that
 * before using it again.
 */
#include "app/views/finance/finances_page.h"

#include "app/providers/transaction_provider.h"
#include "app/views/kit/finance_transactions_model.h"
#include "app/views/kit/finance_widgets.h"
#include "app/views/kit/kit.h"
#include "app/views/kit/value_texts.h"
#include "app/views/kit/widgets/round_icon_button.h"
#include "app/views/routes.h"
#include "platform/ui/bottom_sheet.h"
#include "platform/ui/button.h"
#include "platform/ui/icon.h"
#include "platform/ui/icon_label.h"
#include "platform/ui/list_view.h"
#include "platform/ui/navigation_stack.h"
#include "platform/ui/pull_to_refresh.h"
#include "platform/ui/spinner.h"
#include "platform/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

#include <chrono>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

/** One card of the new-expense sheet (`_buildSheetOption`): a red upward-arrow disc, the label on at most two
    lines, a forward chevron; the whole card answers a press. */
class SheetOption : public QWidget
{
public:
    SheetOption(const QString &label, std::function<void()> onTap) : _onTap(std::move(onTap))
    {
        setObjectName(u"expenseOption:"_s + label);
        setCursor(Qt::PointingHandCursor);
        auto *outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        QFrame *card = ui::card(u"expenseOptionCard"_s, ui::CardLook::Compact);
        ui::setCardHover(card, ui::CardHover::Accent);
        outer->addWidget(card);
        auto *row = new QHBoxLayout(card);
        row->setContentsMargins(14, 14, 14, 14);
        row->setSpacing(14);
        row->addWidget(new ui::IconDisc(u"arrow_upward"_s, ui::color::red, 42));
        auto *caption = ui::text(label, 15, QFont::DemiBold, ui::Tone::Ink);
        caption->setWordWrap(true);
        // Word wrap alone would let a long label grow the card; with a line spacing of 20 the cap
        // is 42 px.
        caption->setMaximumHeight(QFontMetrics(caption->font()).lineSpacing() * 2 + 2);
        row->addWidget(caption, 1);
        row->addWidget(new ui::IconLabel(u"arrow_forward_ios"_s, ui::color::grey, 18));
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Nothing may follow the call: it closes the sheet this card stands in.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap)
            _onTap();
    }

private:
    std::function<void()> _onTap;
};

} // namespace

// _period and _dates are made from _clock, so _clock has to be declared before them in the class;
// members are set up in that order, whatever the list here says. The zone is copied into the first
// lambda, which therefore reads nothing of the page while it runs on a worker.
FinancesPage::FinancesPage(DashClock clock, QWidget *parent)
    : QWidget(parent)
    , _clock(std::move(clock))
    , _period(FinancePeriod::initial(_clock.localNow()))
    , _dates(
          this,
          [zone = _clock.zone](
              const QList<Transaction> &transactions) { return finance::FinanceDates(transactions, zone); },
          [this] { rebuild(); })
{
    setObjectName(u"financesPage"_s);
    ui::fillBackground(this, ui::color::background);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *appBar = new QWidget;
    ui::fillBackground(appBar, ui::color::white);
    auto *bar = new QHBoxLayout(appBar);
    bar->setContentsMargins(20, 10, 16, 10);
    bar->setSpacing(8);
    auto *title = ui::text(u"Finances"_s, 20, QFont::Bold, ui::Tone::Ink);
    title->setObjectName(u"pageTitle"_s);
    bar->addWidget(title, 1);
    auto *refresh = new RoundIconButton(u"refresh"_s, [] { transactionProvider().getAllTransactions(); });
    refresh->setObjectName(u"refreshButton"_s);
    refresh->setToolTip(u"Actualiser"_s);
    auto *tune = new RoundIconButton(u"tune"_s, [this] { openFilterBottomSheet(); });
    tune->setObjectName(u"filterButton"_s);
    tune->setToolTip(u"Période"_s);
    auto *add = new RoundIconButton(u"add"_s, [this] { openBottomSheet(); });
    add->setObjectName(u"addExpenseButton"_s);
    add->setToolTip(u"Nouvelle dépense"_s);
    bar->addWidget(refresh);
    bar->addWidget(tune);
    bar->addWidget(add);
    layout->addWidget(appBar);

    _emptyState = _buildEmptyState();
    _model = new FinanceTransactionsModel(this);
    const finance::MoneyBody body = finance::moneyBody(u"finance"_s,
        {_buildCurrentFilter(), _buildFinancialSummary(), _buildTransactionsHeader(), _emptyState}, _model,
        new FinanceTransactionTileDelegate, [] { return transactionProvider().getAllTransactions(); });
    _body = body.view;
    _scroll = body.scroll;
    _list = body.list;
    layout->addWidget(_body, 1);
    connect(_list, &QListView::clicked, this, &FinancesPage::_openTransaction);

    // Comes last, as rebuild() uses the body, the scroll area, the model and the labels set above.
    state::watchNow(transactionProvider(), this, [this] { rebuild(); });
}

QString FinancesPage::filterLabel() const
{
    // Without the leading :: the name would find this member, which takes no arguments.
    return ::filterLabel(_period, _clock.localNow());
}

// May run more than once for one list, as _dates calls it again when the dates are ready; each run
// starts afresh from the provider's state and _period.
void FinancesPage::rebuild()
{
    const TransactionNotifier::State &value = transactionProvider().state();
    if (!value.hasData()) {
        // Nothing of the replaced list is kept: its last copy is then let go off this thread.
        _dates.clear();
        _model->setRows({}, {}, _clock.zone);
    }
    // A null here while there is data means the dates are still being read, and the page stays as
    // it was until then.
    const finance::FinanceDates *dates = value.hasData() ? _dates.forList(value.value()) : nullptr;
    if (value.hasData() && !dates)
        return; // read on a worker; rebuild() comes back once they are
    // The period card, the totals and the empty text stand in the data widget: an empty list is data too.
    _body->showValue(value, [](const QList<Transaction> &) { return false; });
    if (!value.hasData())
        return;
    const QList<Transaction> &transactions = value.value();
    // One reading of the clock serves the test and the label, so they cannot fall on different
    // sides of midnight.
    const QDateTime now = _clock.localNow();
    finance::FinanceSummary summary = finance::summarize(*dates, PeriodTest(_period, now));
    _periodLabel->setText(::filterLabel(_period, now));
    finance::setAmount(_incomeAmount, wholeFrancText(summary.income));
    finance::setAmount(_expenseAmount, wholeFrancText(summary.expense));
    // The count and the empty test come before setRows(), because the rows are moved out of
    // summary there.
    _countLabel->setText(finance::transactionCountText(qsizetype(summary.rows.size())));
    _emptyState->setVisible(summary.rows.empty());
    _model->setRows(transactions, std::move(summary.rows), _clock.zone);
    _scroll->relayout();
}

QWidget *FinancesPage::_buildCurrentFilter()
{
    return finance::periodCard(_periodLabel, [this] { openFilterBottomSheet(); });
}

QWidget *FinancesPage::_buildFinancialSummary()
{
    return finance::summaryRow(_incomeAmount, _expenseAmount);
}

QWidget *FinancesPage::_buildTransactionsHeader()
{
    return finance::listHeader(_countLabel);
}

QWidget *FinancesPage::_buildEmptyState()
{
    return finance::emptyState(u"financeEmptyState"_s, u"payments"_s, u"Aucune transaction pour cette période."_s);
}

void FinancesPage::_openTransaction(const QModelIndex &index)
{
    if (index.isValid())
        routes::openTransactionDetail(this, _model->transactionAt(index.row()));
}

QCoro::Task<> FinancesPage::openFilterBottomSheet()
{
    try {
        // The page may be gone when the sheet is answered; self turns null then, while this would
        // dangle.
        QPointer self(this);
        const FinanceFilter current = _period.filter;
        // Named, not a temporary of the awaited call: the sheet is made from it.
        const finance::PeriodSheetMaker makeSheet = [current](auto actions) {
            return filterBottomSheet(current, std::move(actions));
        };
        const std::optional<FinancePeriod> chosen
            = co_await finance::choosePeriod(this, _period, makeSheet, _clock.localNow().date());
        // No choice leaves the period and the figures as they are.
        if (!self || !chosen)
            co_return;
        _period = *chosen;
        rebuild();
    } catch (...) {
        // The buttons drop the task they start, so a fault not caught here would go unreported.
        qWarning("the period sheet stopped on a fault");
    }
}

void FinancesPage::openBottomSheet()
{
    _openExpenseForms();
}

// Each round opens a sheet of expense kinds, waits for the answer and for the sheet to go, opens
// the matching form and waits for that to be left. It ends when no kind is chosen, or when the
// page is gone, hidden or in another stack.
QCoro::Task<> FinancesPage::_openExpenseForms()
{
    try {
        QPointer self(this);
        const QStringList kinds = routes::expenseKinds();
        // The sheet shows again each time the form it opened is left, until the user leaves the sheet itself.
        while (self) {
            auto *sheet = new QWidget;
            sheet->setObjectName(u"newExpenseSheet"_s);
            auto *column = new QVBoxLayout(sheet);
            column->setContentsMargins(20, 4, 20, 24);
            column->setSpacing(12);
            // The card's action holds the sheet weakly: a null pointer means there is nothing left
            // to close.
            QPointer<QWidget> inside(sheet);
            for (int kind = 0; kind < int(kinds.size()); ++kind)
                column->addWidget(new SheetOption(kinds.at(kind), [inside, kind] {
                    if (inside)
                        ui::closeSheet(inside.data(), kind);
                }));
            const QPointer<ui::BottomSheet> shown = ui::BottomSheet::open(this, sheet);
            const ui::Outcome<QVariant> outcome = shown->outcome();
            // The answer is the position in kinds, so 2 stands for kinds[2]; without an int in the
            // outcome, chosen stays empty and the loop ends below.
            const std::optional<int> chosen = ui::variantAs<int>(co_await outcome);
            if (shown)
                co_await finance::goneOf(shown.data());
            // Looked up after the waits, because the page may have been taken out of its stack or
            // destroyed meanwhile.
            ui::NavigationStack *stack = self ? ui::NavigationStack::of(this) : nullptr;
            if (!chosen || !stack)
                co_return;
            // The form's own result is not used: whatever it is, the loop goes on to the same
            // test.
            co_await stack->pushFor<bool>(routes::addTransactionPage(kinds.value(*chosen)));
            // Left for another page than this one (a sign-out): the sheet does not come back.
            if (!self || ui::NavigationStack::of(this) != stack || !isVisible())
                co_return;
        }
    } catch (...) {
        qWarning("the new-expense sheet stopped on a fault");
    }
}
