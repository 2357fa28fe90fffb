#pragma once
// The pieces the money screens (the finances tab and the shop's journal) share: the one scrolling column of the
// period card, the totals and the rows, and the summary card of a total.

#include "app/views/kit/finance_filter.h"
#include "platform/ui/outcome.h"
#include "platform/ui/pull_to_refresh.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QString>

#include <QCoroTask>

#include <array>
#include <functional>
#include <optional>

class QAbstractItemModel;
class QLabel;
class QListView;
namespace ui {
class AsyncValueView;
class ItemDelegate;
} // namespace ui

/**
 * The content of a money screen as one scrolling column: the widgets above the rows (period card, summary,
 * header, empty state), then the rows. The rows' list is never taller than the viewport and is scrolled along, so
 * the painting of a long list costs only its visible rows.
 */
class FinanceScrollArea : public QAbstractScrollArea
{
public:
    FinanceScrollArea(QWidget *header, QListView *list, int rowHeight);

    /** Lays the header and the rows out again (after a change of their content). */
    void relayout();

    static constexpr int bottomSpace = 24;

protected:
    void scrollContentsBy(int, int) override { relayout(); }
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *_header;
    QListView *_list;
    int _rowHeight;
};

namespace finance {

/** The parts of a money screen's body that the screen works with. */
struct MoneyBody
{
    ui::AsyncValueView *view = nullptr;
    FinanceScrollArea *scroll = nullptr;
    QListView *list = nullptr;
};

/**
 * The body of a money screen: the holder's three states in one view, the data being `blocks` (period card,
 * summary, header, ...) in one column over the rows of `model` painted by `delegate`, all scrolling as one and
 * pulled down to `reload`. Its parts are named after `prefix`: prefix + "Body", "Content", "TransactionList",
 * "Scroll" and "Refresh".
 */
MoneyBody moneyBody(const QString &prefix, const QList<QWidget *> &blocks, QAbstractItemModel *model,
    ui::ItemDelegate *delegate, ui::PullToRefresh::Refresh reload);

/** A summary card: the icon in a tinted disc, the label in small grey type, the amount in bold on one line (its
    label is handed back in `amount`, named objectName + "Amount"). */
QWidget *summaryCard(
    const QString &objectName, const QString &label, const QString &icon, const QColor &colour, QLabel *&amount);

/** The two summary cards side by side and of equal width: "Encaissements" (a downward arrow, green) and
    "Dépenses" (an upward arrow, red); their amount labels are handed back. */
QWidget *summaryRow(QLabel *&income, QLabel *&expense);

/** The current-period card: a calendar icon, the caption "Période" over the period's text (its label, named
    "periodLabel", handed back), and a text button "Modifier" that runs `onChange`. */
QWidget *periodCard(QLabel *&label, std::function<void()> onChange);

/** The list's header: "Transactions" on the left, the count (its label, named "transactionCount", handed back) on
    the right. */
QWidget *listHeader(QLabel *&count);

/** The empty-list notice: the icon, "Aucune transaction" and the detail under it. */
QWidget *emptyState(const QString &objectName, const QString &icon, const QString &detail);

/** An amount, whole, also as the tooltip: the card cuts a text too long for it. */
void setAmount(QLabel *label, const QString &full);

/** Makes a period sheet from its four actions, in the order of FinanceFilter. */
using PeriodSheetMaker = std::function<QWidget *(std::array<std::function<void()>, 4>)>;

/**
 * The period sheet made by `makeSheet` over `origin` (each of its four actions closes it with its kind), then for
 * a day or a range, once the sheet is gone, its picker (from 1 January 2020 to `lastDate`; the day's in French; the
 * range's opening on the current range, or on its first day alone when it ends before it starts). Gives `current`
 * changed as chosen, the days picked as their local midnights (in the zone of current.selectedDay); none when the
 * sheet or the picker was left, or when `origin` went meanwhile.
 */
QCoro::Task<std::optional<FinancePeriod>> choosePeriod(
    QWidget *origin, const FinancePeriod &current, const PeriodSheetMaker &makeSheet, QDate lastDate);

/** Given once the object is gone (its deleteLater ran): what opens next opens over the window, not over the
    last frames of a closing sheet. */
ui::Outcome<bool> goneOf(QObject *object);

} // namespace finance
