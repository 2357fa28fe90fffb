#pragma once
// What the benchmarks that drive a real program from outside share: an X display of their own (Xvfb), a
// connection to it that sends synthetic input (XTest) and sees each change of a window's content (DAMAGE), and
// child processes stopped with the objects that started them. Nothing in the driven program is told it is
// measured.

#include <QByteArray>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <thread>

namespace bench {

using namespace std::chrono_literals;

using Clock = std::chrono::steady_clock;

inline double millisecondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

/// A change of a window smaller than this (in pixels) is a text cursor blinking, not a frame.
constexpr int cursorArea = 1000;
/// A frame is over once the window has not changed for this long.
constexpr auto frameTail = 25ms;
/// The window is at rest before an input once it has not changed for this long.
constexpr auto restBefore = 150ms;

/** The atom of `name` on the connection. */
inline xcb_atom_t internAtom(xcb_connection_t *c, const char *name)
{
    auto *reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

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
            *why = QStringLiteral("cannot connect to the display ") + QString::fromLatin1(name);
            return nullptr;
        }
        const xcb_query_extension_reply_t *test = xcb_get_extension_data(display->_c, &xcb_test_id);
        const xcb_query_extension_reply_t *damage = xcb_get_extension_data(display->_c, &xcb_damage_id);
        if (!test || !test->present || !damage || !damage->present) {
            *why = QStringLiteral("the display has no XTEST or no DAMAGE extension");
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

    xcb_atom_t atom(const char *name) { return internAtom(_c, name); }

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

/** An X server of its own for a benchmark (Xvfb on a display it picks itself), stopped with this object. */
class Xvfb
{
public:
    /** Starts it with one screen of `size` ("2600x760x24"); why it could not, in `why`, when it could not. */
    explicit Xvfb(const QString &size, QString *why)
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty()) {
            *why = QStringLiteral("Xvfb is not installed (scripts/setup installs it)");
            return;
        }
        // Xvfb picks a free display itself and writes its number on the given descriptor.
        _server.process.setProcessChannelMode(QProcess::SeparateChannels);
        _server.process.start(xvfb,
            {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"), size,
                QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        while (!_server.process.canReadLine() && _server.process.waitForReadyRead(10000)) { }
        const QByteArray number = _server.process.readLine().trimmed();
        if (number.isEmpty()) {
            *why = QStringLiteral("Xvfb did not start");
            return;
        }
        name = ':' + number;
    }

    QByteArray name; ///< ":N"; empty when it did not start

private:
    Child _server;
};

/**
 * The environment of a program started on the display: the X platform, and `home` as its home, so that it finds
 * only what was stored there (an empty one: no stored sign-in). No session bus, so that the sign-in store uses its
 * owner-only file at once rather than starting a bus for the display, and no runtime folder: with one, the store's
 * first look for a credential store waited 25 s for an answer.
 */
inline QProcessEnvironment programEnvironment(const QByteArray &display, const QTemporaryDir &home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral(".local/share")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral(".cache")));
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent"));
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    return environment;
}

} // namespace bench
