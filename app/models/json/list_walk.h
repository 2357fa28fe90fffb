#pragma once
// Where the long list of a JSON text stands, found by a walk that knows only strings and brackets: fast
// enough to run over a whole answer before it is parsed, and able to follow the text as it arrives.
//
// A second scanner beside the parser (simdjson), kept for what the parser cannot do: it needs the whole text
// and starts again from its first byte, where this walk goes on from where it stopped as more bytes come (the
// reading while an answer arrives, arrival.h), and it gives no bounds of a list's elements as text, which the
// parse of one element at a time needs. It checks nothing: every element is then parsed by the parser.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

/// A list at the depth of the root or of the root object's members: the list is the root, or the value of the
/// root object's member of index `member`.
struct ListSpan
{
    std::size_t open = 0, close = 0; ///< the offsets of its '[' and ']'
    std::optional<std::size_t> member;
    std::vector<std::pair<std::size_t, std::size_t>> elements; ///< [begin, end) of each element's text
    /// How many of the first elements were parsed whole, and valid, while the text arrived.
    std::size_t checked = 0;
    /// Whether one of its elements failed that parse.
    bool failed = false;
};

/**
 * The walk: the text in blocks of 64 bytes, each read as bit masks of its quotes, backslashes, brackets and
 * commas; a block that only goes deeper than the elements is counted, not walked. It reads the bytes given
 * so far and goes on from there when more are given, so a text can be walked while it arrives.
 */
class ListWalk
{
public:
    explicit ListWalk(const char *text) : _text(text) { }

    /// Walks the whole blocks of the first `size` bytes not walked yet; false once the text is known to hold no
    /// list the walk can find.
    bool walk(std::size_t size);
    /// Walks the rest of the text of `size` bytes: where its longest list stands, if it has one.
    std::optional<ListSpan> finish(std::size_t size);

    /// The depth of the longest list's elements: 1 under a root list, 2 under a root object's member.
    bool rootIsList() const { return _rootIsList; }
    /// Whether the start of the text was read (and the depth of the elements is known).
    bool started() const { return _started; }
    /// The longest list closed so far, and the one open now (at the elements' depth), if any.
    ListSpan *longestClosed() { return _best ? &*_best : nullptr; }
    ListSpan *openList() { return _inList ? &_current : nullptr; }

private:
    struct Masks
    {
        std::uint64_t quotes = 0, backslashes = 0, opens = 0, closes = 0, commas = 0;
    };

    static constexpr std::size_t block = 64;

    static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    static Masks masksOf(const char *bytes);
    static std::uint64_t prefixParity(std::uint64_t bits);
    static int bitCount(std::uint64_t bits);
    bool start(std::size_t size);
    bool walkTail(std::size_t at, std::size_t length);
    bool walkBlock(const char *bytes, std::size_t at, std::size_t length);
    bool walkBytes(const char *bytes, std::size_t at, std::size_t length);
    bool structural(char c, std::size_t at);

    const char *_text;
    std::size_t _at = 0; ///< the first byte not walked yet
    bool _started = false;
    bool _failed = false;
    bool _rootIsList = false;
    int _elementLevel = 1;
    bool _inString = false;
    bool _escaped = false;
    std::optional<ListSpan> _best;
    ListSpan _current;
    bool _inList = false;
    std::size_t _member = 0;
    std::size_t _elementStart = 0;
    int _depth = 0;
};

/// The nesting left to an element of a long list under the parser's limit: the elements stand one level down
/// (under a root list) or two (under a root object's member), and one level more is kept back, so that an
/// element at the very limit is left to the parse of the whole text.
std::size_t listElementDepth(bool underMember);

/// Where the longest list of `text` stands, at the depth of the root or of the root object's members.
std::optional<ListSpan> longestList(const char *text, std::size_t size);
