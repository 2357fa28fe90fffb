// The shipment list arriving in the program's window from the fake back end the program talks to (the
// fake-backend program of tests/support/, its demo's shipments grown to the count, in another process), while
// the window paints: the shipment page (the program's own screen on its holder) shown at 1280×720 beside a
// strip repainted at every 16 ms, as an animation would be.
//
// - load/requestToRows, reload/requestToRows: from the start of the load (the holder's first use, as the page
//   is opened; for the reload, the holder's reload on the shown list) to the end of the first paint of the list
//   holding every row. Floor, in the same run and process: the same bytes from the same back end read by a
//   plain loopback client (a blocking socket, into room made from the declared length), parsed by a reused
//   simdjson parser, plus one frame of a plain list of as many rows in the same window. Target: 2× the floor.
// - load/longestPause, reload/longestPause: the longest stretch in which the window's event loop does not
//   turn (no frame can be drawn), noted by a timer of interval 0, from the start of the load until its rows
//   are painted, the loop has turned 20 ms more and every worker is idle again; for the reload that includes the
//   release of the replaced list. Floor: the window painting while the plain client fetches the same answer on another
//   thread. Targets: 16 ms at 10 k, 100 ms at 100 k.
// - fakeBackend/firstByte: the time from the plain client's connect to the first byte of the answer, the
//   fake back end answering from its kept bytes. Floor: the same from answer_server (bench/server/), which
//   only writes bytes it made before. Targets: 50 ms at 10 k, 500 ms at 100 k.
// - fakeBackend/firstByteAfterChange: the same, for the first GET after one write that changes the store (the
//   plain client's PUT of one shipment's notes, answered before the GET is sent): the fake back end makes
//   again the views the change can alter and joins the list's bytes. Same floor and targets.

#include "app/providers/shipment_provider.h"
#include "app/services/bases/request.h"
#include "app/views/shipment/shipments_page.h"
#include "bench/support/answer_server_process.h"
#include "bench/support/bench_report.h"
#include "bench/support/fake_backend_process.h"
#include "bench/support/loop_gaps.h"
#include "bench/support/plain_client.h"
#include "bench/support/shipment_page_loads.h"
#include "platform/state/scope.h"
#include "support/demo_data.h"
#include "support/signed_in.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QListView>
#include <QStandardPaths>
#include <QStringListModel>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using bench::Fetched;
using bench::fetchPlain;
using bench::LoopGaps;
using bench::Pass;
using bench::PlainList;
using bench::spinUntil;
using bench::Window;

/** The write of the plain client that changes one shipment's notes (the one of index `index`), answered. */
bool changeOneShipment(quint16 port, int index, const QByteArray &notes)
{
    return fetchPlain(port, "/api/shipments/" + QByteArray::number(index), "PUT", R"({"notes":")" + notes + R"("})")
        .has_value();
}

struct Samples
{
    std::vector<double> floorPause, floorToRows, floorAfterChangeToRows, loadPause, reloadPause, loadToRows,
        reloadToRows, reloadAfterChangeToRows, firstByte, bareFirstByte, firstByteAfterChange;
};

/** Measures one size once, for every figure of that size. */
const Samples *measure(benchmark::State &state, int count, int runs)
{
    static std::map<int, Samples> measured;
    if (const auto found = measured.find(count); found != measured.end())
        return &found->second;
    Samples samples;
    {
        // The first byte from a server that only writes bytes made before.
        const bench::AnswerServerProcess bare(count);
        if (!bare.port) {
            state.SkipWithError("the answer server did not start");
            return nullptr;
        }
        for (int run = 0; run < runs; ++run)
            if (const auto fetched = fetchPlain(bare.port, "/api/shipments"))
                samples.bareFirstByte.push_back(fetched->firstByte);
    }
    const bench::FakeBackendProcess backend(count);
    if (backend.baseUrl.isEmpty()) {
        state.SkipWithError("the fake back end did not start");
        return nullptr;
    }
    const quint16 port = quint16(QUrl(backend.baseUrl).port());
    api::setApiBaseUrlForTesting(backend.baseUrl);
    if (!QCoro::waitFor(
            signedin::signInWithPassword(QString::fromLatin1(demo::username), QString::fromLatin1(demo::password)))) {
        state.SkipWithError("the demo user could not sign in");
        return nullptr;
    }
    Window window;
    PlainList plain(window, count);
    simdjson::dom::parser parser;
    // A first exchange of each kind outside the timings: the parser's room, the client's transport.
    {
        const auto fetched = fetchPlain(port, "/api/shipments");
        simdjson::dom::element root;
        if (!fetched || parser.parse(fetched->body.constData(), std::size_t(fetched->body.size()), false).get(root)) {
            state.SkipWithError("the fake back end did not answer the shipments");
            return nullptr;
        }
        static_cast<void>(plain.frame());
    }
    for (int run = 0; run < runs; ++run) {
        // Floor: the plain client, the reused parser and one frame of the plain list, one after the other.
        const auto floorToRows = [&]() -> std::optional<Fetched> {
            auto fetched = fetchPlain(port, "/api/shipments");
            if (!fetched)
                return std::nullopt;
            const double parse = bench::millisecondsOf([&] {
                simdjson::dom::element root;
                if (parser.parse(fetched->body.constData(), std::size_t(fetched->body.size()), false).get(root))
                    state.SkipWithError("the shipments are not JSON");
                benchmark::DoNotOptimize(root);
            });
            fetched->total += parse + plain.frame();
            return fetched;
        };
        const auto fetched = floorToRows();
        if (!fetched) {
            state.SkipWithError("the plain client did not read the shipments");
            return nullptr;
        }
        samples.floorToRows.push_back(fetched->total);
        samples.firstByte.push_back(fetched->firstByte);
        // The same after one write that changes one shipment, as the program's reload after a change below.
        const QByteArray notes = "Relevé du tour " + QByteArray::number(run);
        const auto afterChange
            = changeOneShipment(port, count / 2 + 7, notes + " (plain)") ? floorToRows() : std::nullopt;
        if (!afterChange) {
            state.SkipWithError("the plain client did not read the shipments after a write");
            return nullptr;
        }
        samples.floorAfterChangeToRows.push_back(afterChange->total);
        {
            // The pause floor: the window painting while the same answer is fetched on another thread.
            LoopGaps gaps;
            std::atomic<bool> done {false};
            std::thread fetching([&] {
                static_cast<void>(fetchPlain(port, "/api/shipments"));
                done = true;
            });
            spinUntil([&] { return done.load(); });
            fetching.join();
            samples.floorPause.push_back(gaps.longestMilliseconds());
        }
        QElapsedTimer settle;
        settle.start();
        spinUntil([&settle] { return settle.elapsed() > 300; });
        const auto changeOne = [port, count](const QByteArray &changed) {
            return [port, count, changed] {
                return changeOneShipment(port, count / 2 + 7, changed);
            };
        };
        const auto ours = bench::loadAndReload(window, count, Pass::Pauses, changeOne(notes));
        // Request → rows is timed at 10 k only, in a pass of its own.
        const auto timed
            = count < 100000 ? bench::loadAndReload(window, count, Pass::ToRows, changeOne(notes + " (rows)")) : ours;
        if (!ours || !timed) {
            state.SkipWithError("the shipments did not load");
            return nullptr;
        }
        samples.loadPause.push_back(ours->load.longestPause);
        samples.reloadPause.push_back(ours->reload.longestPause);
        samples.loadToRows.push_back(timed->load.toRows);
        samples.reloadToRows.push_back(timed->reload.toRows);
        samples.reloadAfterChangeToRows.push_back(timed->reloadAfterChange.toRows);
    }
    // After the other figures, so that none of them follows a write: one write that changes one shipment,
    // answered, then the list, three times a run.
    for (int run = 0; run < runs; ++run) {
        for (int write = 0; write < 3; ++write) {
            const QByteArray notes = "Relevé " + QByteArray::number(run * 3 + write);
            if (!fetchPlain(port, "/api/shipments/" + QByteArray::number(count / 2 + write), "PUT",
                    R"({"notes":")" + notes + R"("})")) {
                state.SkipWithError("the fake back end did not take the write");
                return nullptr;
            }
            const auto fetched = fetchPlain(port, "/api/shipments");
            if (!fetched || !fetched->body.contains(R"("notes":")" + notes + '"')) {
                state.SkipWithError("the shipments after the write are not the changed ones");
                return nullptr;
            }
            samples.firstByteAfterChange.push_back(fetched->firstByte);
        }
    }
    return &measured.emplace(count, std::move(samples)).first->second;
}

enum class Figure {
    LoadPause,
    ReloadPause,
    LoadToRows,
    ReloadToRows,
    FirstByte,
    FirstByteAfterChange,
    ReloadAfterChangeToRows
};

void loadFigure(benchmark::State &state)
{
    const int count = int(state.range(0));
    const auto figure = Figure(state.range(1));
    const Samples *samples = nullptr;
    for (auto _ : state) {
        samples = measure(state, count, count >= 100000 ? 2 : 5);
        if (!samples)
            return;
    }
    const double pauseTarget = count >= 100000 ? 100.0 : 16.0;
    switch (figure) {
    case Figure::LoadPause:
        bench::report(state, bench::median(samples->floorPause), bench::median(samples->loadPause), "ms",
            {.ratio = {}, .max = pauseTarget});
        break;
    case Figure::ReloadPause:
        bench::report(state, bench::median(samples->floorPause), bench::median(samples->reloadPause), "ms",
            {.ratio = {}, .max = pauseTarget});
        break;
    case Figure::LoadToRows:
        bench::report(state, bench::median(samples->floorToRows), bench::median(samples->loadToRows), "ms",
            {.ratio = 2.0, .max = {}});
        break;
    case Figure::ReloadToRows:
        bench::report(state, bench::median(samples->floorToRows), bench::median(samples->reloadToRows), "ms",
            {.ratio = 2.0, .max = {}});
        break;
    case Figure::ReloadAfterChangeToRows:
        bench::report(state, bench::median(samples->floorAfterChangeToRows),
            bench::median(samples->reloadAfterChangeToRows), "ms", {.ratio = 2.0, .max = {}});
        break;
    case Figure::FirstByte:
        bench::report(state, bench::median(samples->bareFirstByte), bench::median(samples->firstByte), "ms",
            {.ratio = {}, .max = count >= 100000 ? 500.0 : 50.0});
        break;
    case Figure::FirstByteAfterChange:
        bench::report(state, bench::median(samples->bareFirstByte), bench::median(samples->firstByteAfterChange), "ms",
            {.ratio = {}, .max = count >= 100000 ? 500.0 : 50.0});
        break;
    }
}
BENCHMARK(loadFigure)->Name("load/longestPause/shipments/10k")->Args({10000, 0})->Iterations(1);
BENCHMARK(loadFigure)->Name("reload/longestPause/shipments/10k")->Args({10000, 1})->Iterations(1);
BENCHMARK(loadFigure)->Name("load/requestToRows/shipments/10k")->Args({10000, 2})->Iterations(1);
BENCHMARK(loadFigure)->Name("reload/requestToRows/shipments/10k")->Args({10000, 3})->Iterations(1);
BENCHMARK(loadFigure)->Name("reloadAfterChange/requestToRows/shipments/10k")->Args({10000, 6})->Iterations(1);
BENCHMARK(loadFigure)->Name("fakeBackend/firstByte/shipments/10k")->Args({10000, 4})->Iterations(1);
BENCHMARK(loadFigure)->Name("fakeBackend/firstByteAfterChange/shipments/10k")->Args({10000, 5})->Iterations(1);
BENCHMARK(loadFigure)->Name("load/longestPause/shipments/100k")->Args({100000, 0})->Iterations(1);
BENCHMARK(loadFigure)->Name("reload/longestPause/shipments/100k")->Args({100000, 1})->Iterations(1);
BENCHMARK(loadFigure)->Name("fakeBackend/firstByte/shipments/100k")->Args({100000, 4})->Iterations(1);
BENCHMARK(loadFigure)->Name("fakeBackend/firstByteAfterChange/shipments/100k")->Args({100000, 5})->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QStandardPaths::setTestModeEnabled(true);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
