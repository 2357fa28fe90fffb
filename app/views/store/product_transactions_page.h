#pragma once
// "Transactions", the shop's cash journal: the shop's transactions of a chosen period (this month, today, one day,
// a range of days), narrowed if asked to money in or money out, with the money in and out of the period on top; a
// row opens the transaction's detail. Dates are compared and shown in local time.

#include "app/views/kit/dash_figures.h"
#include "app/views/kit/finance_filter.h"
#include "app/views/store/product_transactions_figures.h"
#include "platform/state/list_derivation.h"

#include <QCoroTask>
#include <QWidget>

#include <memory>
#include <optional>

class ChoiceChip;
class FinanceScrollArea;
class ProductTransactionsModel;
class QLabel;
class QListView;
namespace ui {
class AsyncValueView;
}

class ProductTransactionsPage : public QWidget
{
    Q_OBJECT

public:
    /** The clock gives "now" and the local time zone of the period and of the dates. */
    explicit ProductTransactionsPage(DashClock clock = DashClock::system(), QWidget *parent = nullptr);

    const FinancePeriod &period() const { return _period; }
    /** The direction key of the chips: "credit", "debit", or none for all. */
    const std::optional<QString> &directionFilter() const { return _directionFilter; }
    /** The text of the current period ("Mars 2025", "Aujourd'hui", "07-03-2025", "01-03-2025 → 07-03-2025"). */
    QString dateFilterLabel() const;

    /** Opens the date filter sheet (the filter button of the bar and "Modifier"). */
    QCoro::Task<> openDateFilterSheet();

private:
    QWidget *_buildAppBar();
    QWidget *_buildDateFilterCard();
    QWidget *_buildDirectionChips();
    QWidget *_buildSummary();
    QWidget *_buildHeader();
    QWidget *_buildEmptyState();
    void rebuild();
    void _setDirection(const std::optional<QString> &key);
    void _openTransaction(const QModelIndex &index);

    DashClock _clock;
    FinancePeriod _period;
    std::optional<QString> _directionFilter;
    ui::AsyncValueView *_body = nullptr;
    FinanceScrollArea *_scroll = nullptr;
    QLabel *_periodLabel = nullptr;
    QList<ChoiceChip *> _chips;
    QLabel *_incomeAmount = nullptr;
    QLabel *_expenseAmount = nullptr;
    QLabel *_countLabel = nullptr;
    QWidget *_emptyState = nullptr;
    QListView *_list = nullptr;
    ProductTransactionsModel *_model = nullptr;

    // The dates of the list shown, read once per list (on a worker for a long one): a change of period or of chip
    // filters again from them.
    state::ListDerivation<Transaction, std::shared_ptr<const journal::JournalDates>> _dates;
};
