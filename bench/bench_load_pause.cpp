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
#include "platform/state/scope.h"
#include "support/demo_data.h"
#include "support/signed_in.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QListView>
#include <QScopeGuard>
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

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

using bench::LoopGaps;
using bench::Ticker;

/** Tells when the list's viewport has finished a paint. */
class PaintWatch : public QObject
{
public:
    bool painted = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Seen before the paint; the flag is read at a later turn of the loop, once the paint is over.
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

/** Turns the event loop until `done` holds; false when it did not within two minutes. With
    QEventLoop::WaitForMoreEvents, each turn waits for an event instead of turning at once. */
template<typename Done> bool spinUntil(Done &&done, QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 120000)
            return false;
        // The overload with a time drops WaitForMoreEvents.
        if (flags.testFlag(QEventLoop::WaitForMoreEvents))
            QCoreApplication::processEvents(flags);
        else
            QCoreApplication::processEvents(flags, 5);
    }
    return true;
}

bool workersIdle()
{
    return QThreadPool::globalInstance()->activeThreadCount() == 0;
}

/** The window: the ticker above the shipment page. */
struct Window
{
    QWidget window;
    Ticker *ticker = new Ticker;

    Window()
    {
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(ticker);
        window.resize(1280, 720);
        window.show();
    }
};

struct Timed
{
    double longestPause = 0, toRows = 0;
};

/** What the plain client read: the body, with room after it for the parser's padding, and its times. */
struct Fetched
{
    QByteArray body;
    double firstByte = 0, total = 0; ///< ms from the connect
};
std::optional<Fetched> fetchPlain(
    quint16 port, const QByteArray &path, const QByteArray &method = "GET", const QByteArray &body = {});

/** The write of the plain client that changes one shipment's notes (the one of index `index`), answered. */
bool changeOneShipment(quint16 port, int index, const QByteArray &notes)
{
    return fetchPlain(port, "/api/shipments/" + QByteArray::number(index), "PUT", R"({"notes":")" + notes + R"("})")
        .has_value();
}

struct Loads
{
    Timed load, reload, reloadAfterChange;
};

/** Turns the event loop until `done`, waiting for events as the program does (woken at least every
    millisecond to look), instead of turning it without rest: a thread that spins on the loop takes a core, and
    on this machine its system calls slow the others. */
template<typename Done> bool waitUntil(Done &&done)
{
    QTimer look;
    look.start(1);
    return spinUntil(done, QEventLoop::WaitForMoreEvents);
}

/** What one pass times: the pauses (a timer of interval 0 notes the loop's turns, which keeps it turning), or
    request → rows (the loop waits for events, as in the program). */
enum class Pass { Pauses, ToRows };

/** The page opened on a fresh scope (which starts the first load), until its rows are painted and the load's
    aftermath is over (see `settled`); then a reload the same way, and another once one shipment changed
    (`changedNotes`). */
std::optional<Loads> loadAndReload(Window &window, int count, quint16 port, const QByteArray &changedNotes, Pass pass)
{
    state::ScopeOverride scope;
    PaintWatch watch;
    std::optional<Loads> result(std::in_place);
    const auto rowsShown = [&](QListView *view, quint64 since) {
        return watch.painted && shipmentProvider().revision() != since && shipmentProvider().state().hasData()
            && view->model()->rowCount() == count;
    };
    QElapsedTimer clock;
    const auto until = [pass](auto &&done) {
        return pass == Pass::Pauses ? spinUntil(done) : waitUntil(done);
    };
    // The load's aftermath over: the loop turned 20 ms more, so that what the load left to a timer of it (the return
    // of freed memory) has started, then the workers idle.
    const auto settled = [&until] {
        QElapsedTimer turned;
        turned.start();
        return until([&turned] { return turned.elapsed() >= 20 && workersIdle(); });
    };
    {
        std::optional<LoopGaps> gaps;
        if (pass == Pass::Pauses)
            gaps.emplace();
        clock.start();
        auto *page = new ShipmentsPage;
        window.window.layout()->addWidget(page);
        auto *view = page->findChild<QListView *>(u"shipmentList"_s);
        view->viewport()->installEventFilter(&watch);
        // Only a paint after the list arrived counts.
        QObject::connect(&shipmentProvider(), &state::HolderBase::changed, &watch, [&watch] { watch.painted = false; });
        if (!until([&] { return rowsShown(view, 0); }))
            return std::nullopt;
        result->load.toRows = double(clock.nsecsElapsed()) / 1e6;
        if (!settled())
            return std::nullopt;
        result->load.longestPause = gaps ? gaps->longestMilliseconds() : 0;
    }
    auto *view = window.window.findChild<QListView *>(u"shipmentList"_s);
    const auto reload = [&](Timed &timed) {
        std::optional<LoopGaps> gaps;
        if (pass == Pass::Pauses)
            gaps.emplace();
        watch.painted = false;
        const quint64 before = shipmentProvider().revision();
        clock.restart();
        shipmentProvider().getAllShipments();
        if (!until([&] { return rowsShown(view, before) && shipmentProvider().revision() > before + 1; }))
            return false;
        timed.toRows = double(clock.nsecsElapsed()) / 1e6;
        if (!settled())
            return false;
        timed.longestPause = gaps ? gaps->longestMilliseconds() : 0;
        return true;
    };
    if (!reload(result->reload))
        return std::nullopt;
    // The write outside the timings; the reload then reads one changed element among the unchanged ones.
    if (!changeOneShipment(port, count / 2 + 7, changedNotes) || !reload(result->reloadAfterChange))
        return std::nullopt;
    // The page and its list go with the scope, outside the timings.
    delete window.window.findChild<ShipmentsPage *>();
    return result;
}

/** The plain loopback client: one request (a GET unless told) on a blocking socket, the body read into room
    made from its declared length. None when the exchange failed or did not answer 200. */
std::optional<Fetched> fetchPlain(
    quint16 port, const QByteArray &path, const QByteArray &method, const QByteArray &body)
{
    QElapsedTimer clock;
    clock.start();
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    if (socket < 0)
        return std::nullopt;
    const auto closing = qScopeGuard([socket] { ::close(socket); });
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        return std::nullopt;
    // The token the fake back end gives the demo user; the bare server reads no header.
    QByteArray request = method + ' ' + path
        + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: application/json\r\nAuthorization: Bearer demo-token-1\r\n";
    if (!body.isEmpty())
        request += "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n";
    request += "Connection: close\r\n\r\n" + body;
    if (::send(socket, request.constData(), std::size_t(request.size()), 0) != request.size())
        return std::nullopt;
    Fetched fetched;
    QByteArray head;
    char start[16384];
    qsizetype headEnd = -1;
    while (headEnd < 0) {
        const ssize_t got = ::recv(socket, start, sizeof start, 0);
        if (got <= 0)
            return std::nullopt;
        if (head.isEmpty())
            fetched.firstByte = double(clock.nsecsElapsed()) / 1e6;
        head.append(start, qsizetype(got));
        headEnd = head.indexOf("\r\n\r\n");
    }
    if (!head.startsWith("HTTP/1.1 200"))
        return std::nullopt;
    qsizetype length = -1;
    for (const QByteArray &line : head.left(headEnd).split('\n'))
        if (line.toLower().startsWith("content-length:"))
            length = line.mid(15).trimmed().toLongLong();
    if (length < 0)
        return std::nullopt;
    fetched.body.reserve(length + qsizetype(simdjson::SIMDJSON_PADDING));
    fetched.body.append(head.constData() + headEnd + 4, head.size() - headEnd - 4);
    fetched.body.resize(length);
    qsizetype at = head.size() - headEnd - 4;
    while (at < length) {
        const ssize_t got = ::recv(socket, fetched.body.data() + at, std::size_t(length - at), 0);
        if (got <= 0)
            return std::nullopt;
        at += qsizetype(got);
    }
    fetched.total = double(clock.nsecsElapsed()) / 1e6;
    return fetched;
}

/** The floor's list: a plain list of as many rows, shown in the window in place of the page. */
struct PlainList
{
    QListView *view = new QListView;
    QStringListModel model;
    QStringList rows;

    PlainList(Window &window, int count)
    {
        view->setUniformItemSizes(true);
        view->setModel(&model);
        window.window.layout()->addWidget(view);
        view->hide();
        rows.reserve(count);
        for (int i = 0; i < count; ++i)
            rows.append(QStringLiteral("Chargement F-%1 · Moussa · AB-%2-CD").arg(i).arg(i % 997));
    }

    /** One frame of the list reset to every row: the model set, then the view painted. */
    double frame()
    {
        view->show();
        QCoreApplication::processEvents();
        const double time = bench::millisecondsOf([this] {
            model.setStringList(rows);
            view->repaint();
        });
        model.setStringList({});
        view->hide();
        return time;
    }
};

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
        const auto ours = loadAndReload(window, count, port, notes, Pass::Pauses);
        // Request → rows is timed at 10 k only, in a pass of its own.
        const auto timed = count < 100000 ? loadAndReload(window, count, port, notes + " (rows)", Pass::ToRows) : ours;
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
