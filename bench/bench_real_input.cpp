// The shipment list of the program itself at 10 k shipments, timed from outside as a user feels it: the program
// (trameloapp, with its application library) runs on an X display of its own (Xvfb) against the fake back end,
// is signed in and driven with synthetic input (XTest), and a frame is seen when the window's content changes
// (DAMAGE). Nothing in the program is told it is measured.
//
// - realInput/scrollStep: a wheel step (button 5 or 4, pressed and released) over the list to the frame.
// - realInput/keystroke: one more letter typed in the search field (or one deleted) to the frame.
// - realInput/firstKeystroke: the first letter typed a tenth of a second after the list has appeared after a
//   load (the page's refresh button, the search field empty before).
//
// A frame is over at the last change of the window that follows the input before 25 ms pass without one;
// changes smaller than a text cursor's (its blinking) are not frames. Floor, in the same run, on the same
// display, timed by the same code, interleaved with ours (wheel steps one by one, keys in blocks): a plain Qt
// program (bench/real_input/) with a QListView of 10 000 rows (uniform item sizes, a QStringListModel) under
// a QLineEdit that filters it, in a 1280×720 window. Targets: 4 ms for a wheel step, 8 ms for a keystroke,
// the first one included.
//
// The program of bin/real_input/ is this build's trameloapp, its application library linked from the same
// objects as bin/data/'s but for the request layer, compiled with a loopback back end's address (see
// bench/CMakeLists.txt). Where Xvfb, XTest or DAMAGE are missing, the program says so and exits with 0.

#include "bench/support/bench_report.h"
#include "bench/support/x_display.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <poll.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

using bench::backSpace;
using bench::Child;
using bench::Clock;
using bench::Display;
using bench::millisecondsBetween;
using bench::restBefore;
using bench::returnKey;

/** Everything the figures are taken on: the display, the fake back end, the floor and the program, signed in
    and showing the shipment list. */
class World
{
public:
    /** Sets it all up; a reason when it could not. `skip` tells a missing tool (not a failure). */
    std::optional<QString> setUp(bool *skip)
    {
        *skip = true;
        QString why;
        _xvfb = std::make_unique<bench::Xvfb>(u"2600x760x24"_s, &why);
        if (_xvfb->name.isEmpty())
            return why;
        _displayName = _xvfb->name;
        _display = Display::open(_displayName, &why);
        if (!_display)
            return why;

        *skip = false;
        const QString bin = QCoreApplication::applicationDirPath();
        _backend.process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        _backend.process.start(bin + u"/fake-backend"_s,
            {u"--port"_s, QString::number(REAL_INPUT_PORT), u"--shipments"_s, QString::number(shipmentCount)});
        while (!_backend.process.canReadLine() && _backend.process.waitForReadyRead(300000)) { }
        if (!_backend.process.readLine().startsWith("http://"))
            return u"the fake back end did not start on port %1"_s.arg(REAL_INPUT_PORT);
        // It logs every request on its output, read and let go as it comes.
        QObject::connect(&_backend.process, &QProcess::readyReadStandardOutput, &_backend.process,
            [this] { static_cast<void>(_backend.process.readAllStandardOutput()); });

        if (!_home.isValid())
            return u"no temporary folder"_s;
        start(_floor, bin + u"/real_input/real_input_floor"_s, {u"1300"_s, QString::number(shipmentCount)});
        start(_ours, bin + u"/real_input/trameloapp"_s, {});
        floorWindow = _display->windowOf(_floor.process.processId(), 30s);
        ourWindow = _display->windowOf(_ours.process.processId(), 30s);
        if (!floorWindow || !ourWindow)
            return u"a window was not shown"_s;
        _display->watch(floorWindow);
        _display->watch(ourWindow);
        return signInAndOpenTheList();
    }

    Display &display() { return *_display; }

    static constexpr int shipmentCount = 10000;
    xcb_window_t floorWindow = 0;
    xcb_window_t ourWindow = 0;

    // Places in the windows (their own coordinates), as the screens lay themselves out at 1280×720.
    static constexpr QPoint floorList {640, 380};
    static constexpr QPoint ourSearch {690, 86};
    static constexpr QPoint ourList {760, 420};
    static constexpr QPoint ourRefresh {1196, 32};

private:
    void start(Child &child, const QString &program, const QStringList &arguments)
    {
        // An empty home: no stored sign-in.
        child.process.setProcessEnvironment(bench::programEnvironment(_displayName, _home));
        child.process.setProcessChannelMode(QProcess::ForwardedChannels);
        child.process.start(program, arguments);
        child.process.waitForStarted(10000);
    }

    std::optional<QString> signInAndOpenTheList()
    {
        Display &x = *_display;
        // Colours of the screens at 1280×720 that tell they are shown.
        constexpr QPoint signInField {590, 300}, rail {100, 590}, firstBadge {271, 140};
        constexpr QPoint userField {640, 288}, passwordField {640, 356};
        constexpr uint32_t fieldFill = 0xf2f2ef, railFill = 0xf7f7f5, badgeFill = 0xe7f0ee;
        constexpr QPoint shipmentsTab {120, 100};

        x.focus(ourWindow);
        // After the splash screen's delay.
        if (!x.waitForColour(ourWindow, signInField, fieldFill, 30s))
            return u"the sign-in page was not shown"_s;
        x.settle(ourWindow, 300ms, 5s);
        x.click(ourWindow, userField);
        x.settle(ourWindow, 100ms, 2s);
        x.type(u"demo"_s);
        x.click(ourWindow, passwordField);
        x.settle(ourWindow, 100ms, 2s);
        x.type(u"demo1234"_s);
        x.key(returnKey);
        if (!x.waitForColour(ourWindow, rail, railFill, 30s))
            return u"the sign-in did not lead to the main navigation"_s;
        x.settle(ourWindow, 300ms, 10s);
        x.click(ourWindow, shipmentsTab);
        if (!x.waitForColour(ourWindow, firstBadge, badgeFill, 60s))
            return u"the shipment list was not shown"_s;
        x.settle(ourWindow, 300ms, 10s);
        return std::nullopt;
    }

    std::unique_ptr<bench::Xvfb> _xvfb;
    Child _backend;
    Child _floor;
    Child _ours;
    QByteArray _displayName;
    std::unique_ptr<Display> _display;
    QTemporaryDir _home;
};

World *world = nullptr;
/// Why the program could not be set up, when it could not: every figure fails with it.
std::optional<QString> failure;

bool setUpFailed(benchmark::State &state)
{
    if (!failure)
        return false;
    state.SkipWithError(failure->toStdString().c_str());
    return true;
}

/** Milliseconds from the input to the end of its frame; none when no frame came. */
std::optional<double> timeFrame(xcb_window_t window, const std::function<void()> &input)
{
    Display &x = world->display();
    const auto frame = x.frameAfter(window, input);
    if (!frame)
        return std::nullopt;
    return millisecondsBetween(x.inputAt(), frame->last);
}

/** The pointer over the list of `window`, then one wheel step there. */
std::optional<double> timeWheel(xcb_window_t window, QPoint list, bool down)
{
    Display &x = world->display();
    x.moveTo(window, list);
    return timeFrame(window, [&x, down] { x.wheel(down); });
}

/** One key in the window that has the keyboard. */
std::optional<double> timeKey(xcb_window_t window, uint32_t keysym)
{
    Display &x = world->display();
    return timeFrame(window, [&x, keysym] { x.key(keysym); });
}

/**
 * Gives the keyboard to the window's search field. The floor's field keeps the focus within its window; the
 * program's window gives it to its content whenever it is activated again (host/win32_window.cpp), so the search
 * field is clicked, as a user would.
 */
void toSearchField(xcb_window_t window)
{
    Display &x = world->display();
    x.focus(window);
    x.settle(window, 300ms, 3s);
    if (window == world->ourWindow) {
        x.click(window, World::ourSearch);
        x.settle(window, 300ms, 3s);
    }
}

/** Collects floor and ours pairs; reports the medians. */
struct Pairs
{
    std::vector<double> floors, ours;

    bool add(benchmark::State &state, std::optional<double> floor, std::optional<double> mine)
    {
        if (!floor || !mine) {
            state.SkipWithError("no frame came after an input");
            return false;
        }
        floors.push_back(*floor);
        ours.push_back(*mine);
        state.SetIterationTime(*mine / 1000.0);
        return true;
    }
};

void scrollStep(benchmark::State &state)
{
    if (setUpFailed(state))
        return;
    // One unmeasured step each first.
    timeWheel(world->floorWindow, World::floorList, true);
    timeWheel(world->ourWindow, World::ourList, true);
    Pairs pairs;
    bool down = false;
    for (auto _ : state) {
        // Down and up in turn, so that the list stays near its top.
        down = !down;
        const auto floor = timeWheel(world->floorWindow, World::floorList, down);
        const auto mine = timeWheel(world->ourWindow, World::ourList, down);
        if (!pairs.add(state, floor, mine))
            return;
    }
    bench::report(state, bench::median(pairs.floors), bench::median(pairs.ours), "ms", {.ratio = {}, .max = 4});
}

/** The keys typed and deleted in turn: a plate's start ("dk-5"), then back to an empty field. */
constexpr std::array<uint32_t, 8> typing {'d', 'k', '-', '5', backSpace, backSpace, backSpace, backSpace};

void keystroke(benchmark::State &state)
{
    if (setUpFailed(state))
        return;
    // Taking the keyboard from a window repaints it: the keys go in blocks, one window's then the other's, a
    // round of typing and deleting each. One unmeasured key each first (and its deletion).
    for (const xcb_window_t window : {world->floorWindow, world->ourWindow}) {
        toSearchField(window);
        timeKey(window, 'd');
        timeKey(window, backSpace);
    }
    Pairs pairs;
    std::size_t next = 0;
    std::vector<std::optional<double>> floors;
    for (auto _ : state) {
        const std::size_t at = next++ % typing.size();
        if (at == 0) {
            toSearchField(world->floorWindow);
            floors.clear();
            for (uint32_t keysym : typing)
                floors.push_back(timeKey(world->floorWindow, keysym));
            toSearchField(world->ourWindow);
        }
        if (!pairs.add(state, floors[at], timeKey(world->ourWindow, typing[at])))
            return;
    }
    // The field left empty for what follows.
    while (next % typing.size())
        timeKey(world->ourWindow, typing[next++ % typing.size()]);
    bench::report(state, bench::median(pairs.floors), bench::median(pairs.ours), "ms", {.ratio = {}, .max = 8});
}

/** The list loaded again (the refresh button, the keyboard given back to the empty search field), then the first
    letter a tenth of a second after the list has appeared. */
std::optional<double> timeFirstKey()
{
    Display &x = world->display();
    const xcb_window_t window = world->ourWindow;
    x.settle(window, restBefore, 3s);
    x.click(window, World::ourRefresh);
    x.click(window, World::ourSearch);
    // The page shows its spinner (a small change of the list's area, repeated) while the list loads, then the
    // list: the first large change of that area after a spinner's.
    const QRect listArea(250, 130, 1000, 560);
    const auto deadline = Clock::now() + 10s;
    bool loading = false;
    std::optional<Clock::time_point> shown;
    while (!shown) {
        const auto change = x.nextChange(window, deadline);
        if (!change)
            return std::nullopt;
        if (!change->area.intersects(listArea))
            continue;
        const bool large = change->area.width() * change->area.height() > 200 * 200;
        if (!large)
            loading = true;
        else if (loading)
            shown = change->at;
    }
    x.pump(*shown + 100ms);
    const auto frame = x.frameAfter(
        window, [&x] { x.key('d'); }, false);
    const auto time = frame ? std::optional(millisecondsBetween(x.inputAt(), frame->last)) : std::nullopt;
    // Deleted again, unmeasured, for the next load.
    x.frameAfter(window, [&x] { x.key(backSpace); });
    return time;
}

void firstKeystroke(benchmark::State &state)
{
    if (setUpFailed(state))
        return;
    // The floor has nothing to build after a load: its figure is its keystroke, a letter typed and deleted.
    const auto iterations = state.max_iterations;
    std::vector<std::optional<double>> floors;
    toSearchField(world->floorWindow);
    for (benchmark::IterationCount i = 0; i < iterations; ++i) {
        floors.push_back(timeKey(world->floorWindow, 'd'));
        timeKey(world->floorWindow, backSpace);
    }
    world->display().focus(world->ourWindow);
    // One unmeasured load and key first.
    timeFirstKey();
    Pairs pairs;
    std::size_t next = 0;
    for (auto _ : state)
        if (!pairs.add(state, floors[next++], timeFirstKey()))
            return;
    bench::report(state, bench::median(pairs.floors), bench::median(pairs.ours), "ms", {.ratio = {}, .max = 8});
}

} // namespace

BENCHMARK(scrollStep)
    ->Name("realInput/scrollStep/shipments/10k")
    ->Iterations(30)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(keystroke)
    ->Name("realInput/keystroke/shipments/10k")
    ->Iterations(32)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(firstKeystroke)
    ->Name("realInput/firstKeystroke/shipments/10k")
    ->Iterations(15)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    World setUp;
    bool skip = false;
    const auto why = setUp.setUp(&skip);
    if (why && skip) {
        std::fprintf(stderr, "bench_real_input: skipped: %s\n", qPrintable(*why));
        return 0;
    }
    world = &setUp;
    failure = why;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
