#pragma once
// A long JSON answer read while its bytes arrive, on a thread of its own: whether they are valid UTF-8 and hold
// no NUL, where its long list stands, and which of the list's elements parse. The document made from the same
// bytes then starts from what was read, instead of reading them again once the last byte is in.

#include "app/models/json/list_walk.h"

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <thread>

/// What was read of a text while it arrived: valid for those bytes alone, at that place and of that length.
struct JsonReadAhead
{
    const char *text = nullptr;
    std::size_t size = 0;
    bool validUtf8 = false;
    bool holdsNul = false;
    /// The longest list, as `longestList` gives it, with its first elements already checked; none when the
    /// walk found none.
    std::optional<ListSpan> list;

    /// Whether this was read of `bytes` themselves: the same place and the same length (not a copy, nor a change).
    bool standsFor(const char *bytes, std::size_t length) const { return bytes == text && length == size; }
};

/**
 * Reads a text while it is written into `buffer`, which holds `capacity` bytes and neither moves nor is freed
 * until `end` returns or this reader is destroyed. The writer says how far it wrote after each slice; the
 * reader never reads a byte not written yet.
 */
class JsonArrival
{
public:
    /// Throws std::system_error when no thread can be had.
    JsonArrival(const char *buffer, std::size_t capacity);
    /// Stops reading, and waits until nothing reads the buffer any more.
    ~JsonArrival();
    JsonArrival(const JsonArrival &) = delete;
    JsonArrival &operator=(const JsonArrival &) = delete;

    /// The first `size` bytes of the buffer are written.
    void arrived(std::size_t size);
    /// The text is whole at `size` bytes: what was read of it, once the last bytes are read too.
    JsonReadAhead end(std::size_t size);

private:
    enum class State { Arriving, Ended, Stopped };
    void run();

    const char *const _buffer;
    const std::size_t _capacity;
    std::mutex _mutex;
    std::condition_variable _changed;
    std::size_t _arrived = 0;
    State _state = State::Arriving;
    bool _waiting = false;
    JsonReadAhead _read;
    std::thread _thread; // last: started once everything above stands
};
