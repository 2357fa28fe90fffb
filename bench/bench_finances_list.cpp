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
#include "app/services/bases/request.h"
#include "app/views/finance/finances_page.h"
#include "bench/support/bench_data.h"
#include "bench/support/bench_lists.h"
#include "bench/support/bench_report.h"
#include "platform/state/scope.h"
#include "support/fake_backend.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QLabel>
#include <QListView>
#include <QScrollBar>
#include <QStringListModel>
#include <QTest>
#include <QWheelEvent>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

/** The transactions of bench::transactionsJson(count, today), decoded once per count. */
const QList<Transaction> &transactions(int count)
{
    static std::map<int, QList<Transaction>> decoded;
    auto found = decoded.find(count);
    if (found == decoded.end()) {
        const Json array = Json::parse(bench::transactionsJson(count, QDate::currentDate()).toStdString());
        QList<Transaction> list;
        list.reserve(qsizetype(array.size()));
        for (const Json &item : array)
            list.push_back(Transaction::fromJson(item));
        found = decoded.emplace(count, std::move(list)).first;
    }
    return found->second;
}

/** The client pointed at a fake back end, the holders in a scope of their own, the transaction holder's first load
    over. */
struct World
{
    World()
    {
        if (!backend.start())
            qFatal("the fake back end could not listen");
        api::setApiBaseUrlForTesting(backend.baseUrl());
        QCoro::waitFor(transactionProvider().getAllTransactions());
    }

    FakeBackend backend;
    state::ScopeOverride scope;
};

/** Runs the event loop until `done` holds, at most a second. */
template<typename Done> bool spinUntil(Done &&done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 1000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return true;
}

/** The Finances tab shown alone in a window of the given size, holding the list. */
struct Screen
{
    Screen(QSize size, const QList<Transaction> &list)
    {
        page = std::make_unique<FinancesPage>();
        page->resize(size);
        page->show();
        transactionProvider().setState(TransactionNotifier::State::data(list));
        QApplication::processEvents();
        view = page->findChild<QListView *>(u"financeTransactionList"_s);
        scroll = page->findChild<QAbstractScrollArea *>(u"financeScroll"_s);
        if (!view || !scroll || view->model()->rowCount() == 0)
            qFatal("the finances page does not show its list");
        scroll->repaint();
    }

    std::unique_ptr<FinancesPage> page;
    QListView *view = nullptr;
    QAbstractScrollArea *scroll = nullptr;
};

/** The floor's rows: as many plain texts as the tab lists. */
QStringList floorRows(qsizetype rows)
{
    QStringList texts;
    texts.reserve(rows);
    for (qsizetype i = 0; i < rows; ++i)
        texts.push_back(u"Transaction %1"_s.arg(i));
    return texts;
}

void shown(benchmark::State &state)
{
    const int rows = int(state.range(0));
    const QList<Transaction> &list = transactions(rows);
    World world;
    Screen screen(bench::windowSize(state), list);
    const int listed = screen.view->model()->rowCount();
    bench::PlainList floor(screen.scroll->size(), floorRows(listed));
    const QStringList floorRows = floor.model.stringList();

    std::vector<double> floors, ours;
    for (auto _ : state) {
        // A reload: the holder shows loading, then the answer comes.
        transactionProvider().setState(TransactionNotifier::State::loading());
        floor.model.setStringList({});
        floors.push_back(bench::millisecondsOf([&] {
            floor.model.setStringList(floorRows);
            floor.view.repaint();
        }));
        const double mine = bench::millisecondsOf([&] {
            transactionProvider().setState(TransactionNotifier::State::data(list));
            screen.scroll->repaint();
        });
        ours.push_back(mine);
        state.SetIterationTime(mine / 1000.0);
    }
    if (screen.view->model()->rowCount() != listed || !screen.scroll->isVisible())
        state.SkipWithError("the list was not shown");
    bench::report(state, bench::median(floors), bench::median(ours), "ms", bench::frameTarget(rows));
}

/** The option of the open period sheet whose title is `title` (a closed sheet may not be deleted yet). */
QWidget *sheetOption(const QWidget *page, const QString &title)
{
    for (auto *option : page->window()->findChildren<QWidget *>(u"filterOption:"_s + title))
        if (option->isVisible())
            return option;
    return nullptr;
}

/** Opens the period sheet, then taps the option: the milliseconds from the tap to the frame. */
double choosePeriod(Screen &screen, const QString &title, FinanceFilter filter)
{
    auto *change = screen.page->findChild<QWidget *>(u"filterButton"_s);
    QTest::mouseClick(change, Qt::LeftButton);
    QWidget *option = nullptr;
    if (!spinUntil([&] { return (option = sheetOption(screen.page.get(), title)) != nullptr; }))
        qFatal("the period sheet did not open");
    return bench::millisecondsOf([&] {
        QTest::mouseClick(option, Qt::LeftButton);
        if (!spinUntil([&] { return screen.page->period().filter == filter; }))
            qFatal("the period did not change");
        screen.scroll->repaint();
    });
}

void periodChange(benchmark::State &state)
{
    const int rows = int(state.range(0));
    const QList<Transaction> &list = transactions(rows);
    World world;
    Screen screen(bench::windowSize(state), list);
    bench::PlainList floor(screen.scroll->size(), floorRows(screen.view->model()->rowCount()));
    std::vector<QDate> days;
    days.reserve(std::size_t(list.size()));
    for (const Transaction &transaction : list)
        days.push_back(QDate::fromString(transaction.transactionDate.value_or(QString()).left(10), Qt::ISODate));
    const QStringList texts = floorRows(list.size());
    const QDate today = QDate::currentDate();

    std::vector<double> floors, ours;
    for (auto _ : state) {
        floors.push_back(bench::millisecondsOf([&] {
            QStringList kept;
            for (std::size_t i = 0; i < days.size(); ++i)
                if (days[i] == today)
                    kept.push_back(texts[qsizetype(i)]);
            floor.model.setStringList(kept);
            floor.view.repaint();
        }));
        const double mine = choosePeriod(screen, u"Aujourd'hui"_s, FinanceFilter::today);
        ours.push_back(mine);
        state.SetIterationTime(mine / 1000.0);
        choosePeriod(screen, u"Ce mois-ci"_s, FinanceFilter::month);
    }
    bench::report(state, bench::median(floors), bench::median(ours), "ms", bench::frameTarget(rows));
}

void scrollStep(benchmark::State &state)
{
    const int rows = int(state.range(0));
    const QList<Transaction> &list = transactions(rows);
    World world;
    Screen screen(bench::windowSize(state), list);
    bench::PlainList floor(screen.scroll->size(), floorRows(screen.view->model()->rowCount()));
    floor.view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    floor.view.verticalScrollBar()->setSingleStep(screen.scroll->verticalScrollBar()->singleStep());
    QScrollBar *bar = screen.scroll->verticalScrollBar();

    std::vector<double> floors, ours;
    for (auto _ : state) {
        if (bar->value() == bar->maximum())
            bar->setValue(0);
        if (floor.view.verticalScrollBar()->value() == floor.view.verticalScrollBar()->maximum())
            floor.view.verticalScrollBar()->setValue(0);
        // Over the middle of the tab, where the summary cards give way to the rows as it scrolls.
        const QPoint middle = screen.scroll->viewport()->rect().center();
        QWidget *under = screen.scroll->viewport()->childAt(middle);
        QWidget *target = under ? under : screen.scroll->viewport();
        const QPoint at = target->mapFrom(screen.scroll->viewport(), middle);
        floors.push_back(bench::millisecondsOf([&] {
            bench::wheelDown(floor.view.viewport(), QRectF(floor.view.viewport()->rect()).center());
            floor.view.repaint();
        }));
        const int before = bar->value();
        const double mine = bench::millisecondsOf([&] {
            bench::wheelDown(target, at);
            screen.scroll->repaint();
        });
        if (bar->value() == before) {
            state.SkipWithError("the wheel did not scroll the tab");
            break;
        }
        ours.push_back(mine);
        state.SetIterationTime(mine / 1000.0);
    }
    bench::report(state, bench::median(floors), bench::median(ours), "ms", bench::scrollTarget());
}

BENCHMARK(shown)->Name("finances/shown")->Apply(bench::listSizes);
BENCHMARK(periodChange)->Name("finances/periodChange")->Apply(bench::listSizes);
BENCHMARK(scrollStep)->Name("finances/scrollStep")->Apply(bench::listSizes);

} // namespace

int main(int argc, char **argv)
{
    return bench::widgetsBenchmarkMain(argc, argv);
}
