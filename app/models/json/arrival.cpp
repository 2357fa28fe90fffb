#include "app/models/json/arrival.h"

#include <simdjson.h>

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

/// At most this many bytes are read before the reader looks again at what the writer did.
constexpr std::size_t stretch = std::size_t(256) << 10;
/// The elements parsed before the reader looks again.
constexpr int checksAtOnce = 16;

bool isContinuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

} // namespace

JsonArrival::JsonArrival(const char *buffer, std::size_t capacity) : _buffer(buffer), _capacity(capacity)
{
    _thread = std::thread([this] { run(); });
}

JsonArrival::~JsonArrival()
{
    {
        const std::lock_guard lock(_mutex);
        _state = State::Stopped;
    }
    _changed.notify_one();
    if (_thread.joinable())
        _thread.join();
}

void JsonArrival::arrived(std::size_t size)
{
    bool wake = false;
    {
        const std::lock_guard lock(_mutex);
        _arrived = std::min(size, _capacity);
        wake = _waiting;
    }
    if (wake)
        _changed.notify_one();
}

JsonReadAhead JsonArrival::end(std::size_t size)
{
    {
        const std::lock_guard lock(_mutex);
        if (_state == State::Arriving)
            _state = size <= _capacity ? State::Ended : State::Stopped;
        _arrived = std::min(size, _capacity);
    }
    _changed.notify_one();
    if (_thread.joinable())
        _thread.join();
    return std::move(_read);
}

void JsonArrival::run()
{
    ListWalk walk(_buffer);
    bool walking = true;
    bool validUtf8 = true;
    bool holdsNul = false;
    std::size_t read = 0; // walked and searched for a NUL
    std::size_t validated = 0; // checked as UTF-8: always the start of a character, or the end
    simdjson::dom::parser parser;
    bool checking = false;
    bool parserTried = false;

    // The next element of `list` can be parsed: its bytes, and the parser's padding past them, are written.
    const auto checkable = [&](const ListSpan *list) {
        return checking && walking && list && !list->failed && list->checked < list->elements.size()
            && list->elements[list->checked].second + simdjson::SIMDJSON_PADDING <= read;
    };
    for (;;) {
        std::size_t size = 0;
        State state = State::Arriving;
        {
            std::unique_lock lock(_mutex);
            const auto news = [&] {
                return _state != State::Arriving || _arrived > read;
            };
            if (!news() && !checkable(walk.longestClosed()) && !checkable(walk.openList())) {
                _waiting = true;
                _changed.wait(lock, news);
                _waiting = false;
            }
            state = _state;
            size = _arrived;
        }
        if (state == State::Stopped)
            return;
        if (size > read) {
            const std::size_t upto = std::min(size, read + stretch);
            holdsNul = holdsNul || std::memchr(_buffer + read, 0, upto - read) != nullptr;
            // The UTF-8 up to the last character that starts before `upto`: a character cut in two would
            // read as broken. Four bytes that all continue a character are broken wherever they are cut.
            if (validUtf8) {
                std::optional<std::size_t> cut;
                for (std::size_t at = upto; !cut && at > validated + 1 && upto - at < 4;)
                    if (!isContinuation(_buffer[--at]))
                        cut = at;
                if (cut) {
                    validUtf8 = simdjson::validate_utf8(_buffer + validated, *cut - validated);
                    validated = *cut;
                } else if (upto - validated > 4) {
                    validUtf8 = false;
                }
            }
            walking = walking && walk.walk(upto);
            read = upto;
            if (walking && walk.started() && !parserTried) {
                parserTried = true;
                checking = !parser.allocate(std::size_t(64) << 10, listElementDepth(!walk.rootIsList()));
            }
            continue;
        }
        if (state == State::Ended) {
            if (validUtf8 && read > validated)
                validUtf8 = simdjson::validate_utf8(_buffer + validated, read - validated);
            std::optional<ListSpan> list = walking ? walk.finish(read) : std::nullopt;
            _read = JsonReadAhead {_buffer, read, validUtf8, holdsNul, std::move(list)};
            return;
        }
        // Nothing new arrived: a few elements are parsed meanwhile.
        for (ListSpan *list : {walk.longestClosed(), walk.openList()})
            for (int count = 0; count < checksAtOnce && checkable(list); ++count) {
                const auto &[begin, end] = list->elements[list->checked];
                simdjson::dom::element element;
                if (parser.parse(reinterpret_cast<const uint8_t *>(_buffer + begin), end - begin, false).get(element))
                    list->failed = true;
                else
                    ++list->checked;
            }
    }
}
