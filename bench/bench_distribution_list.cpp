// The distribution list (the "Répartition" tab) as a user feels it at ten thousand distributions, each figure
// against a plain QListView over a QStringListModel (uniform item sizes, the same window size) doing the same work
// in the same run:
//
// - keystroke: one more letter typed in the search field (real key events, "dk-1370" letter by letter, a plate
//              the data holds) until the narrowed list is painted. Floor: the same queries over a QStringList of
//              the rows' search texts (the driver's name and the plate), lower-cased beforehand, the kept rows
//              given to the plain list and its frame painted.
// - scroll:    one wheel step down, then the frame. Floor: the same wheel step on the plain list, scrolled per
//              pixel by the same step.
//
// Each distribution nests its whole shipment, as the server's list does (the generated shipments of
// bench/support/bench_data.h), with two to five lines of customers. A frame is view->repaint(): the view's paint
// event runs the item layout Qt has postponed, then the viewport paints the visible rows, synchronously. Windows
// are offscreen, 480×800 (phone-like) and 1280×720.

#include "app/models/distribution.h"
#include "app/models/shipment.h"
#include "app/providers/distribution_provider.h"
#include "app/services/bases/request.h"
#include "app/views/distribution/distributions_page.h"
#include "bench/support/bench_data.h"
#include "bench/support/bench_lists.h"
#include "bench/support/bench_records.h"
#include "bench/support/bench_report.h"
#include "platform/state/scope.h"
#include "platform/ui/search_field.h"
#include "support/fake_backend.h"
#include "support/signed_in.h"

#include <QApplication>
#include <QCoroTask>
#include <QListView>
#include <QStringListModel>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

/** What a row's search covers, lower-cased: the registered driver's name and the plate. */
QString searchText(const Distribution &distribution)
{
    const auto &shipment = distribution.shipment;
    const QString driver = shipment && shipment->driver ? shipment->driver->name.value_or(QString()) : QString();
    const QString plate
        = shipment && shipment->vehicle ? shipment->vehicle->plateNumber.value_or(QString()) : QString();
    return (driver + u'\n' + plate).toLower();
}

/** The client pointed at a fake back end, the holders in a scope of their own, the distribution holder's first
    load over. */
struct World
{
    World()
    {
        if (!backend.start())
            qFatal("the fake back end could not listen");
        api::setApiBaseUrlForTesting(backend.baseUrl());
        if (!signedin::signIn(backend))
            qFatal("the sign-in could not be kept");
        QCoro::waitFor(distributionProvider().getAllDistributions());
    }

    FakeBackend backend;
    state::ScopeOverride scope;
};

/** The distribution page shown alone in a window of the given size, holding the list. */
struct Screen
{
    Screen(QSize size, const QList<Distribution> &list)
    {
        page = std::make_unique<DistributionsPage>();
        page->resize(size);
        page->show();
        distributionProvider().setState(DistributionNotifier::State::data(list));
        view = page->findChild<QListView *>(u"distributionList"_s);
        search = page->findChild<ui::SearchField *>(u"distributionSearchField"_s);
        // The page works its rows out on a worker, then shows them.
        if (view)
            bench::eventsUntil([this, &list] { return view->model()->rowCount() == list.size(); });
        if (!view || !search || view->model()->rowCount() != list.size())
            qFatal("the distribution page does not show its list");
        view->repaint();
    }

    std::unique_ptr<DistributionsPage> page;
    QListView *view = nullptr;
    ui::SearchField *search = nullptr;
};

QStringList titles(const QList<Distribution> &list)
{
    QStringList rows;
    rows.reserve(list.size());
    for (const Distribution &distribution : list)
        rows.push_back(distributionTitle(distribution));
    return rows;
}

void keystroke(benchmark::State &state)
{
    const int rows = int(state.range(0));
    const QList<Distribution> &list = bench::distributions(rows);
    World world;
    Screen screen(bench::windowSize(state), list);
    bench::PlainList floor(screen.view->size(), titles(list));
    QStringList keys;
    keys.reserve(list.size());
    for (const Distribution &distribution : list)
        keys.push_back(searchText(distribution));

    // A plate that the data holds (vehicle 10).
    bench::keystrokes(state, *screen.search, *screen.view, floor, keys, u"dk-1370"_s, bench::keystrokeTarget(rows));
}

void scrollStep(benchmark::State &state)
{
    const int rows = int(state.range(0));
    const QList<Distribution> &list = bench::distributions(rows);
    World world;
    Screen screen(bench::windowSize(state), list);
    bench::PlainList floor(screen.view->size(), titles(list));
    bench::scrollSteps(state, *screen.view, floor, bench::scrollTarget());
}

/** 10 k rows in a 480×800 (phone-like) and a 1280×720 window; manual time in ms. */
void sizes(benchmark::internal::Benchmark *bench)
{
    bench->ArgNames({"rows", "width", "height"});
    for (QSize size : {QSize(480, 800), QSize(1280, 720)})
        bench->Args({10000, size.width(), size.height()});
    bench->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(keystroke)->Name("distributions/keystroke")->Apply(sizes);
BENCHMARK(scrollStep)->Name("distributions/scrollStep")->Apply(sizes);

} // namespace

int main(int argc, char **argv)
{
    return bench::widgetsBenchmarkMain(argc, argv);
}
