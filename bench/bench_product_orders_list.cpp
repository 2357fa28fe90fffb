// The purchase-order list as a user feels it, at ten and a hundred thousand orders of today, each figure against a
// plain QListView over a QStringListModel (uniform item sizes, the same window size) doing the same work:
//
// - shown:  a load ends (the holder goes from loading to the list) until the list's first frame is painted. Floor:
//           the plain list given the same number of rows, and its frame painted.
// - status: a press on the "En attente" chip (half the orders pass) until the narrowed list is painted, then back on
//           "Toutes". Floor: the same status test over a QStringList, the kept rows given to the plain list.
// - scroll: one wheel step down, then the frame. Floor: the same wheel step on the plain list.

#include "app/models/product_order.h"
#include "app/providers/store/product_order_provider.h"
#include "app/services/bases/request.h"
#include "app/views/store/product_orders_page.h"
#include "bench/support/bench_lists.h"
#include "bench/support/bench_records.h"
#include "bench/support/bench_report.h"
#include "platform/state/scope.h"
#include "support/fake_backend.h"
#include "support/signed_in.h"

#include <QApplication>
#include <QCoroTask>
#include <QListView>
#include <QScrollBar>
#include <QTest>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using Json = nlohmann::ordered_json;

QStringList statuses(const QList<ProductOrder> &list)
{
    QStringList rows;
    rows.reserve(list.size());
    for (const ProductOrder &order : list)
        rows.push_back(order.status.value_or(QString()));
    return rows;
}

/** The client pointed at a fake back end, the holders in a scope of their own. */
struct World
{
    World()
    {
        if (!backend.start())
            qFatal("the fake back end could not listen");
        api::setApiBaseUrlForTesting(backend.baseUrl());
        if (!signedin::signIn(backend))
            qFatal("the sign-in could not be kept");
        QCoro::waitFor(productOrderProvider().getAllProductOrders());
    }

    FakeBackend backend;
    state::ScopeOverride scope;
};

struct Screen
{
    Screen(QSize size, const QList<ProductOrder> &list)
    {
        page = std::make_unique<ProductOrdersPage>();
        page->resize(size);
        page->show();
        productOrderProvider().setState(ProductOrderNotifier::State::data(list));
        view = page->findChild<QListView *>(u"orderList"_s);
        bench::eventsUntil([this, &list] { return view->model()->rowCount() == list.size(); });
        pending = page->findChild<QWidget *>(u"statusChip:En attente"_s);
        all = page->findChild<QWidget *>(u"statusChip:Toutes"_s);
        if (!view || !pending || !all || view->model()->rowCount() != list.size())
            qFatal("the order page does not show its list");
        view->repaint();
    }

    std::unique_ptr<ProductOrdersPage> page;
    QListView *view = nullptr;
    QWidget *pending = nullptr;
    QWidget *all = nullptr;
};

void shown(benchmark::State &state)
{
    const int rows = int(state.range(0));
    const QList<ProductOrder> &list = bench::productOrders(rows);
    World world;
    Screen screen(bench::windowSize(state), list);
    bench::PlainList floor(screen.view->size(), statuses(list));
    bench::shownFigure(
        state, *screen.view, floor, [] { productOrderProvider().setState(ProductOrderNotifier::State::loading()); },
        [&] {
            productOrderProvider().setState(ProductOrderNotifier::State::data(list));
            bench::eventsUntil([&] { return screen.view->model()->rowCount() == rows; });
        },
        [&] { return screen.view->model()->rowCount() == rows && screen.view->isVisible(); }, bench::frameTarget(rows));
}

void status(benchmark::State &state)
{
    const int rows = int(state.range(0));
    const QList<ProductOrder> &list = bench::productOrders(rows);
    World world;
    Screen screen(bench::windowSize(state), list);
    const QStringList keys = statuses(list);
    bench::PlainList floor(screen.view->size(), keys);

    std::vector<double> floors, ours;
    for (auto _ : state) {
        floors.push_back(bench::millisecondsOf([&] {
            QStringList kept;
            for (const QString &key : keys)
                if (key == u"pending"_s)
                    kept.push_back(key);
            floor.model.setStringList(kept);
            floor.view.repaint();
        }));
        const double mine = bench::millisecondsOf([&] {
            QTest::mouseClick(screen.pending, Qt::LeftButton);
            screen.view->repaint();
        });
        if (screen.view->model()->rowCount() != (rows + 1) / 2) {
            state.SkipWithError("the chip did not narrow the list");
            break;
        }
        QTest::mouseClick(screen.all, Qt::LeftButton);
        floor.model.setStringList(keys);
        ours.push_back(mine);
        state.SetIterationTime(mine / 1000.0);
    }
    bench::report(state, bench::median(floors), bench::median(ours), "ms", bench::frameTarget(rows));
}

void scrollStep(benchmark::State &state)
{
    const int rows = int(state.range(0));
    const QList<ProductOrder> &list = bench::productOrders(rows);
    World world;
    Screen screen(bench::windowSize(state), list);
    bench::PlainList floor(screen.view->size(), statuses(list));
    bench::scrollSteps(state, *screen.view, floor, bench::scrollTarget());
}

BENCHMARK(shown)->Name("productOrders/shown")->Apply(bench::listSizes);
BENCHMARK(status)->Name("productOrders/status")->Apply(bench::listSizes);
BENCHMARK(scrollStep)->Name("productOrders/scrollStep")->Apply(bench::listSizes);

} // namespace

int main(int argc, char **argv)
{
    return bench::widgetsBenchmarkMain(argc, argv);
}
