#pragma once
// How responsive a program's GUI thread is, seen from outside: the window manager's ping (_NET_WM_PING), sent to
// each watched window every 2 ms from a thread of its own on a connection of its own. Qt answers a ping from the
// GUI thread, when its event loop handles the X events that came, so a ping waits for as long as that loop does
// not turn; a window of another program on the same display, pinged alike, shows what the display and the machine
// add (the floor).
//
// A ping's answer goes to whoever redirects the root window's children, the window manager, and to nobody else:
// the probe is that manager, from before the first window is shown. It grants every window what it asks for
// (mapping, place, size, stacking) as the display without a manager did, and says nothing of itself, so that the
// programs go on as they do without one.

#include "bench/support/x_display.h"

#include <xcb/xcb.h>

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace bench {

class PingProbe
{
public:
    /** One ping: when it left, and when its answer came (none yet: the answer is still awaited). */
    struct Ping
    {
        xcb_window_t window = 0;
        Clock::time_point sent;
        std::optional<Clock::time_point> answered;
    };

    /** Connects to the display as its window manager; `ready()` tells whether it could (none other is). Make it
        before the windows it is to ping are shown. */
    explicit PingProbe(const QByteArray &display)
    {
        _c = xcb_connect(display.constData(), nullptr);
        if (!_c || xcb_connection_has_error(_c))
            return;
        _root = xcb_setup_roots_iterator(xcb_get_setup(_c)).data->root;
        _protocols = internAtom(_c, "WM_PROTOCOLS");
        _ping = internAtom(_c, "_NET_WM_PING");
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
        xcb_generic_error_t *error
            = xcb_request_check(_c, xcb_change_window_attributes_checked(_c, _root, XCB_CW_EVENT_MASK, &mask));
        _managing = !error;
        std::free(error);
        if (_managing)
            _thread = std::thread([this] { run(); });
    }

    ~PingProbe()
    {
        _running = false;
        if (_thread.joinable())
            _thread.join();
        if (_c)
            xcb_disconnect(_c);
    }

    PingProbe(const PingProbe &) = delete;
    PingProbe &operator=(const PingProbe &) = delete;

    bool ready() const { return _managing && !xcb_connection_has_error(_c) && _protocols && _ping; }

    /** Starts pinging the windows, each every `interval`; what was noted before is forgotten. */
    void start(std::vector<xcb_window_t> windows, std::chrono::microseconds interval = std::chrono::milliseconds(2))
    {
        const std::lock_guard lock(_mutex);
        _pings.clear();
        // Numbers go on from the last start's, so that a late answer to one of its pings is not taken for one of these.
        _firstSerial = _serial + 1;
        _windows = std::move(windows);
        _interval = interval;
        _next = Clock::now();
    }

    /** Stops pinging; the answers still awaited stay unanswered. */
    void stop()
    {
        const std::lock_guard lock(_mutex);
        _windows.clear();
    }

    /**
     * The longest wait of a ping to `window` sent from `from` to `to`, in ms: as long as the window's event loop
     * did not turn, less up to the interval. A ping not answered by `until` counts as answered then.
     */
    double longestWait(xcb_window_t window, Clock::time_point from, Clock::time_point to, Clock::time_point until) const
    {
        const std::lock_guard lock(_mutex);
        double longest = 0;
        for (const Ping &ping : _pings) {
            if (ping.window != window || ping.sent < from || ping.sent > to)
                continue;
            longest = std::max(longest, millisecondsBetween(ping.sent, ping.answered.value_or(until)));
        }
        return longest;
    }

    /** Every ping noted since the start, in the order sent. */
    std::vector<Ping> pings() const
    {
        const std::lock_guard lock(_mutex);
        return _pings;
    }

private:
    void run()
    {
        while (_running) {
            {
                const std::lock_guard lock(_mutex);
                if (!_windows.empty() && Clock::now() >= _next) {
                    for (const xcb_window_t window : _windows) {
                        xcb_client_message_event_t event {};
                        event.response_type = XCB_CLIENT_MESSAGE;
                        event.format = 32;
                        event.window = window;
                        event.type = _protocols;
                        event.data.data32[0] = _ping;
                        // The time field carries the ping's number, which the answer gives back.
                        event.data.data32[1] = ++_serial;
                        event.data.data32[2] = window;
                        xcb_send_event(_c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event));
                        _pings.push_back({window, Clock::now(), std::nullopt});
                    }
                    // After a stall of this thread, the next ping leaves now rather than a burst of them.
                    _next = std::max(_next + _interval, Clock::now());
                }
            }
            while (xcb_generic_event_t *event = xcb_poll_for_event(_c)) {
                handle(event, Clock::now());
                std::free(event);
            }
            xcb_flush(_c);
            if (xcb_connection_has_error(_c))
                return;
            auto wait = std::chrono::microseconds(20000);
            {
                const std::lock_guard lock(_mutex);
                if (!_windows.empty())
                    wait = std::chrono::duration_cast<std::chrono::microseconds>(_next - Clock::now());
            }
            pollfd descriptor {xcb_get_file_descriptor(_c), POLLIN, 0};
            const timespec timeout {0, std::max<long>(0, long(wait.count()) * 1000)};
            ::ppoll(&descriptor, 1, &timeout, nullptr);
        }
    }

    /** An answer to a ping, or what a window asks of its manager, granted as asked. */
    void handle(const xcb_generic_event_t *event, Clock::time_point at)
    {
        switch (event->response_type & 0x7f) {
        case XCB_CLIENT_MESSAGE: {
            const auto *answer = reinterpret_cast<const xcb_client_message_event_t *>(event);
            if (answer->type == _protocols && answer->data.data32[0] == _ping)
                noteAnswer(answer->data.data32[1], at);
            break;
        }
        case XCB_MAP_REQUEST:
            xcb_map_window(_c, reinterpret_cast<const xcb_map_request_event_t *>(event)->window);
            break;
        case XCB_CONFIGURE_REQUEST: {
            const auto *request = reinterpret_cast<const xcb_configure_request_event_t *>(event);
            // The values in the order of their bits, as the request's mask names them.
            const uint32_t all[] = {uint32_t(int32_t(request->x)), uint32_t(int32_t(request->y)), request->width,
                request->height, request->border_width, request->sibling, request->stack_mode};
            const uint16_t bits[]
                = {XCB_CONFIG_WINDOW_X, XCB_CONFIG_WINDOW_Y, XCB_CONFIG_WINDOW_WIDTH, XCB_CONFIG_WINDOW_HEIGHT,
                    XCB_CONFIG_WINDOW_BORDER_WIDTH, XCB_CONFIG_WINDOW_SIBLING, XCB_CONFIG_WINDOW_STACK_MODE};
            std::vector<uint32_t> values;
            for (std::size_t i = 0; i < std::size(bits); ++i)
                if (request->value_mask & bits[i])
                    values.push_back(all[i]);
            xcb_configure_window(_c, request->window, request->value_mask, values.data());
            break;
        }
        case XCB_CIRCULATE_REQUEST: {
            const auto *request = reinterpret_cast<const xcb_circulate_request_event_t *>(event);
            xcb_circulate_window(_c, request->place, request->window);
            break;
        }
        default:
            break;
        }
    }

    void noteAnswer(uint32_t serial, Clock::time_point at)
    {
        const std::lock_guard lock(_mutex);
        // Pings are numbered in the order noted, so the number tells the place.
        const std::size_t index = std::size_t(serial - _firstSerial);
        if (serial >= _firstSerial && index < _pings.size() && !_pings[index].answered)
            _pings[index].answered = at;
    }

    xcb_connection_t *_c = nullptr;
    xcb_window_t _root = 0;
    xcb_atom_t _protocols = 0;
    xcb_atom_t _ping = 0;
    std::vector<xcb_window_t> _windows;
    std::chrono::microseconds _interval {2000};
    bool _managing = false;
    std::atomic<bool> _running {true};
    Clock::time_point _next; ///< when the next pings leave
    mutable std::mutex _mutex;
    uint32_t _serial = 0; ///< the number of the last ping sent
    uint32_t _firstSerial = 1; ///< the number of the first ping since the start
    std::vector<Ping> _pings; ///< the ping of number n at n − _firstSerial
    std::thread _thread;
};

} // namespace bench
