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

using Clock = std::chrono::steady_clock;

double millisecondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

/// A change of a window smaller than this (in pixels) is a text cursor blinking, not a frame.
constexpr int cursorArea = 1000;
/// A frame is over once the window has not changed for this long.
constexpr auto frameTail = 25ms;
/// The window is at rest before an input once it has not changed for this long.
constexpr auto restBefore = 150ms;

/** Our connection to the display: input through XTest, the changes of the watched windows through DAMAGE. */
class Display
{
public:
    /** Connects to `name`; none, with the reason in `why`, when it cannot or an extension is missing. */
    static std::unique_ptr<Display> open(const QByteArray &name, QString *why)
    {
        auto display = std::unique_ptr<Display>(new Display);
        display->_c = xcb_connect(name.constData(), nullptr);
        if (!display->_c || xcb_connection_has_error(display->_c)) {
            *why = u"cannot connect to the display "_s + QString::fromLatin1(name);
            return nullptr;
        }
        const xcb_query_extension_reply_t *test = xcb_get_extension_data(display->_c, &xcb_test_id);
        const xcb_query_extension_reply_t *damage = xcb_get_extension_data(display->_c, &xcb_damage_id);
        if (!test || !test->present || !damage || !damage->present) {
            *why = u"the display has no XTEST or no DAMAGE extension"_s;
            return nullptr;
        }
        display->_damageEvent = damage->first_event + XCB_DAMAGE_NOTIFY;
        free(xcb_damage_query_version_reply(display->_c, xcb_damage_query_version(display->_c, 1, 1), nullptr));
        display->_root = xcb_setup_roots_iterator(xcb_get_setup(display->_c)).data->root;
        display->readKeyboard();
        return display;
    }

    ~Display()
    {
        if (_c)
            xcb_disconnect(_c);
    }

    Display(const Display &) = delete;
    Display &operator=(const Display &) = delete;

    /** The shown top-level window of process `pid` (its _NET_WM_PID); 0 when none is shown within `patience`. */
    xcb_window_t windowOf(qint64 pid, std::chrono::milliseconds patience)
    {
        const xcb_atom_t pidAtom = atom("_NET_WM_PID");
        const auto deadline = Clock::now() + patience;
        while (Clock::now() < deadline) {
            xcb_query_tree_reply_t *tree = xcb_query_tree_reply(_c, xcb_query_tree(_c, _root), nullptr);
            xcb_window_t found = 0;
            if (tree) {
                const xcb_window_t *children = xcb_query_tree_children(tree);
                for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
                    auto *attributes
                        = xcb_get_window_attributes_reply(_c, xcb_get_window_attributes(_c, children[i]), nullptr);
                    const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
                    free(attributes);
                    if (!viewable)
                        continue;
                    auto *property = xcb_get_property_reply(
                        _c, xcb_get_property(_c, 0, children[i], pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
                    if (property && xcb_get_property_value_length(property) == 4
                        && *static_cast<const uint32_t *>(xcb_get_property_value(property)) == uint32_t(pid))
                        found = children[i];
                    free(property);
                }
                free(tree);
            }
            if (found)
                return found;
            std::this_thread::sleep_for(50ms);
        }
        return 0;
    }

    /** Starts noting every change of `window`'s content (its children's included). */
    void watch(xcb_window_t window)
    {
        const xcb_damage_damage_t damage = xcb_generate_id(_c);
        xcb_damage_create(_c, damage, window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        xcb_flush(_c);
    }

    /** The window's place on the screen. */
    QRect geometry(xcb_window_t window)
    {
        auto *geometry = xcb_get_geometry_reply(_c, xcb_get_geometry(_c, window), nullptr);
        auto *origin = xcb_translate_coordinates_reply(_c, xcb_translate_coordinates(_c, window, _root, 0, 0), nullptr);
        QRect rect;
        if (geometry && origin)
            rect = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
        free(geometry);
        free(origin);
        return rect;
    }

    /** The colour (0xRRGGBB) of the screen at a point of `window`. */
    uint32_t pixel(xcb_window_t window, QPoint at)
    {
        const QPoint onScreen = geometry(window).topLeft() + at;
        auto *image = xcb_get_image_reply(_c,
            xcb_get_image(
                _c, XCB_IMAGE_FORMAT_Z_PIXMAP, _root, int16_t(onScreen.x()), int16_t(onScreen.y()), 1, 1, ~0u),
            nullptr);
        uint32_t colour = 0;
        if (image && xcb_get_image_data_length(image) >= 4)
            colour = *reinterpret_cast<const uint32_t *>(xcb_get_image_data(image)) & 0xffffff;
        free(image);
        return colour;
    }

    /** Waits until the point of `window` shows `colour`; false when it did not within `patience`. */
    bool waitForColour(xcb_window_t window, QPoint at, uint32_t colour, std::chrono::milliseconds patience)
    {
        const auto deadline = Clock::now() + patience;
        while (pixel(window, at) != colour) {
            if (Clock::now() > deadline)
                return false;
            pump(Clock::now() + 20ms);
        }
        return true;
    }

    /** Gives `window` the keyboard, as a window manager does when the user picks a window. */
    void focus(xcb_window_t window)
    {
        xcb_set_input_focus(_c, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
        xcb_flush(_c);
    }

    void moveTo(xcb_window_t window, QPoint at)
    {
        const QPoint onScreen = geometry(window).topLeft() + at;
        xcb_test_fake_input(
            _c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, _root, int16_t(onScreen.x()), int16_t(onScreen.y()), XCB_NONE);
        xcb_flush(_c);
    }

    void press(uint8_t button)
    {
        xcb_test_fake_input(_c, XCB_BUTTON_PRESS, button, XCB_CURRENT_TIME, _root, 0, 0, XCB_NONE);
        xcb_test_fake_input(_c, XCB_BUTTON_RELEASE, button, XCB_CURRENT_TIME, _root, 0, 0, XCB_NONE);
        xcb_flush(_c);
    }

    void click(xcb_window_t window, QPoint at)
    {
        moveTo(window, at);
        press(1);
    }

    /** One wheel step: down (button 5) or up (button 4). */
    void wheel(bool down) { press(down ? 5 : 4); }

    /** Presses and releases the key of `keysym` (a Latin-1 character or an X keysym such as 0xff08, BackSpace). */
    bool key(uint32_t keysym)
    {
        const auto code = _keycodes.find(keysym);
        if (code == _keycodes.end())
            return false;
        xcb_test_fake_input(_c, XCB_KEY_PRESS, code->second, XCB_CURRENT_TIME, _root, 0, 0, XCB_NONE);
        xcb_test_fake_input(_c, XCB_KEY_RELEASE, code->second, XCB_CURRENT_TIME, _root, 0, 0, XCB_NONE);
        xcb_flush(_c);
        return true;
    }

    /** Types a text of lower-case letters, digits and dashes, a key every 20 ms. */
    bool type(const QString &text)
    {
        for (QChar c : text) {
            if (!key(c.unicode()))
                return false;
            pump(Clock::now() + 20ms);
        }
        return true;
    }

    /** Waits until `window` has not changed for `quiet`, at most `patience`; false when it kept changing. */
    bool settle(xcb_window_t window, std::chrono::milliseconds quiet, std::chrono::milliseconds patience)
    {
        const auto deadline = Clock::now() + patience;
        auto quietUntil = Clock::now() + quiet;
        while (Clock::now() < quietUntil) {
            if (Clock::now() > deadline)
                return false;
            if (const auto change = nextChange(window, std::min(quietUntil, deadline)))
                quietUntil = change->at + quiet;
        }
        return true;
    }

    struct Frame
    {
        Clock::time_point first; ///< the first change after the input
        Clock::time_point last; ///< the change that ended the frame
    };

    /**
     * Sends the input once `window` is at rest (unless told not to wait) and waits for the frame it brings; none when
     * the window did not change within two seconds. The time is taken just before the input leaves for the server.
     */
    std::optional<Frame> frameAfter(xcb_window_t window, const std::function<void()> &input, bool atRest = true)
    {
        if (atRest)
            settle(window, restBefore, 3s);
        // What came before the input is not its frame.
        pump(Clock::now());
        _inputAt = Clock::now();
        input();
        const auto first = nextChange(window, _inputAt + 2s);
        if (!first)
            return std::nullopt;
        Frame frame {first->at, first->at};
        while (const auto change = nextChange(window, frame.last + frameTail))
            frame.last = change->at;
        return frame;
    }

    /** When the input of the last frameAfter left. */
    Clock::time_point inputAt() const { return _inputAt; }

    /** The next change of `window` larger than a cursor, before `deadline`. */
    struct Change
    {
        Clock::time_point at;
        QRect area;
    };
    std::optional<Change> nextChange(xcb_window_t window, Clock::time_point deadline)
    {
        while (true) {
            while (xcb_generic_event_t *event = xcb_poll_for_event(_c)) {
                const auto at = Clock::now();
                std::optional<Change> change;
                if ((event->response_type & 0x7f) == _damageEvent) {
                    auto *damage = reinterpret_cast<xcb_damage_notify_event_t *>(event);
                    const QRect area(damage->area.x, damage->area.y, damage->area.width, damage->area.height);
                    if (damage->drawable == window && area.width() * area.height() >= cursorArea)
                        change = Change {at, area};
                }
                free(event);
                if (change)
                    return change;
            }
            if (xcb_connection_has_error(_c))
                return std::nullopt;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                return std::nullopt;
            pollfd descriptor {xcb_get_file_descriptor(_c), POLLIN, 0};
            ::poll(&descriptor, 1, int(left.count()) + 1);
        }
    }

    /** Reads the display's events until `until` (so that none piles up), changes of any window included. */
    void pump(Clock::time_point until)
    {
        while (nextChange(XCB_NONE, until)) { }
    }

private:
    Display() = default;

    xcb_atom_t atom(const char *name)
    {
        auto *reply = xcb_intern_atom_reply(_c, xcb_intern_atom(_c, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return atom;
    }

    /** The key of every keysym on the unshifted level. */
    void readKeyboard()
    {
        const xcb_setup_t *setup = xcb_get_setup(_c);
        const uint8_t count = uint8_t(setup->max_keycode - setup->min_keycode + 1);
        auto *mapping
            = xcb_get_keyboard_mapping_reply(_c, xcb_get_keyboard_mapping(_c, setup->min_keycode, count), nullptr);
        if (!mapping)
            return;
        const xcb_keysym_t *keysyms = xcb_get_keyboard_mapping_keysyms(mapping);
        for (int i = 0; i < count; ++i) {
            const xcb_keysym_t keysym = keysyms[i * mapping->keysyms_per_keycode];
            if (keysym && !_keycodes.contains(keysym))
                _keycodes[keysym] = xcb_keycode_t(setup->min_keycode + i);
        }
        free(mapping);
    }

    xcb_connection_t *_c = nullptr;
    xcb_window_t _root = 0;
    uint8_t _damageEvent = 0;
    std::map<uint32_t, xcb_keycode_t> _keycodes;
    Clock::time_point _inputAt;
};

constexpr uint32_t backSpace = 0xff08;
constexpr uint32_t returnKey = 0xff0d;

/** A child process stopped with this object. */
struct Child
{
    QProcess process;

    ~Child()
    {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(3000)) {
                process.kill();
                process.waitForFinished(3000);
            }
        }
    }
};

/** Everything the figures are taken on: the display, the fake back end, the floor and the program, signed in
    and showing the shipment list. */
class World
{
public:
    /** Sets it all up; a reason when it could not. `skip` tells a missing tool (not a failure). */
    std::optional<QString> setUp(bool *skip)
    {
        *skip = true;
        const QString xvfb = QStandardPaths::findExecutable(u"Xvfb"_s);
        if (xvfb.isEmpty())
            return u"Xvfb is not installed (scripts/setup installs it)"_s;
        // Xvfb picks a free display itself and writes its number on the given descriptor.
        _xvfb.process.setProcessChannelMode(QProcess::SeparateChannels);
        _xvfb.process.start(
            xvfb, {u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, u"2600x760x24"_s, u"-nolisten"_s, u"tcp"_s});
        while (!_xvfb.process.canReadLine() && _xvfb.process.waitForReadyRead(10000)) { }
        const QByteArray number = _xvfb.process.readLine().trimmed();
        if (number.isEmpty())
            return u"Xvfb did not start"_s;
        _displayName = ':' + number;
        QString why;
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
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"DISPLAY"_s, QString::fromLatin1(_displayName));
        environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        environment.remove(u"WAYLAND_DISPLAY"_s);
        // An empty home: no stored sign-in; and no session bus, so the sign-in store uses its owner-only file
        // at once rather than starting a bus for the display.
        environment.insert(u"HOME"_s, _home.path());
        environment.insert(u"XDG_CONFIG_HOME"_s, _home.filePath(u".config"_s));
        environment.insert(u"XDG_DATA_HOME"_s, _home.filePath(u".local/share"_s));
        environment.insert(u"XDG_CACHE_HOME"_s, _home.filePath(u".cache"_s));
        environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"unix:path=/nonexistent"_s);
        // With a runtime folder the store's first look for a credential store waited 25 s for an answer.
        environment.remove(u"XDG_RUNTIME_DIR"_s);
        child.process.setProcessEnvironment(environment);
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

    Child _xvfb;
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
