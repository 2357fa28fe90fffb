// The transaction list of the Finances tab as a user feels it, at ten and a hundred thousand transactions (about a
// tenth in the current month, the tab's default period), each figure against a plain QListView over a
// QStringListModel (uniform item sizes, the list's own size) doing the same work in the same run:
//
// - shown:         a load ends (the holder goes from loading to the list) until the tab's first frame is painted;
//                  the page is reused, as the tab is. Floor: the plain list given as many rows as the tab lists,
//                  and its frame painted.
// - period change: the tap on "Aujourd'hui" in the open period sheet until the tab's frame is painted (the sheet
//                  is opened, untimed, before each tap; "Ce mois-ci" is chosen back, untimed, after it). Floor: the
//                  transactions' days, read beforehand, tested against today, the kept rows given to the plain
//                  list and its frame painted.
// - scroll:        one wheel step down over the rows, then the frame. Floor: the same wheel step on the plain
//                  list, scrolled per pixel by the same step.
//
// A frame is repaint() of the tab's scroll area (the summary cards and the rows in it), synchronously; the floor's is
// the plain view's repaint(). Windows are offscreen, 480×800 (phone-like) and 1280×720.

#include "app/models/transaction.h"
#include "app/providers/transaction_provider.h"
#include "app/views/finance/finances_page.h"
#include "bench/support/bench_money.h"
#include "bench/support/bench_report.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QListView>
#include <QTest>

#include <benchmark/benchmark.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

/** The transaction holder's first load over, in a scope of its own. */
struct World : bench::MoneyWorld
{
    World() : MoneyWorld([] { return transactionProvider().getAllTransactions(); }) { }
};

/** The Finances tab shown alone in a window of the given size, holding the list. */
struct Screen : bench::MoneyScreen<FinancesPage>
{
    Screen(QSize size, const QList<Transaction> &list)
        : MoneyScreen(
            size, u"finance"_s, [&list] { transactionProvider().setState(TransactionNotifier::State::data(list)); })
    { }
};

void shown(benchmark::State &state)
{
    const int rows = int(state.range(0));
    const QList<Transaction> &list = bench::decodedTransactions(rows);
    World world;
    Screen screen(bench::windowSize(state), list);
    const int listed = screen.view->model()->rowCount();
    bench::PlainList floor(screen.scroll->size(), bench::numberedRows(listed));
    // A reload: the holder shows loading, then the answer comes.
    bench::shownFigure(
        state, *screen.scroll, floor, [] { transactionProvider().setState(TransactionNotifier::State::loading()); },
        [&] {
            transactionProvider().setState(TransactionNotifier::State::data(list));
            bench::eventsUntil([&] { return screen.view->model()->rowCount() == listed; });
        },
        [&] { return screen.view->model()->rowCount() == listed && screen.scroll->isVisible(); },
        bench::frameTarget(rows));
}

/** Opens the period sheet, then taps the option: the milliseconds from the tap to the frame. */
double choosePeriod(Screen &screen, const QString &title, FinanceFilter filter)
{
    return bench::choosePeriod(screen.page->findChild<QWidget *>(u"filterButton"_s), screen.scroll, title,
        [&] { return screen.page->period().filter == filter; });
}

void periodChange(benchmark::State &state)
{
    const int rows = int(state.range(0));
    const QList<Transaction> &list = bench::decodedTransactions(rows);
    World world;
    Screen screen(bench::windowSize(state), list);
    bench::periodChangeFigure(
        state, list, screen.scroll, screen.view->model()->rowCount(),
        [&] { return choosePeriod(screen, u"Aujourd'hui"_s, FinanceFilter::today); },
        [&] { choosePeriod(screen, u"Ce mois-ci"_s, FinanceFilter::month); });
}

void scrollStep(benchmark::State &state)
{
    const int rows = int(state.range(0));
    World world;
    Screen screen(bench::windowSize(state), bench::decodedTransactions(rows));
    bench::measureScrollSteps(state, screen.scroll, screen.view->model()->rowCount());
}

BENCHMARK(shown)->Name("finances/shown")->Apply(bench::listSizes);
BENCHMARK(periodChange)->Name("finances/periodChange")->Apply(bench::listSizes);
BENCHMARK(scrollStep)->Name("finances/scrollStep")->Apply(bench::listSizes);

} // namespace

int main(int argc, char **argv)
{
    return bench::widgetsBenchmarkMain(argc, argv);
}
