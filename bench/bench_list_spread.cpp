// A list change as every page watching the list feels it: the longest stretch in which the window's event loop
// does not turn (no frame can be drawn) while a list of ten thousand records arrives, noted by a timer of interval
// 0, beside a strip repainted every 16 ms as an animation would be. Windows are offscreen, 1280×720.
//
// - spread/longestPause/transactions/10k: the program's shell (MasterApp: its five tabs made as the program makes
//   them, the dashboard shown, Finances and the shop's home hidden) while the transaction holder goes to loading
//   and then to its list of 10 k (decoded beforehand), as a reload does, until every page has taken the list and
//   every worker is idle again, and a fifth of a second after.
// - reload/longestPause/transactions/10k: the same shell while the program reloads the transactions itself
//   (getAllTransactions against a back end serving the bytes from a thread of its own): the exchange, the decode on
//   a worker, the release of the replaced list and every page's share.
// - page/longestPause/<page>/10k: one page shown alone, its holder going to loading, then to a list of 10 k: the
//   dashboard, Finances, the shop's journal and its home (the shop's transactions), the purchase orders, the
//   distributions and the personnel.
//
// Floor of the spreads: a plain QListView over a QStringListModel in the same window given 10 k rows and
// repainted, the loop then turned as long; of the reload: the same bytes fetched by a bare QNetworkAccessManager
// GET from the same back end and left unread while the window paints. Target: no pause over 16 ms.

#include "app/providers/distribution_provider.h"
#include "app/providers/employee_provider.h"
#include "app/providers/store/product_order_provider.h"
#include "app/providers/store/product_transaction_provider.h"
#include "app/providers/transaction_provider.h"
#include "app/services/bases/request.h"
#include "app/views/dash/home_dash_page.h"
#include "app/views/distribution/distributions_page.h"
#include "app/views/employee/employees_page.h"
#include "app/views/finance/finances_page.h"
#include "app/views/master_app.h"
#include "app/views/store/home_store_page.h"
#include "app/views/store/product_orders_page.h"
#include "app/views/store/product_transactions_page.h"
#include "bench/support/bench_data.h"
#include "bench/support/bench_lists.h"
#include "bench/support/bench_money.h"
#include "bench/support/bench_records.h"
#include "bench/support/bench_report.h"
#include "bench/support/bytes_server.h"
#include "bench/support/loop_gaps.h"
#include "platform/state/scope.h"
#include "support/fake_backend.h"
#include "support/signed_in.h"

#include <QApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStringListModel>
#include <QThreadPool>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int count = 10000;
constexpr int runs = 5;

/** Turns the event loop until `done` holds, deleting what was asked for later as a running loop does; false
    after two minutes. */
template<typename Done> bool turnUntil(Done &&done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 120000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

/** Turns the event loop for `milliseconds`. */
void turnFor(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    turnUntil([&] { return clock.elapsed() >= milliseconds; });
}

/** Turns the loop until the workers are idle, then a fifth of a second more: what a change set off is over. */
bool settle()
{
    if (!turnUntil([] { return QThreadPool::globalInstance()->activeThreadCount() == 0; }))
        return false;
    turnFor(200);
    return QThreadPool::globalInstance()->activeThreadCount() == 0 || settle();
}

/** The window: the ticker above the page. */
struct Window
{
    QWidget window;
    bench::Ticker *ticker = new bench::Ticker;

    explicit Window(QWidget *page)
    {
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(ticker);
        column->addWidget(page, 1);
        window.resize(1280, 720);
        window.show();
        settle();
    }
};

/** The longest pause of the floor: the plain list in the same kind of window given `rows` rows and repainted,
    then the loop turned until it settles. */
double plainListPause(int rows)
{
    auto *view = new QListView;
    auto *model = new QStringListModel(view);
    view->setUniformItemSizes(true);
    view->setModel(model);
    Window window(view);
    const QStringList texts = bench::numberedRows(rows);
    bench::LoopGaps gaps;
    model->setStringList(texts);
    view->repaint();
    settle();
    return gaps.longestMilliseconds();
}

/** The longest pause from `change` until what it set off is over. */
template<typename Change> double pauseOf(Change &&change)
{
    bench::LoopGaps gaps;
    change();
    if (!settle())
        qFatal("the change did not settle");
    return gaps.longestMilliseconds();
}

/** A holder's reload as its watchers see it: loading, a frame's time, then the list. */
template<class Holder, class List> void reloadWith(Holder &holder, const List &list)
{
    holder.setState(Holder::State::loading());
    turnFor(16);
    holder.setState(Holder::State::data(list));
}

/** The holders in a scope of their own, the other lists answered by the fake back end. */
struct World
{
    World()
    {
        if (!backend.start())
            qFatal("the fake back end could not listen");
        api::setApiBaseUrlForTesting(backend.baseUrl());
        if (!signedin::signIn(backend))
            qFatal("the sign-in could not be kept");
    }

    FakeBackend backend;
    state::ScopeOverride scope;
};

/** One figure: `ours` and the floor timed `runs` times, interleaved. */
void figure(benchmark::State &state, const std::function<double()> &floor, const std::function<double()> &ours)
{
    std::vector<double> floors, mine;
    for (auto _ : state) {
        for (int run = 0; run < runs; ++run) {
            floors.push_back(floor());
            mine.push_back(ours());
        }
        state.SetIterationTime(bench::median(mine) / 1000.0);
    }
    bench::report(state, bench::median(floors), bench::median(mine), "ms", bench::Target {.ratio = {}, .max = 16.0});
}

void spreadInTheShell(benchmark::State &state)
{
    const QList<Transaction> &list = bench::decodedTransactions(count);
    World world;
    Window window(new MasterApp);
    if (!settle())
        qFatal("the shell did not settle");
    figure(
        state, [] { return plainListPause(count); },
        [&] { return pauseOf([&] { reloadWith(transactionProvider(), list); }); });
    if (!transactionProvider().state().hasData() || transactionProvider().state().value().size() != count)
        state.SkipWithError("the transactions were not shown");
}

/** The bare fetch of the same answer, left unread while the window paints: its longest pause. */
double bareFetchPause(QNetworkAccessManager &manager, const QString &url)
{
    Window window(new QWidget);
    bench::LoopGaps gaps;
    std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(QUrl(url))));
    turnUntil([&] { return reply->isFinished(); });
    if (reply->error() != QNetworkReply::NoError)
        qFatal("the bare fetch failed");
    reply.reset();
    settle();
    return gaps.longestMilliseconds();
}

void reloadInTheShell(benchmark::State &state)
{
    const QByteArray body = "{\"transactions\":" + bench::transactionsJson(count, QDate::currentDate()) + "}";
    const bench::BytesServer server({{"/api/transactions", body}});
    World world;
    Window window(new MasterApp);
    if (!settle())
        qFatal("the shell did not settle");
    // The shell's other lists came from the fake back end; the transactions now come from the bytes.
    api::setApiBaseUrlForTesting(server.baseUrl());
    QNetworkAccessManager manager;
    const auto reload = [] {
        const quint64 before = transactionProvider().revision();
        transactionProvider().getAllTransactions();
        if (!turnUntil([&] {
                return transactionProvider().revision() > before + 1 && !transactionProvider().state().isLoading();
            }))
            qFatal("the transactions did not reload");
    };
    reload(); // the manager's connection made once, untimed, as a program that has run a while has it
    settle();
    figure(
        state, [&] { return bareFetchPause(manager, server.baseUrl() + u"/transactions"_s); },
        [&] { return pauseOf(reload); });
    if (!transactionProvider().state().hasData() || transactionProvider().state().value().size() != count)
        state.SkipWithError("the transactions were not shown");
}

/** One page alone, its holder given a list of `count` as a reload gives it. */
template<class Page, class Holder, class List>
void pageFigure(
    benchmark::State &state, std::function<Page *()> make, Holder &(*holder)(state::Scope &), const List &list)
{
    World world;
    Window window(make());
    if (!settle())
        qFatal("the page did not settle");
    figure(
        state, [] { return plainListPause(count); },
        [&] { return pauseOf([&] { reloadWith(holder(state::Scope::current()), list); }); });
}

void dashboardPage(benchmark::State &state)
{
    pageFigure<HomeDashPage>(
        state, [] { return new HomeDashPage({}); }, &transactionProvider, bench::decodedTransactions(count));
}

void financesPage(benchmark::State &state)
{
    pageFigure<FinancesPage>(
        state, [] { return new FinancesPage; }, &transactionProvider, bench::decodedTransactions(count));
}

void journalPage(benchmark::State &state)
{
    pageFigure<ProductTransactionsPage>(
        state, [] { return new ProductTransactionsPage; }, &productTransactionProvider,
        bench::decodedTransactions(count));
}

void shopHomePage(benchmark::State &state)
{
    pageFigure<HomeStorePage>(
        state, [] { return new HomeStorePage; }, &productTransactionProvider, bench::decodedTransactions(count));
}

void productOrdersPage(benchmark::State &state)
{
    pageFigure<ProductOrdersPage>(
        state, [] { return new ProductOrdersPage; }, &productOrderProvider, bench::productOrders(count));
}

void distributionsPage(benchmark::State &state)
{
    pageFigure<DistributionsPage>(
        state, [] { return new DistributionsPage; }, &distributionProvider, bench::distributions(count));
}

void personnelPage(benchmark::State &state)
{
    pageFigure<EmployeesPage>(
        state, [] { return new EmployeesPage; }, &employeeProvider, bench::employees(count));
}

void once(benchmark::internal::Benchmark *bench)
{
    bench->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(spreadInTheShell)->Name("spread/longestPause/transactions/10k")->Apply(once);
BENCHMARK(reloadInTheShell)->Name("reload/longestPause/transactions/10k")->Apply(once);
BENCHMARK(dashboardPage)->Name("page/longestPause/dashboard/10k")->Apply(once);
BENCHMARK(financesPage)->Name("page/longestPause/finances/10k")->Apply(once);
BENCHMARK(journalPage)->Name("page/longestPause/journal/10k")->Apply(once);
BENCHMARK(shopHomePage)->Name("page/longestPause/shopHome/10k")->Apply(once);
BENCHMARK(productOrdersPage)->Name("page/longestPause/productOrders/10k")->Apply(once);
BENCHMARK(distributionsPage)->Name("page/longestPause/distributions/10k")->Apply(once);
BENCHMARK(personnelPage)->Name("page/longestPause/personnel/10k")->Apply(once);

} // namespace

int main(int argc, char **argv)
{
    return bench::widgetsBenchmarkMain(argc, argv);
}
