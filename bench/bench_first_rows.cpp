// The first seconds of the program itself, timed from outside as a user feels them: the program (trameloapp, with its
// application library, of bin/real_input/ as for bench_real_input) on an X display of its own (Xvfb) against the fake
// back end, its demo's shipments grown to the count, is signed in with synthetic input (XTest); what its window shows
// is seen through DAMAGE, and how long its GUI thread leaves the display waiting through the window manager's ping.
// Nothing in the program is told it is measured. As soon as the main navigation is seen, the "Chargments" tab is
// clicked, as by a user who goes to the list at once.
//
// - shell/longestPause/signIn/shipments/10k: from the sign-in (Enter in the password field, the demo's account; the
//   fields filled before) to the first rows of the shipment list, the longest wait of a _NET_WM_PING sent to the
//   program's window every 2 ms: the longest stretch in which its event loop did not turn (to within the 2 ms).
//   Floor: a window of another program on the same display (the plain list of bench/real_input/), pinged alike over
//   the same stretch: what the display and the machine add. Target: 16 ms.
// - shell/longestPause/storedSignIn/shipments/10k: the same from the start of the program with a stored sign-in
//   (the one the run before it stored): from the moment its window is found on the display (its first frames, the
//   splash screen and its 4 s, the main navigation) to the first rows. Same floor and target.
// - firstLoad/requestToRows/shipments/10k, 100k: the first load of the shipments after the sign-in, from the back
//   end's receipt of the program's GET /api/shipments (noted as the back end logs it) to the change of the window
//   that shows the list's first row. Floor, in the same run, after each of ours: the same bytes from the same back
//   end read by the plain loopback client (from the back end's receipt of its GET, noted the same way, to its last
//   byte), parsed by a simdjson parser reused from run to run, plus one frame of a list of as many rows made anew
//   (F5 in the plain list's window, which resets its model to every row: from the key to the first change of that
//   window). Targets: 2× the floor at 10 k, 2.5× at 100 k.
//
// Runs at 10 k: after one unmeasured sign-in, five rounds of a sign-in into an empty home, its floor, a start with
// the sign-in it stored and its floor; at 100 k, three sign-ins and their floors. Where Xvfb, XTest or DAMAGE are
// missing, the program says so and exits with 0. With BENCH_FIRST_ROWS_TRACE set, where each run's time went is
// written on the error output; with BENCH_FIRST_ROWS_PROGRAM set to a folder laid out as bin/real_input/ (its
// trameloapp and data/libapp.so, another build's), that program is run instead.

#include "bench/support/bench_report.h"
#include "bench/support/ping_probe.h"
#include "bench/support/plain_client.h"
#include "bench/support/timed_lines_process.h"
#include "bench/support/x_display.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <vector>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

using bench::Child;
using bench::Clock;
using bench::Display;
using bench::millisecondsBetween;

// Places of the program's window (its own coordinates) as its screens lay themselves out at 1280×720, and the
// colours that tell they are shown.
constexpr QPoint signInField {590, 300}, rail {100, 590}, firstBadge {271, 140};
constexpr QPoint userField {640, 288}, passwordField {640, 356}, shipmentsTab {120, 100};
constexpr uint32_t fieldFill = 0xf2f2ef, railFill = 0xf7f7f5, badgeFill = 0xe7f0ee;
constexpr uint32_t keyF5 = 0xffc2;

const QByteArray shipmentsRequest = "GET /api/shipments";

/** Where the program run stands: bin/real_input/, or another build's copy of it to set beside this one. */
QString programFolder()
{
    const QString other = qEnvironmentVariable("BENCH_FIRST_ROWS_PROGRAM");
    return other.isEmpty() ? QCoreApplication::applicationDirPath() + u"/real_input"_s : other;
}

/** One start of the program, to its first rows. */
struct Run
{
    double longestPause = 0, floorPause = 0; ///< ms: the program's window's longest ping wait, and the floor window's
    double requestToRows = 0; ///< ms
};

struct Samples
{
    std::vector<double> signInPause, signInFloorPause, storedPause, storedFloorPause, toRows, floorToRows;
};

/** The display, the fake back end and the floor's window, for one count of shipments. */
class World
{
public:
    /** Sets it all up; a reason when it could not. `skip` tells a missing tool (not a failure). */
    std::optional<QString> setUp(int count, bool *skip)
    {
        _count = count;
        *skip = true;
        QString why;
        _xvfb = std::make_unique<bench::Xvfb>(u"2600x760x24"_s, &why);
        if (_xvfb->name.isEmpty())
            return why;
        _display = Display::open(_xvfb->name, &why);
        if (!_display)
            return why;
        _probe = std::make_unique<bench::PingProbe>(_xvfb->name);
        if (!_probe->ready())
            return u"the display cannot be pinged"_s;

        *skip = false;
        const QString bin = QCoreApplication::applicationDirPath();
        _backend = std::make_unique<bench::TimedLinesProcess>(bin + u"/fake-backend"_s,
            QStringList {u"--port"_s, QString::number(REAL_INPUT_PORT), u"--shipments"_s, QString::number(count)});
        if (!_backend->started()
            || !_backend->waitFor(
                [](const QByteArray &line) { return line.startsWith("http://"); }, {}, Clock::now() + 600s))
            return u"the fake back end did not start on port %1"_s.arg(REAL_INPUT_PORT);

        if (!_floorHome.isValid())
            return u"no temporary folder"_s;
        _floor.process.setProcessEnvironment(bench::programEnvironment(_xvfb->name, _floorHome));
        _floor.process.setProcessChannelMode(QProcess::ForwardedChannels);
        _floor.process.start(bin + u"/real_input/real_input_floor"_s, {u"1300"_s, QString::number(count)});
        _floorWindow = _display->windowOf(_floor.process.processId(), 60s);
        if (!_floorWindow)
            return u"the floor's window was not shown"_s;
        _display->watch(_floorWindow);
        if (!bench::signInPlain(REAL_INPUT_PORT))
            return u"the plain client could not sign in at the fake back end"_s;
        // What the parser needs to read such an answer, made outside the timings.
        const auto fetched = bench::fetchPlain(REAL_INPUT_PORT, "/api/shipments");
        simdjson::dom::element root;
        if (!fetched || _parser.parse(fetched->body.constData(), std::size_t(fetched->body.size()), false).get(root))
            return u"the fake back end did not answer the shipments"_s;
        return std::nullopt;
    }

    /**
     * Starts the program with `home` and times it to its first rows: signed in on its sign-in screen, or, with
     * `stored`, from its start with the sign-in stored in that home. None when a screen did not come.
     */
    std::optional<Run> run(const QTemporaryDir &home, bool stored, QString *why)
    {
        Display &x = *_display;
        Child ours;
        ours.process.setProcessEnvironment(bench::programEnvironment(_xvfb->name, home));
        ours.process.setProcessChannelMode(QProcess::ForwardedChannels);
        ours.process.start(programFolder() + u"/trameloapp"_s, {});
        ours.process.waitForStarted(10000);
        const xcb_window_t window = x.windowOf(ours.process.processId(), 30s);
        if (!window) {
            *why = u"the program's window was not shown"_s;
            return std::nullopt;
        }
        x.watch(window);
        Clock::time_point from;
        if (stored) {
            _probe->start({window, _floorWindow});
            from = Clock::now();
        } else {
            x.focus(window);
            if (!x.waitForColour(window, signInField, fieldFill, 30s)) {
                *why = u"the sign-in page was not shown"_s;
                return std::nullopt;
            }
            x.settle(window, 300ms, 5s);
            x.click(window, userField);
            x.settle(window, 100ms, 2s);
            x.type(u"demo"_s);
            x.click(window, passwordField);
            x.settle(window, 100ms, 2s);
            x.type(u"demo1234"_s);
            x.settle(window, 300ms, 5s);
            _probe->start({window, _floorWindow});
            x.pump(Clock::now() + 20ms);
            from = Clock::now();
            x.key(bench::returnKey);
        }
        if (!x.waitForColour(window, rail, railFill, 30s)) {
            *why = stored ? u"the stored sign-in did not lead to the main navigation"_s
                          : u"the sign-in did not lead to the main navigation"_s;
            return std::nullopt;
        }
        x.click(window, shipmentsTab);
        // The first change of the window after which its first row's badge is shown.
        std::optional<Clock::time_point> rowsAt;
        const auto deadline = Clock::now() + 60s;
        while (!rowsAt) {
            const auto change = x.nextChange(window, deadline);
            if (!change || ours.process.state() == QProcess::NotRunning) {
                *why = ours.process.state() == QProcess::NotRunning
                    ? u"the program ended before its shipment list was shown (exit code %1)"_s.arg(
                        ours.process.exitCode())
                    : u"the shipment list was not shown"_s;
                return std::nullopt;
            }
            if (x.pixel(window, firstBadge) == badgeFill)
                rowsAt = change->at;
        }
        // The pings sent until then answered.
        x.pump(Clock::now() + 200ms);
        _probe->stop();
        const auto now = Clock::now();
        Run run;
        run.longestPause = _probe->longestWait(window, from, *rowsAt, now);
        run.floorPause = _probe->longestWait(_floorWindow, from, *rowsAt, now);
        const auto request = _backend->waitForLine(shipmentsRequest, from, now);
        if (!request) {
            *why = u"the back end did not log the program's request"_s;
            return std::nullopt;
        }
        run.requestToRows = millisecondsBetween(request->at, *rowsAt);
        if (qEnvironmentVariableIsSet("BENCH_FIRST_ROWS_TRACE"))
            trace(stored, from, *rowsAt, request->at, window, now);
        return run;
    }

    /** Where the time of a run went, on the error output: the back end's log and the long waits of the pings. */
    void trace(bool stored, Clock::time_point from, Clock::time_point rowsAt, Clock::time_point requestAt,
        xcb_window_t window, Clock::time_point now) const
    {
        std::fprintf(stderr, "%s: rows at %.1f ms, GET /api/shipments at %.1f ms\n", stored ? "stored" : "sign-in",
            millisecondsBetween(from, rowsAt), millisecondsBetween(from, requestAt));
        for (const auto &line : _backend->lines(from))
            std::fprintf(stderr, "  %8.1f back end: %s\n", millisecondsBetween(from, line.at), line.text.constData());
        for (const auto &ping : _probe->pings())
            if (ping.window == window && millisecondsBetween(ping.sent, ping.answered.value_or(now)) > 6)
                std::fprintf(stderr, "  %8.1f ping waited %.1f ms\n", millisecondsBetween(from, ping.sent),
                    millisecondsBetween(ping.sent, ping.answered.value_or(now)));
    }

    /** The floor of request → rows: the plain client's GET, the reused parse and one frame of the plain list. */
    std::optional<double> floorToRows()
    {
        Display &x = *_display;
        const auto since = Clock::now();
        const auto fetched = bench::fetchPlain(REAL_INPUT_PORT, "/api/shipments");
        const auto received = _backend->waitForLine(shipmentsRequest, since, Clock::now() + 5s);
        if (!fetched || !received)
            return std::nullopt;
        const double get = millisecondsBetween(received->at, fetched->lastByteAt);
        const double parse = bench::millisecondsOf([&] {
            simdjson::dom::element root;
            if (_parser.parse(fetched->body.constData(), std::size_t(fetched->body.size()), false).get(root))
                root = {};
            benchmark::DoNotOptimize(root);
        });
        x.focus(_floorWindow);
        const auto frame = x.frameAfter(_floorWindow, [&x] { x.key(keyF5); });
        if (!frame)
            return std::nullopt;
        return get + parse + millisecondsBetween(x.inputAt(), frame->first);
    }

private:
    int _count = 0;
    std::unique_ptr<bench::Xvfb> _xvfb;
    std::unique_ptr<Display> _display;
    std::unique_ptr<bench::PingProbe> _probe;
    std::unique_ptr<bench::TimedLinesProcess> _backend;
    QTemporaryDir _floorHome;
    Child _floor;
    xcb_window_t _floorWindow = 0;
    simdjson::dom::parser _parser;
};

/// Why a count could not be measured; every figure of it fails with it.
std::map<int, QString> failures;
/// Set when a tool is missing: every figure is skipped and the program exits with 0.
std::optional<QString> missingTool;

/** Measures one count once, for every figure of it. */
const Samples *measure(benchmark::State &state, int count)
{
    static std::map<int, Samples> measured;
    if (const auto found = measured.find(count); found != measured.end())
        return &found->second;
    const auto fail = [&state, count](const QString &why) -> const Samples * {
        failures[count] = why;
        state.SkipWithError(why.toStdString().c_str());
        return nullptr;
    };
    if (const auto failed = failures.find(count); failed != failures.end())
        return fail(failed->second);
    if (missingTool) {
        state.SkipWithError(missingTool->toStdString().c_str());
        return nullptr;
    }
    // One world at a time: each takes the port the program is built for.
    static std::unique_ptr<World> world;
    world.reset();
    world = std::make_unique<World>();
    bool skip = false;
    if (const auto why = world->setUp(count, &skip)) {
        if (skip) {
            missingTool = *why;
            state.SkipWithError(why->toStdString().c_str());
            return nullptr;
        }
        return fail(*why);
    }
    Samples samples;
    QString why;
    {
        // Unmeasured: the files the program reads come from the system's cache from now on.
        const QTemporaryDir home;
        if (!world->run(home, false, &why))
            return fail(why);
    }
    const int rounds = count >= 100000 ? 3 : 5;
    for (int round = 0; round < rounds; ++round) {
        const QTemporaryDir home;
        const auto signedIn = world->run(home, false, &why);
        if (!signedIn)
            return fail(why);
        const auto floor = world->floorToRows();
        if (!floor)
            return fail(u"the plain client did not read the shipments"_s);
        samples.signInPause.push_back(signedIn->longestPause);
        samples.signInFloorPause.push_back(signedIn->floorPause);
        samples.toRows.push_back(signedIn->requestToRows);
        samples.floorToRows.push_back(*floor);
        if (count >= 100000)
            continue;
        const auto started = world->run(home, true, &why);
        if (!started)
            return fail(why);
        const auto storedFloor = world->floorToRows();
        if (!storedFloor)
            return fail(u"the plain client did not read the shipments"_s);
        samples.storedPause.push_back(started->longestPause);
        samples.storedFloorPause.push_back(started->floorPause);
        samples.toRows.push_back(started->requestToRows);
        samples.floorToRows.push_back(*storedFloor);
    }
    return &measured.emplace(count, std::move(samples)).first->second;
}

enum class Figure { SignInPause, StoredSignInPause, RequestToRows };

void firstRowsFigure(benchmark::State &state)
{
    const int count = int(state.range(0));
    const auto figure = Figure(state.range(1));
    const Samples *samples = nullptr;
    for (auto _ : state) {
        samples = measure(state, count);
        if (!samples)
            return;
    }
    using bench::median;
    switch (figure) {
    case Figure::SignInPause:
        bench::report(
            state, median(samples->signInFloorPause), median(samples->signInPause), "ms", {.ratio = {}, .max = 16});
        break;
    case Figure::StoredSignInPause:
        bench::report(
            state, median(samples->storedFloorPause), median(samples->storedPause), "ms", {.ratio = {}, .max = 16});
        break;
    case Figure::RequestToRows:
        bench::report(state, median(samples->floorToRows), median(samples->toRows), "ms",
            {.ratio = count >= 100000 ? 2.5 : 2.0, .max = {}});
        break;
    }
}

} // namespace

BENCHMARK(firstRowsFigure)->Name("shell/longestPause/signIn/shipments/10k")->Args({10000, 0})->Iterations(1);
BENCHMARK(firstRowsFigure)->Name("shell/longestPause/storedSignIn/shipments/10k")->Args({10000, 1})->Iterations(1);
BENCHMARK(firstRowsFigure)->Name("firstLoad/requestToRows/shipments/10k")->Args({10000, 2})->Iterations(1);
BENCHMARK(firstRowsFigure)->Name("firstLoad/requestToRows/shipments/100k")->Args({100000, 2})->Iterations(1);

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (missingTool)
        std::fprintf(stderr, "bench_first_rows: skipped: %s\n", qPrintable(*missingTool));
    return 0;
}
