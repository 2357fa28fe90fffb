#pragma once
// "Accueil", the first tab: the month's money in and out, the three transactions paid most recently, a new
// shipment, and quick access to the directories, the personnel, the account and the sign-out.

#include "app/views/kit/dash_figures.h"
#include "platform/state/list_derivation.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>

class LatestTransactionsModel;
class QLabel;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;
namespace ui {
class PullToRefresh;
}

class HomeDashPage : public QWidget
{
    Q_OBJECT
public:
    /** onTabSelected makes a tab of the main navigation the visible one. The clock gives "now" and the local
        time zone of the greeting and the month totals. */
    explicit HomeDashPage(
        std::function<void(int)> onTabSelected, DashClock clock = DashClock::system(), QWidget *parent = nullptr);

    /** Opens what the quick-access label names; any other text does nothing. */
    void openMenu(const QString &label);

private:
    void build();
    void _makeDashboardPart();
    void _fillDashboard(const QList<Transaction> &transactions, const dash::DashDates &dates);
    void _show(QWidget *page);
    QWidget *_buildErrorState(const QString &error);
    QWidget *_buildTransactions(const QList<Transaction> &latest);
    QWidget *_buildMenuGrid();
    void _openTransaction(const Transaction &transaction);
    void _openTransactions();
    QCoro::Task<> _logout();

    std::function<void(int)> onTabSelected;
    DashClock _clock;
    QStackedLayout *_pages;
    QWidget *_current = nullptr;
    // The dashboard, made once in three turns of the event loop (its page, scroll area and top; its quick access;
    // its first filling) and kept: a new list only changes its greeting, its two totals and its latest transactions.
    QWidget *_dashboard = nullptr; // the page below, once every part of it is made
    ui::PullToRefresh *_refresher = nullptr;
    QWidget *_content = nullptr;
    QVBoxLayout *_column = nullptr;
    QScrollArea *_scroll = nullptr;
    QLabel *_greeting = nullptr;
    QLabel *_income = nullptr;
    QLabel *_expenses = nullptr;
    QWidget *_latest = nullptr;
    bool _latestEmpty = false;
    bool _menuMade = false;
    bool _partPending = false;
    // The payment dates of the list shown, read once per list (on a worker for a long one): the dashboard, often
    // not on screen, is told of every change of the transactions.
    state::ListDerivation<Transaction, dash::DashDates> _dates;
};
