#pragma once
// "Finances", the fifth tab: the money in and out of a chosen period, counted from the payments dated in it,
// and the transactions that the period touches, newest first; the period sheet, a reload and the new-expense
// sheet.

#include "app/views/kit/dash_figures.h"
#include "app/views/kit/finance_figures.h"
#include "app/views/kit/finance_filter.h"
#include "platform/state/list_derivation.h"

#include <QCoroTask>
#include <QWidget>

class FinanceScrollArea;
class FinanceTransactionsModel;
class QLabel;
class QListView;
class QStackedLayout;
namespace ui {
class AsyncValueView;
}

class FinancesPage : public QWidget
{
    Q_OBJECT

public:
    /** The clock gives "now" and the local time zone of the period and of the dates written without a zone. */
    explicit FinancesPage(DashClock clock = DashClock::system(), QWidget *parent = nullptr);

    const FinancePeriod &period() const { return _period; }
    /** The text of the current period ("Mars 2025", "Aujourd'hui", ...). */
    QString filterLabel() const;

    /** Opens the period sheet (also the tuning button of the bar). */
    QCoro::Task<> openFilterBottomSheet();
    /** Opens the new-expense sheet (the "+" of the bar). */
    void openBottomSheet();

private:
    void rebuild();
    QWidget *_buildCurrentFilter();
    QWidget *_buildFinancialSummary();
    QWidget *_buildTransactionsHeader();
    QWidget *_buildEmptyState();
    void _openTransaction(const QModelIndex &index);
    /** The new-expense sheet, then the form of the kind pressed, then the sheet again when the form is left. */
    QCoro::Task<> _openExpenseForms();

    DashClock _clock;
    FinancePeriod _period;
    ui::AsyncValueView *_body;
    FinanceScrollArea *_scroll;
    QLabel *_periodLabel;
    QLabel *_incomeAmount;
    QLabel *_expenseAmount;
    QLabel *_countLabel;
    QWidget *_emptyState;
    QListView *_list;
    FinanceTransactionsModel *_model;

    // The dates of the list shown, read once per list (on a worker for a long one): a period change refilters
    // from them.
    state::ListDerivation<Transaction, finance::FinanceDates> _dates;
};
