#pragma once
// Interning while a long list is read: a short text or a nested record that repeats from element to element (a
// status, a date, a customer's name; a line's article, a shipment's driver) is made once by each reading thread
// and shared by every record that holds it, instead of taking its own memory each time. A record is made from
// its value alone, so the same value makes the same record. Only while a thread holds an InterningScope.

#include "app/models/json/document.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace json {

struct InterningPools;

/// How deep the records read on this thread are nested (the reading rules count it, json_read.cpp); a worker
/// reading a part of a long list starts from its caller's depth.
extern thread_local int recordNesting;

/// Two independent hashes of a sequence of 64-bit words, for a value's hash.
class Hasher
{
public:
    void word(std::uint64_t word)
    {
        _first = (_first ^ word) * 0x9e3779b97f4a7c15u;
        _first ^= _first >> 32;
        _second = (_second + word) * 0xc2b2ae3d27d4eb4fu;
        _second = (_second << 31) | (_second >> 33);
        ++_length;
    }
    void bytes(std::string_view bytes);
    JsonElementHash hash() const { return {_first, _second, _length}; }

private:
    std::uint64_t _first = 0x243f6a8885a308d3u;
    std::uint64_t _second = 0x13198a2e03707344u;
    std::size_t _length = 0;
};

/// Gives the thread its interning pools for the time of one reading, unless it has some already.
class InterningScope
{
public:
    InterningScope();
    ~InterningScope();
    InterningScope(const InterningScope &) = delete;
    InterningScope &operator=(const InterningScope &) = delete;

private:
    std::unique_ptr<InterningPools> _pools;
};

/// The text of these UTF-8 bytes: the one made before on this thread, when it interns.
QString internedText(std::string_view utf8);

/// While this thread interns: the record of kind `kind` made before from a value equal to `value`, or null;
/// `hash` is set to the value's hash when the record made now can be kept (keepNested) for the next ones.
std::shared_ptr<const void> sameNested(const void *kind, const JsonValue &value, std::optional<JsonElementHash> &hash);
/// Keeps `record`, made from the value of hash `hash`, for the next values with that hash.
void keepNested(const void *kind, const JsonElementHash &hash, std::shared_ptr<const void> record);

} // namespace json
