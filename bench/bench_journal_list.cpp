// The shop's journal as a user feels it, at ten and a hundred thousand transactions (about a tenth in the current
// month, the page's default period), each figure against a plain QListView over a QStringListModel (uniform item
// sizes, the list's own size) doing the same work in the same run:
//
// - period change:    the tap on "Aujourd'hui" in the open date sheet until the page's frame is painted (the sheet
//                     is opened, untimed, before each tap; "Mois en cours" is chosen back, untimed, after it).
//                     Floor: the transactions' days, read beforehand, tested against today, the kept rows given to
//                     the plain list and its frame painted.
// - direction change: the tap on the "Encaissements" chip until the frame is painted ("Toutes" is tapped back,
//                     untimed, after it). Floor: the month's rows, found beforehand, tested on a direction flag read
//                     beforehand, the kept rows given to the plain list and its frame painted.
// - scroll:           one wheel step down over the rows, then the frame. Floor: the same wheel step on the plain
//                     list, scrolled per pixel by the same step.
//
// A frame is repaint() of the page's scroll area (the period card, the chips, the summary cards and the rows in it),
// synchronously; the floor's is the plain view's repaint(). Windows are offscreen, 480×800 and 1280×720.

#include "app/providers/store/product_transaction_provider.h"
#include "app/views/store/product_transactions_page.h"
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

/** The journal holder's first load over, in a scope of its own. */
struct World : bench::MoneyWorld
{
    World() : MoneyWorld([] { return productTransactionProvider().getAllTransactions(); }) { }
};

/** The journal shown alone in a window of the given size, holding the list. */
struct Screen : bench::MoneyScreen<ProductTransactionsPage>
{
    Screen(QSize size, const QList<Transaction> &list)
        : MoneyScreen(size, u"journal"_s,
            [&list] { productTransactionProvider().setState(ProductTransactionNotifier::State::data(list)); })
    { }
};

/** Opens the date sheet, then taps the option: the milliseconds from the tap to the frame. */
double choosePeriod(Screen &screen, const QString &title, FinanceFilter filter)
{
    return bench::choosePeriod(screen.page->findChild<QWidget *>(u"filterButton"_s), screen.scroll, title,
        [&] { return screen.page->period().filter == filter; });
}

/** Taps a direction chip: the milliseconds from the tap to the frame. */
double chooseDirection(Screen &screen, const QString &text, const std::optional<QString> &key)
{
    auto *chip = screen.page->findChild<QWidget *>(u"directionChip:"_s + text);
    return bench::millisecondsOf([&] {
        QTest::mouseClick(chip, Qt::LeftButton);
        if (screen.page->directionFilter() != key)
            qFatal("the direction did not change");
        screen.scroll->repaint();
    });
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
        [&] { choosePeriod(screen, u"Mois en cours"_s, FinanceFilter::month); });
}

void directionChange(benchmark::State &state)
{
    const int rows = int(state.range(0));
    const QList<Transaction> &list = bench::decodedTransactions(rows);
    World world;
    Screen screen(bench::windowSize(state), list);
    const int monthRows = screen.view->model()->rowCount();
    bench::PlainList floor(screen.scroll->size(), bench::numberedRows(monthRows));
    // The month's rows and their directions, found beforehand.
    const QDate today = QDate::currentDate();
    const std::vector<QDate> days = bench::writtenDays(list);
    std::vector<char> credit;
    for (std::size_t i = 0; i < days.size(); ++i)
        if (days[i].year() == today.year() && days[i].month() == today.month())
            credit.push_back(list.at(qsizetype(i)).direction == u"credit"_s);
    const QStringList texts = bench::numberedRows(qsizetype(credit.size()));

    std::vector<double> floors, ours;
    for (auto _ : state) {
        floors.push_back(bench::millisecondsOf([&] {
            QStringList kept;
            for (std::size_t i = 0; i < credit.size(); ++i)
                if (credit[i])
                    kept.push_back(texts[qsizetype(i)]);
            floor.model.setStringList(kept);
            floor.view.repaint();
        }));
        const double mine = chooseDirection(screen, u"Encaissements"_s, u"credit"_s);
        ours.push_back(mine);
        state.SetIterationTime(mine / 1000.0);
        chooseDirection(screen, u"Toutes"_s, std::nullopt);
    }
    bench::report(state, bench::median(floors), bench::median(ours), "ms", bench::frameTarget(rows));
}

void scrollStep(benchmark::State &state)
{
    const int rows = int(state.range(0));
    World world;
    Screen screen(bench::windowSize(state), bench::decodedTransactions(rows));
    bench::measureScrollSteps(state, screen.scroll, screen.view->model()->rowCount());
}

BENCHMARK(periodChange)->Name("journal/periodChange")->Apply(bench::listSizes);
BENCHMARK(directionChange)->Name("journal/directionChange")->Apply(bench::listSizes);
BENCHMARK(scrollStep)->Name("journal/scrollStep")->Apply(bench::listSizes);

} // namespace

int main(int argc, char **argv)
{
    return bench::widgetsBenchmarkMain(argc, argv);
}
