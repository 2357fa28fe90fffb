#include "app/models/json/list_walk.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <simdjson.h>

#include <algorithm>
#include <bit>
#include <cstring>

bool ListWalk::start(std::size_t size)
{
    while (_at < size && isBlank(_text[_at]))
        ++_at;
    if (_at == size)
        return true; // nothing but blanks yet
    if (_text[_at] != '[' && _text[_at] != '{')
        return false;
    _rootIsList = _text[_at] == '[';
    _elementLevel = _rootIsList ? 1 : 2;
    _started = true;
    return true;
}

bool ListWalk::walk(std::size_t size)
{
    if (_failed)
        return false;
    if (!_started && !start(size)) {
        _failed = true;
        return false;
    }
    if (!_started)
        return true;
    for (; _at + block <= size; _at += block)
        if (!walkBlock(_text + _at, _at, block)) {
            _failed = true;
            return false;
        }
    return true;
}

std::optional<ListSpan> ListWalk::finish(std::size_t size)
{
    if (!walk(size) || !_started)
        return std::nullopt;
    if (_at < size && !walkTail(_at, size - _at))
        return std::nullopt;
    _at = size;
    // A string left open: not JSON.
    if (_inString)
        return std::nullopt;
    return std::move(_best);
}

bool ListWalk::walkTail(std::size_t at, std::size_t length)
{
    char padded[block] = {};
    std::memcpy(padded, _text + at, length);
    return walkBlock(padded, at, length);
}

ListWalk::Masks ListWalk::masksOf(const char *bytes)
{
    Masks masks;
#if defined(__SSE2__)
    for (int part = 0; part < 4; ++part) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + 16 * part));
        // '[' and '{' differ by 0x20 only, as ']' and '}' do, and no other byte gives either with it set.
        const __m128i folded = _mm_or_si128(chunk, _mm_set1_epi8(0x20));
        const auto bits = [&](__m128i equal) {
            return std::uint64_t(std::uint32_t(_mm_movemask_epi8(equal)) & 0xffffu) << (16 * part);
        };
        masks.quotes |= bits(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('"')));
        masks.backslashes |= bits(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('\\')));
        masks.opens |= bits(_mm_cmpeq_epi8(folded, _mm_set1_epi8('{')));
        masks.closes |= bits(_mm_cmpeq_epi8(folded, _mm_set1_epi8('}')));
        masks.commas |= bits(_mm_cmpeq_epi8(chunk, _mm_set1_epi8(',')));
    }
#else
    for (std::size_t i = 0; i < block; ++i) {
        const std::uint64_t bit = std::uint64_t(1) << i;
        switch (bytes[i]) {
        case '"':
            masks.quotes |= bit;
            break;
        case '\\':
            masks.backslashes |= bit;
            break;
        case '[':
        case '{':
            masks.opens |= bit;
            break;
        case ']':
        case '}':
            masks.closes |= bit;
            break;
        case ',':
            masks.commas |= bit;
            break;
        default:
            break;
        }
    }
#endif
    return masks;
}

/// Each bit set when an odd number of the bits up to it are set: what stands within quotes.
std::uint64_t ListWalk::prefixParity(std::uint64_t bits)
{
    for (int shift = 1; shift < 64; shift *= 2)
        bits ^= bits << shift;
    return bits;
}

/// How many bits are set. Without the processor's own count (a build for any x86-64), std::popcount is a call into
/// the compiler's library, which made the walk twice as slow as these few operations.
int ListWalk::bitCount(std::uint64_t bits)
{
#if defined(__POPCNT__) || !defined(__GNUC__)
    return std::popcount(bits);
#else
    bits -= (bits >> 1) & 0x5555555555555555u;
    bits = (bits & 0x3333333333333333u) + ((bits >> 2) & 0x3333333333333333u);
    bits = (bits + (bits >> 4)) & 0x0f0f0f0f0f0f0f0fu;
    return int((bits * 0x0101010101010101u) >> 56);
#endif
}

/// The block of `length` bytes at `bytes`, which stand at `at` in the text (a tail is padded with NULs).
bool ListWalk::walkBlock(const char *bytes, std::size_t at, std::size_t length)
{
    const Masks masks = masksOf(bytes);
    if (masks.backslashes != 0 || _escaped)
        return walkBytes(bytes, at, length);
    // No escape: every quote opens or closes a string.
    const std::uint64_t inString = prefixParity(masks.quotes) ^ (_inString ? ~std::uint64_t(0) : 0);
    _inString = (inString >> 63) != 0;
    const std::uint64_t opens = masks.opens & ~inString;
    const std::uint64_t closes = masks.closes & ~inString;
    const std::uint64_t commas = masks.commas & ~inString;
    const int closed = bitCount(closes);
    if (_depth - closed > _elementLevel) {
        // Deeper than the elements all along: nothing here starts or ends one.
        _depth += bitCount(opens) - closed;
        return true;
    }
    for (std::uint64_t events = opens | closes | commas; events != 0; events &= events - 1) {
        const int bit = std::countr_zero(events);
        if (!structural(bytes[bit], at + std::size_t(bit)))
            return false;
    }
    return true;
}

/// A block with a backslash, one byte at a time.
bool ListWalk::walkBytes(const char *bytes, std::size_t at, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i) {
        const char c = bytes[i];
        if (_inString) {
            if (_escaped)
                _escaped = false;
            else if (c == '\\')
                _escaped = true;
            else if (c == '"')
                _inString = false;
        } else if (c == '"') {
            _inString = true;
        } else if (!structural(c, at + i)) {
            return false;
        }
    }
    return true;
}

/// A byte outside strings; false when the text closes more than it opened.
bool ListWalk::structural(char c, std::size_t at)
{
    if (c == '[' || c == '{') {
        ++_depth;
        if (c == '[' && _depth == _elementLevel && !_inList) {
            _inList = true;
            _current = ListSpan {at, 0, _rootIsList ? std::nullopt : std::optional(_member), {}};
            _elementStart = at + 1;
        }
    } else if (c == ']' || c == '}') {
        if (_depth == _elementLevel && _inList) {
            _inList = false;
            _current.close = at;
            // An empty list has no element; anything else between its brackets is its last one.
            bool blank = true;
            for (std::size_t i = _elementStart; i < at && blank; ++i)
                blank = isBlank(_text[i]);
            if (!blank || !_current.elements.empty())
                _current.elements.emplace_back(_elementStart, at);
            if (!_best || _current.close - _current.open > _best->close - _best->open)
                _best = std::move(_current);
        }
        if (--_depth < 0)
            return false;
    } else if (c == ',') {
        if (_inList && _depth == _elementLevel) {
            _current.elements.emplace_back(_elementStart, at);
            _elementStart = at + 1;
        } else if (!_rootIsList && _depth == 1) {
            ++_member;
        }
    }
    return true;
}

std::optional<ListSpan> longestList(const char *text, std::size_t size)
{
    return ListWalk(text).finish(size);
}

std::size_t listElementDepth(bool underMember)
{
    return simdjson::DEFAULT_MAX_DEPTH - (underMember ? 2 : 1) - 1;
}
