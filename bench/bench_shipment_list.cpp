// The shipment list as a user feels it, at ten and a hundred thousand shipments, each figure against a plain
// QListView over a QStringListModel (uniform item sizes, the same window size) doing the same work in the same run:
//
// - shown:     a load ends (the holder goes from loading to the list) until the list's first frame is painted;
//              the page is reused, as the tab is (it lives as long as the shell). Floor: the plain list's model
//              given the same number of rows, and its frame painted.
// - keystroke: one more letter typed in the search field (real key events, "dk-1370" letter by letter) until the
//              narrowed list is painted. Floor: the same queries over a QStringList of the rows' search texts,
//              lower-cased beforehand, the kept rows given to the plain list and its frame painted.
// - first keystroke: the first letter typed after a load, when the page has not searched that list yet, a
//              tenth of a second after the list was set (a user sees the rows before typing). Floor: a
//              case-insensitive filter of the rows' search texts as the records hold them.
// - scroll:    one wheel step down, then the frame. Floor: the same wheel step on the plain list, scrolled per
//              pixel by the same step.
//
// A frame is view->repaint(): the view's paint event runs the item layout Qt has postponed, then the viewport
// paints the visible rows, synchronously. Windows are offscreen, 480×800 (phone-like) and 1280×720.

#include "app/models/shipment.h"
#include "app/providers/shipment_provider.h"
#include "app/services/bases/request.h"
#include "app/views/shipment/shipments_page.h"
#include "bench/support/bench_data.h"
#include "bench/support/bench_lists.h"
#include "bench/support/bench_report.h"
#include "platform/state/scope.h"
#include "platform/ui/search_field.h"
#include "support/fake_backend.h"
#include "support/signed_in.h"

#include <QApplication>
#include <QCoroTask>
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

/** The shipments of bench::shipmentsJson(count), decoded once per count. */
const QList<Shipment> &shipments(int count)
{
    static std::map<int, QList<Shipment>> decoded;
    auto found = decoded.find(count);
    if (found == decoded.end()) {
        const Json array = Json::parse(bench::shipmentsJson(count).toStdString());
        QList<Shipment> list;
        list.reserve(qsizetype(array.size()));
        for (const Json &item : array)
            list.push_back(Shipment::fromJson(item));
        found = decoded.emplace(count, std::move(list)).first;
    }
    return found->second;
}

/** What a row's search covers, lower-cased: the plate and the sheet number. */
QString searchText(const Shipment &shipment)
{
    const QString plate = shipment.vehicle ? shipment.vehicle->plateNumber.value_or(QString()) : QString();
    return (plate + u'\n' + shipment.sheetNumber.value_or(QString())).toLower();
}

/** The client pointed at a fake back end, the holders in a scope of their own, the shipment holder's first load over.
 */
struct World
{
    World()
    {
        if (!backend.start())
            qFatal("the fake back end could not listen");
        api::setApiBaseUrlForTesting(backend.baseUrl());
        if (!signedin::signIn(backend))
            qFatal("the sign-in could not be kept");
        QCoro::waitFor(shipmentProvider().getAllShipments());
    }

    FakeBackend backend;
    state::ScopeOverride scope;
};

/** The shipment page shown alone in a window of the given size, holding the list. */
struct Screen
{
    Screen(QSize size, const QList<Shipment> &list)
    {
        page = std::make_unique<ShipmentsPage>();
        page->resize(size);
        page->show();
        shipmentProvider().setState(ShipmentNotifier::State::data(list));
        QApplication::processEvents();
        view = page->findChild<QListView *>(u"shipmentList"_s);
        search = page->findChild<ui::SearchField *>(u"searchField"_s);
        if (!view || !search || view->model()->rowCount() != list.size())
            qFatal("the shipment page does not show its list");
        view->repaint();
    }

    std::unique_ptr<ShipmentsPage> page;
    QListView *view = nullptr;
    ui::SearchField *search = nullptr;
};

QStringList titles(const QList<Shipment> &list)
{
    QStringList rows;
    rows.reserve(list.size());
    for (const Shipment &shipment : list)
        rows.push_back(shipment.sheetNumber.value_or(QString()));
    return rows;
}

void shown(benchmark::State &state)
{
    const int rows = int(state.range(0));
    const QList<Shipment> &list = shipments(rows);
    World world;
    Screen screen(bench::windowSize(state), list);
    bench::PlainList floor(screen.view->size(), titles(list));
    // A reload: the holder shows loading (the list is hidden), then the answer comes.
    bench::shownFigure(
        state, *screen.view, floor, [] { shipmentProvider().setState(ShipmentNotifier::State::loading()); },
        [&] { shipmentProvider().setState(ShipmentNotifier::State::data(list)); },
        [&] { return screen.view->model()->rowCount() == rows && screen.view->isVisible(); }, bench::frameTarget(rows));
}

void keystroke(benchmark::State &state)
{
    const int rows = int(state.range(0));
    const QList<Shipment> &list = shipments(rows);
    World world;
    Screen screen(bench::windowSize(state), list);
    bench::PlainList floor(screen.view->size(), titles(list));
    QStringList keys;
    keys.reserve(list.size());
    for (const Shipment &shipment : list)
        keys.push_back(searchText(shipment));

    // A plate that the data holds (vehicle 10).
    bench::keystrokes(state, *screen.search, *screen.view, floor, keys, u"dk-1370"_s, bench::keystrokeTarget(rows));
}

void firstKeystroke(benchmark::State &state)
{
    const int rows = int(state.range(0));
    const QList<Shipment> &list = shipments(rows);
    World world;
    Screen screen(bench::windowSize(state), list);
    bench::PlainList floor(screen.view->size(), titles(list));
    QStringList texts; // as the records hold them, not lower-cased
    texts.reserve(list.size());
    for (const Shipment &shipment : list)
        texts.push_back((shipment.vehicle ? shipment.vehicle->plateNumber.value_or(QString()) : QString()) + u'\n'
            + shipment.sheetNumber.value_or(QString()));

    std::vector<double> floors, ours;
    for (auto _ : state) {
        screen.search->clear();
        shipmentProvider().setState(ShipmentNotifier::State::data(list)); // a reload: a list not searched yet
        // The first letter comes once the rows are seen: a tenth of a second later, quicker than anyone types
        // after a list appears. What the page does meanwhile off the window's thread (its search keys) is
        // then done or still running; what is left of it is inside the keystroke's time.
        QTest::qWait(100);
        floor.model.setStringList(texts);
        floors.push_back(bench::millisecondsOf([&] {
            QStringList kept;
            for (const QString &text : std::as_const(texts))
                if (text.contains(u"d"_s, Qt::CaseInsensitive))
                    kept.push_back(text);
            floor.model.setStringList(kept);
            floor.view.repaint();
        }));
        const double mine = bench::millisecondsOf([&] {
            QTest::keyClick(screen.search, 'd');
            screen.view->repaint();
        });
        ours.push_back(mine);
        state.SetIterationTime(mine / 1000.0);
    }
    if (screen.page->query() != u"d"_s || screen.view->model()->rowCount() == rows)
        state.SkipWithError("the key did not narrow the list");
    bench::report(state, bench::median(floors), bench::median(ours), "ms", bench::keystrokeTarget(rows));
}

void scrollStep(benchmark::State &state)
{
    const int rows = int(state.range(0));
    const QList<Shipment> &list = shipments(rows);
    World world;
    Screen screen(bench::windowSize(state), list);
    bench::PlainList floor(screen.view->size(), titles(list));
    bench::scrollSteps(state, *screen.view, floor, bench::scrollTarget());
}

BENCHMARK(shown)->Name("shipments/shown")->Apply(bench::listSizes);
BENCHMARK(keystroke)->Name("shipments/keystroke")->Apply(bench::listSizes);
BENCHMARK(firstKeystroke)->Name("shipments/firstKeystroke")->Apply(bench::listSizes);
BENCHMARK(scrollStep)->Name("shipments/scrollStep")->Apply(bench::listSizes);

} // namespace

int main(int argc, char **argv)
{
    return bench::widgetsBenchmarkMain(argc, argv);
}
