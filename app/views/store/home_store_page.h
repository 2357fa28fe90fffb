#pragma once
// The shop's home, the fourth tab: the month's money in and out of the shop, the two quick actions (a new sale, a
// new purchase order) and the menu that leads to the orders, the shop's journal, the catalogue and the categories.

#include "app/views/store/product_transactions_figures.h"
#include "platform/state/list_derivation.h"

#include <QDateTime>
#include <QTimeZone>
#include <QWidget>

#include <functional>

class QLabel;
class QStackedWidget;

class HomeStorePage : public QWidget
{
    Q_OBJECT

public:
    /** `clock` gives the local date and time whose month the totals count (the system's by default). */
    explicit HomeStorePage(std::function<QDateTime()> clock = &QDateTime::currentDateTime, QWidget *parent = nullptr);

private:
    QWidget *buildHeader();
    QWidget *_quickActionsRow();
    QWidget *buildMenu();
    void showTotals();
    void push(QWidget *page);

    std::function<QDateTime()> _clock;
    QStackedWidget *_totals;
    QLabel *_income;
    QLabel *_expenses;
    QList<QWidget *> _spinners;
    // The dates of the shop's list, read once per list (on a worker for a long one) in the zone of the clock: the
    // page, often not on screen, is told of every change of the list.
    QTimeZone _zone;
    state::ListDerivation<Transaction, journal::JournalDates> _dates;
};
