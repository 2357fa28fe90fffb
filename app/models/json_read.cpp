#include "app/models/json_read.h"

#include "app/models/json_arrival.h"
#include "app/models/json_list_walk.h"

#include <QHashFunctions>

#include <simdjson.h>

#if defined(__unix__)
#include <pthread.h>
#endif

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// Deeper than any answer the server writes (a distribution's shipment's distributions ... stay a
// handful of levels), shallow enough that the recursive parse never nears the end of the stack.
constexpr int maxNesting = 64;
thread_local int nestingDepth = 0;

std::string_view trimmed(std::string_view text)
{
    constexpr std::string_view blanks = " \t\n\r\f\v";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// from_chars takes no leading '+', which the server's texts may carry.
std::optional<std::string_view> withoutPlus(std::string_view text)
{
    if (text.empty() || text.front() != '+')
        return text;
    text.remove_prefix(1);
    if (text.empty() || text.front() == '+' || text.front() == '-')
        return std::nullopt;
    return text;
}

std::optional<double> decimalOfText(std::string_view text)
{
    const auto bare = withoutPlus(trimmed(text));
    if (!bare || bare->empty())
        return std::nullopt;
    double value = 0;
    const char *end = bare->data() + bare->size();
    const auto [stop, error] = std::from_chars(bare->data(), end, value, std::chars_format::general);
    // NaN and Infinity read as numbers, but a non-finite value never enters a record.
    if (error != std::errc() || stop != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<qint64> wholeOfDecimal(double value)
{
    // 2^63 is exact in a double; [-2^63, 2^63) is the range of qint64.
    constexpr double limit = 9223372036854775808.0;
    if (!std::isfinite(value) || std::trunc(value) != value || value < -limit || value >= limit)
        return std::nullopt;
    return static_cast<qint64>(value);
}

std::optional<qint64> wholeOfText(std::string_view text)
{
    const auto bare = withoutPlus(trimmed(text));
    if (!bare || bare->empty())
        return std::nullopt;
    qint64 value = 0;
    const char *end = bare->data() + bare->size();
    const auto [stop, error] = std::from_chars(bare->data(), end, value);
    if (error == std::errc() && stop == end)
        return value;
    // A whole number written as a decimal ("5.00", "1e3") still counts.
    if (const auto decimal = decimalOfText(*bare))
        return wholeOfDecimal(*decimal);
    return std::nullopt;
}

std::optional<qint64> signedOfUnsigned(std::uint64_t value)
{
    if (value > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()))
        return std::nullopt;
    return static_cast<qint64>(value);
}

/// Two independent hashes of a value's words, for its print.
class PrintHasher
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

    void bytes(std::string_view bytes)
    {
        word(bytes.size());
        const char *at = bytes.data();
        std::size_t left = bytes.size();
        for (; left >= 8; at += 8, left -= 8) {
            std::uint64_t chunk;
            std::memcpy(&chunk, at, 8);
            word(chunk);
        }
        if (left > 0) {
            std::uint64_t chunk = 0;
            std::memcpy(&chunk, at, left);
            word(chunk);
        }
    }

    JsonElementPrint print() const { return {_first, _second, _length}; }

private:
    std::uint64_t _first = 0x243f6a8885a308d3u;
    std::uint64_t _second = 0x13198a2e03707344u;
    std::size_t _length = 0;
};

/**
 * The short texts already made by one reading thread while it reads a long list: a text that repeats from
 * record to record (a status, a date, a currency, a customer's name) is made once and shared by every record
 * that holds it, instead of taking its own block of memory each time. The pool lives as long as the reading.
 */
class TextPool
{
public:
    /// Texts longer than this are mostly unique (notes, times of day): they are made each time.
    static constexpr std::size_t longest = 64;

    QString text(std::string_view bytes)
    {
        if (bytes.size() > longest)
            return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
        const std::uint64_t hash = hashOf(bytes);
        if (_slots.empty())
            _slots.resize(firstSlots);
        std::size_t at = std::size_t(hash) & (_slots.size() - 1);
        for (;; at = (at + 1) & (_slots.size() - 1)) {
            Slot &slot = _slots[at];
            if (slot.text.isNull())
                break;
            if (slot.hash == hash && slot.length == bytes.size()
                && std::memcmp(_bytes.data() + slot.offset, bytes.data(), bytes.size()) == 0)
                return slot.text;
        }
        QString made = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
        if (made.isNull() || _used >= mostTexts)
            return made;
        if (2 * (_used + 1) > _slots.size()) {
            grow();
            at = std::size_t(hash) & (_slots.size() - 1);
            while (!_slots[at].text.isNull())
                at = (at + 1) & (_slots.size() - 1);
        }
        _slots[at] = Slot {hash, std::uint32_t(_bytes.size()), std::uint32_t(bytes.size()), made};
        _bytes.append(bytes);
        ++_used;
        return made;
    }

private:
    static constexpr std::size_t firstSlots = 256;
    /// Enough for the texts that repeat; past it, what is new is made each time.
    static constexpr std::size_t mostTexts = std::size_t(1) << 13;

    struct Slot
    {
        std::uint64_t hash = 0;
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
        QString text; ///< null in a free slot (a null text is never kept)
    };

    static std::uint64_t hashOf(std::string_view bytes)
    {
        PrintHasher hasher;
        hasher.bytes(bytes);
        return hasher.print().first;
    }

    void grow()
    {
        std::vector<Slot> old(_slots.size() * 2);
        old.swap(_slots);
        for (Slot &slot : old) {
            if (slot.text.isNull())
                continue;
            std::size_t at = std::size_t(slot.hash) & (_slots.size() - 1);
            while (!_slots[at].text.isNull())
                at = (at + 1) & (_slots.size() - 1);
            _slots[at] = std::move(slot);
        }
    }

    std::vector<Slot> _slots;
    std::string _bytes;
    std::size_t _used = 0;
};

/**
 * The nested records already made by one reading thread while it reads a long list, by the print of the value
 * each was made from: a record nested in many elements (a line's article, a shipment's driver) is made once
 * and shared, as a nested record is by the copies of what holds it. A record is made from its value alone,
 * so the same value makes the same record.
 */
class NestedPool
{
public:
    /// The record of kind `type` made from the value of `print` at nesting depth `depth` (a record made deeper
    /// may fail where the same value higher up does not), or null.
    std::shared_ptr<const void> find(const void *type, const JsonElementPrint &print, int depth) const
    {
        const auto found = _records.find(Key {type, print, depth});
        return found == _records.end() ? nullptr : found->second;
    }

    void keep(const void *type, const JsonElementPrint &print, int depth, std::shared_ptr<const void> record)
    {
        if (_records.size() < mostRecords)
            _records.emplace(Key {type, print, depth}, std::move(record));
    }

private:
    static constexpr std::size_t mostRecords = std::size_t(1) << 13;

    struct Key
    {
        const void *type;
        JsonElementPrint print;
        int depth;
        friend bool operator==(const Key &, const Key &) = default;
    };
    struct KeyHash
    {
        std::size_t operator()(const Key &key) const
        {
            return std::size_t(key.print.first ^ (reinterpret_cast<std::uintptr_t>(key.type) * 0x9e3779b97f4a7c15u));
        }
    };
    std::unordered_map<Key, std::shared_ptr<const void>, KeyHash> _records;
};

/// What one thread shares among the records it makes while it reads a long list.
struct ReadingPools
{
    TextPool texts;
    NestedPool nested;
};

/// The pools of the long list this thread is reading, if it reads one.
thread_local ReadingPools *readingPools = nullptr;

/// Gives the thread its pools for the time of one reading, unless it has some already.
class ReadingPoolsScope
{
public:
    ReadingPoolsScope()
    {
        if (!readingPools)
            readingPools = &_pools.emplace();
    }
    ~ReadingPoolsScope()
    {
        if (_pools)
            readingPools = nullptr;
    }
    ReadingPoolsScope(const ReadingPoolsScope &) = delete;
    ReadingPoolsScope &operator=(const ReadingPoolsScope &) = delete;

private:
    std::optional<ReadingPools> _pools;
};

} // namespace

JsonFault::JsonFault(std::string path, std::string problem)
    : _path(std::move(path))
    , _problem(std::move(problem))
    , _message(_path.empty() ? "JSON record: " + _problem : "JSON key \"" + _path + "\": " + _problem)
{ }

JsonFault JsonFault::within(std::string_view key, std::optional<qsizetype> index) const
{
    std::string path(key);
    if (index)
        path += '[' + std::to_string(*index) + ']';
    if (!_path.empty())
        path += '.' + _path;
    return JsonFault(std::move(path), _problem);
}

/// What reads the elements of a long list, one at a time: one thread uses it.
struct JsonElementReader
{
    simdjson::dom::parser parser;
    /// The document of the last element read, parsed again for the next one once nothing holds it.
    std::shared_ptr<JsonDocument> spare;
};

/// A long list read one element at a time: the text it is read from, where each element stands in it, and
/// the empty list of the document's skeleton that stands for it.
struct JsonElementwiseList
{
    QByteArray bytes;
    std::vector<std::pair<std::size_t, std::size_t>> elements; ///< [begin, end) of each element's text
    alignas(8) unsigned char placeholder[16] = {};
    std::size_t elementDepth = 0; ///< the nesting left to an element under the parser's limit
    std::size_t longest = 0; ///< the length of the longest element's text
    /// The reader of the document's own thread (a document is read by one thread at a time).
    mutable JsonElementReader reader;
    /// Whether elements from `checkedAhead` on are checked only as they are read (ElementCheck::WhenRead); each
    /// one read sound is marked in `readSound` by the thread that read it.
    mutable bool checkWhenRead = false;
    std::size_t checkedAhead = 0;
    mutable std::vector<char> readSound;
};

// The parser's handles are copied in and out of the views' storage bit for bit.
struct JsonValue::Access
{
    using Element = simdjson::dom::element;
    using Position = simdjson::dom::array::iterator;
    static_assert(sizeof(Element) == sizeof(JsonValue::_element) && std::is_trivially_copyable_v<Element>);
    static_assert(sizeof(Position) == sizeof(JsonArrayIterator::_position) && std::is_trivially_copyable_v<Position>);

    static Element element(const unsigned char *storage)
    {
        Element element;
        std::memcpy(static_cast<void *>(&element), storage, sizeof element);
        return element;
    }
    static Element element(const JsonValue &value) { return element(value._element); }
    static void store(unsigned char *storage, const Element &element)
    {
        std::memcpy(storage, static_cast<const void *>(&element), sizeof element);
    }
    static JsonValue value(const Element &element)
    {
        JsonValue value;
        store(value._element, element);
        return value;
    }
    /// A value reached from `from`, which passes on the document's list read one element at a time.
    static JsonValue value(const Element &element, const JsonValue &from)
    {
        JsonValue value = Access::value(element);
        value._list = from._list;
        return value;
    }
    /// The list read one element at a time that `value` stands for, if it does.
    static const JsonElementwiseList *elementwise(const JsonValue &value)
    {
        if (value._list && std::memcmp(value._element, value._list->placeholder, sizeof value._element) == 0)
            return value._list;
        return nullptr;
    }
    static Position position(const JsonArrayIterator &iterator)
    {
        Position position;
        std::memcpy(static_cast<void *>(&position), iterator._position, sizeof position);
        return position;
    }
    static JsonArrayIterator iterator(const Position &position)
    {
        JsonArrayIterator iterator;
        std::memcpy(iterator._position, static_cast<const void *>(&position), sizeof position);
        return iterator;
    }
};

struct JsonDocument::Parser
{
    // Only the document: the parser's own index of the text (4 bytes per token) is let go with the parse, so
    // that it does not sit beside the records read out of the document.
    simdjson::dom::document document;
    std::unique_ptr<JsonElementwiseList> list;
};

namespace {

[[noreturn]] void notJson(simdjson::error_code error)
{
    throw JsonSyntaxFault(std::string("the answer is not JSON: ") + simdjson::error_message(error));
}

/// A long list is read on at most `mostThreads` threads at once, each with at least `leastPerThread` elements.
constexpr std::size_t leastPerThread = 64;
constexpr std::size_t mostThreads = 8;
/// It is cut in parts, about `partsPerThread` for each thread, of at least `leastPerPart` elements. Parts this
/// small keep a thread that woke late, or read slowly, from holding the list up long: with parts of 64 to 160
/// elements, the last thread ended 1.5 to 4 ms after the others.
constexpr std::size_t partsPerThread = 32;
constexpr std::size_t leastPerPart = 16;

std::size_t threadsFor(std::size_t elements)
{
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    return std::max<std::size_t>(1, std::min({mostThreads, cores, elements / leastPerThread}));
}

std::size_t partsFor(std::size_t elements)
{
    const std::size_t threads = threadsFor(elements);
    if (threads == 1)
        return 1;
    return std::clamp(elements / leastPerPart, threads, threads * partsPerThread);
}

/// The elements [first, last) of part `part` of `parts` of a list of `elements`.
std::pair<std::size_t, std::size_t> partRange(std::size_t elements, std::size_t parts, std::size_t part)
{
    return {elements * part / parts, elements * (part + 1) / parts};
}

/// Whether the elements of `text` from `from` on parse, those marked in `readSound` (when given) left out: in parts at
/// once, the first with `first` (room made for `longest` and `depth`), each other with a parser of its own.
bool elementsSound(const char *text, const std::vector<std::pair<std::size_t, std::size_t>> &elements, std::size_t from,
    const std::vector<char> *readSound, std::size_t longest, std::size_t depth, simdjson::dom::parser &first)
{
    // The elements left, in order: all from `from` on, or those not read sound.
    std::vector<std::size_t> left;
    if (readSound) {
        for (std::size_t i = from; i < elements.size(); ++i)
            if (!(*readSound)[i])
                left.push_back(i);
    }
    const std::size_t unchecked = readSound ? left.size() : elements.size() - std::min(from, elements.size());
    const std::size_t parts = unchecked == 0 ? 0 : threadsFor(unchecked);
    std::vector<char> sound(parts, 0);
    if (parts > 0)
        JsonListParts::runAtOnce(parts, [&](std::size_t part) {
            simdjson::dom::parser own;
            simdjson::dom::parser &parser = part == 0 ? first : own;
            if (part != 0 && parser.allocate(longest, depth))
                return;
            const auto [begin, end] = partRange(unchecked, parts, part);
            for (std::size_t k = begin; k < end; ++k) {
                const auto &[at, past] = elements[readSound ? left[k] : from + k];
                simdjson::dom::element element;
                if (parser.parse(reinterpret_cast<const uint8_t *>(text + at), past - at, false).get(element))
                    return;
            }
            sound[part] = 1;
        });
    return std::find(sound.begin(), sound.end(), 0) == sound.end();
}

} // namespace

JsonDocument::JsonDocument(QByteArray utf8, std::size_t elementwiseFromLength, ElementCheck check)
    : _parser(std::make_unique<Parser>())
{
    parse(std::move(utf8), nullptr, elementwiseFromLength, check);
}

JsonDocument::JsonDocument(
    QByteArray utf8, const JsonReadAhead &readAhead, std::size_t elementwiseFromLength, ElementCheck check)
    : _parser(std::make_unique<Parser>())
{
    parse(std::move(utf8), &readAhead, elementwiseFromLength, check);
}

void JsonDocument::parse(
    QByteArray utf8, const JsonReadAhead *readAhead, std::size_t elementwiseFromLength, ElementCheck check)
{
    // The parser reads up to SIMDJSON_PADDING bytes past the end; room made here is the one copy, and only
    // when the bytes did not come with it.
    const qsizetype size = utf8.size();
    if (utf8.capacity() - size < qsizetype(simdjson::SIMDJSON_PADDING) || !utf8.isDetached())
        utf8.reserve(size + qsizetype(simdjson::SIMDJSON_PADDING));
    // What was read ahead stands for these bytes only: not for a copy of them, nor for other bytes.
    if (readAhead && !readAhead->standsFor(utf8.constData(), std::size_t(size)))
        readAhead = nullptr;
    if (std::size_t(size) >= elementwiseFromLength && parseElementwise(utf8, readAhead, check))
        return;
    simdjson::dom::element element;
    simdjson::dom::parser parser;
    const auto error = parser
                           .parse_into_document(_parser->document, reinterpret_cast<const uint8_t *>(utf8.constData()),
                               std::size_t(size), false)
                           .get(element);
    if (error)
        notJson(error);
    JsonValue::Access::store(_root._element, element);
}

bool JsonDocument::parseElementwise(QByteArray &utf8, const JsonReadAhead *readAhead, ElementCheck check)
{
    // Any doubt (no long list, a fault anywhere) goes to the parse of the whole text, which then decides,
    // with its own fault: what is read this way is exactly what the whole parse accepts.
    std::optional<ListSpan> span
        = readAhead ? readAhead->list : longestList(utf8.constData(), std::size_t(utf8.size()));
    if (!span || span->elements.size() < 2 || (span->close - span->open) < std::size_t(utf8.size()) / 2)
        return false;
    // The skeleton: the text with the list emptied.
    QByteArray skeleton;
    skeleton.reserve(qsizetype(std::size_t(utf8.size()) - (span->close - span->open) + simdjson::SIMDJSON_PADDING + 2));
    skeleton.append(utf8.constData(), qsizetype(span->open + 1));
    skeleton.append(utf8.constData() + span->close, utf8.size() - qsizetype(span->close));
    simdjson::dom::element root;
    {
        simdjson::dom::parser parser;
        if (parser
                .parse_into_document(_parser->document, reinterpret_cast<const uint8_t *>(skeleton.constData()),
                    std::size_t(skeleton.size()), false)
                .get(root))
            return false;
    }
    simdjson::dom::element placeholder = root;
    if (span->member) {
        simdjson::dom::object object;
        if (root.get_object().get(object))
            return false;
        std::size_t index = 0;
        bool found = false;
        for (const auto field : object)
            if (index++ == *span->member) {
                placeholder = field.value;
                found = true;
                break;
            }
        if (!found)
            return false;
    }
    simdjson::dom::array emptied;
    if (placeholder.get_array().get(emptied) || emptied.size() != 0)
        return false;

    auto list = std::make_unique<JsonElementwiseList>();
    list->elementDepth = listElementDepth(span->member.has_value());
    for (const auto &[begin, end] : span->elements)
        list->longest = std::max(list->longest, end - begin);
    if (list->reader.parser.allocate(list->longest, list->elementDepth))
        return false;
    // Every element is checked before anything is read, so that a fault anywhere is the answer's: now, in parts
    // at once, or, when its reader says so, as each is read and the others after (checkElements). Those checked
    // while the text arrived are not parsed again.
    if (span->failed)
        return false;
    const std::size_t checked = std::min(span->checked, span->elements.size());
    if (check == ElementCheck::WhenRead) {
        list->checkWhenRead = true;
        list->checkedAhead = checked;
        list->readSound.assign(span->elements.size(), 0);
    } else if (!elementsSound(utf8.constData(), span->elements, checked, nullptr, list->longest, list->elementDepth,
                   list->reader.parser)) {
        return false;
    }
    JsonValue::Access::store(list->placeholder, placeholder);
    list->elements = std::move(span->elements);
    list->bytes = std::move(utf8);
    JsonValue::Access::store(_root._element, root);
    _root._list = list.get();
    _parser->list = std::move(list);
    return true;
}

namespace {

/// Parses element `index` of `list` with `parser` into `document`, reusing its room.
simdjson::dom::element readElement(const JsonElementwiseList &list, simdjson::dom::parser &parser, std::size_t index,
    simdjson::dom::document &document)
{
    const auto &[begin, end] = list.elements[index];
    simdjson::dom::element element;
    const auto error = parser
                           .parse_into_document(document,
                               reinterpret_cast<const uint8_t *>(list.bytes.constData() + begin), end - begin, false)
                           .get(element);
    if (list.checkWhenRead && index >= list.checkedAhead) {
        // Checked now: a fault is the answer's, which the parse of the whole text then decides.
        if (error)
            throw JsonElementRefused();
        list.readSound[index] = 1;
        return element;
    }
    // Checked when the document was made: a fault here would be the parser's, not the answer's.
    if (error)
        notJson(error);
    return element;
}

} // namespace

JsonDocument::JsonDocument(const JsonElementwiseList &list, JsonElementReader &reader, std::size_t index)
    : _parser(std::make_unique<Parser>())
{
    JsonValue::Access::store(_root._element, readElement(list, reader.parser, index, _parser->document));
}

void JsonDocument::checkElements() const
{
    JsonElementwiseList *list = _parser->list.get();
    if (!list || !list->checkWhenRead)
        return;
    if (!elementsSound(list->bytes.constData(), list->elements, list->checkedAhead, &list->readSound, list->longest,
            list->elementDepth, list->reader.parser))
        throw JsonElementRefused();
    // Checked whole now: what is read from here on was checked before.
    list->checkWhenRead = false;
    list->readSound = {};
}

JsonDocument JsonDocument::wholeAgain() const
{
    const JsonElementwiseList *list = _parser->list.get();
    if (!list)
        throw JsonSyntaxFault("the answer is not JSON: no text is kept to parse again");
    return JsonDocument(list->bytes, std::numeric_limits<std::size_t>::max());
}

JsonDocument::~JsonDocument() = default;
JsonDocument::JsonDocument(JsonDocument &&) noexcept = default;
JsonDocument &JsonDocument::operator=(JsonDocument &&) noexcept = default;

namespace {

/// Whether `json` nests arrays and objects more than `limit` levels deep; walked without recursion, since
/// writing such a value out recursively would exhaust the stack.
bool nestedDeeperThan(const Json &json, std::size_t limit)
{
    std::vector<std::pair<const Json *, std::size_t>> pending {{&json, 1}};
    while (!pending.empty()) {
        const auto [value, depth] = pending.back();
        pending.pop_back();
        if (!value->is_structured())
            continue;
        if (depth > limit)
            return true;
        for (const Json &child : *value)
            pending.emplace_back(&child, depth + 1);
    }
    return false;
}

} // namespace

JsonValue::JsonValue(const Json &json)
{
    if (nestedDeeperThan(json, simdjson::DEFAULT_MAX_DEPTH))
        throw JsonFault({}, "nested more than " + std::to_string(simdjson::DEFAULT_MAX_DEPTH) + " levels deep");
    std::shared_ptr<JsonDocument> document;
    try {
        document = std::make_shared<JsonDocument>(QByteArray::fromStdString(json.dump()));
    } catch (const JsonSyntaxFault &fault) {
        // Nested deeper than the parser goes: the record cannot be read.
        throw JsonFault({}, fault.what());
    }
    *this = document->root();
    _owner = std::move(document);
}

JsonValue::Type JsonValue::type() const
{
    using simdjson::dom::element_type;
    switch (Access::element(*this).type()) {
    case element_type::ARRAY:
        return Type::Array;
    case element_type::OBJECT:
        return Type::Object;
    case element_type::INT64:
        return Type::Integer;
    case element_type::UINT64:
        return Type::Unsigned;
    case element_type::DOUBLE:
        return Type::Decimal;
    case element_type::STRING:
        return Type::Text;
    case element_type::BOOL:
        return Type::Flag;
    case element_type::NULL_VALUE:
        break;
    }
    return Type::Null;
}

std::string_view JsonValue::textView() const
{
    return Access::element(*this).get_string().value_unsafe();
}

QString JsonValue::text() const
{
    const std::string_view bytes = textView();
    if (readingPools)
        return readingPools->texts.text(bytes);
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

namespace {

/// How deep a nested record's value is walked for its print; a deeper one is made each time.
constexpr int printedDepth = 16;

/// Adds `element` to the print: every value with its type, every text and key with its length, and an end to
/// every list and object, so that two values have the same words only when they are the same value.
bool printInto(PrintHasher &hasher, const simdjson::dom::element &element, int depth)
{
    using Type = simdjson::dom::element_type;
    const Type type = element.type();
    hasher.word(std::uint64_t(type));
    switch (type) {
    case Type::ARRAY: {
        if (depth == 0)
            return false;
        simdjson::dom::array array;
        if (element.get_array().get(array))
            return false;
        for (const simdjson::dom::element item : array)
            if (!printInto(hasher, item, depth - 1))
                return false;
        hasher.word(']');
        return true;
    }
    case Type::OBJECT: {
        if (depth == 0)
            return false;
        simdjson::dom::object object;
        if (element.get_object().get(object))
            return false;
        for (const simdjson::dom::key_value_pair field : object) {
            hasher.bytes(field.key);
            if (!printInto(hasher, field.value, depth - 1))
                return false;
        }
        hasher.word('}');
        return true;
    }
    case Type::STRING:
        hasher.bytes(element.get_string().value_unsafe());
        return true;
    case Type::INT64:
        hasher.word(std::uint64_t(element.get_int64().value_unsafe()));
        return true;
    case Type::UINT64:
        hasher.word(element.get_uint64().value_unsafe());
        return true;
    case Type::DOUBLE: {
        const double number = element.get_double().value_unsafe();
        std::uint64_t bits;
        std::memcpy(&bits, &number, sizeof bits);
        hasher.word(bits);
        return true;
    }
    case Type::BOOL:
        hasher.word(element.get_bool().value_unsafe() ? 1 : 0);
        return true;
    case Type::NULL_VALUE:
        return true;
    }
    return false;
}

} // namespace

std::shared_ptr<const void> JsonRecordReader::sameNested(
    const void *type, const JsonValue &value, std::optional<JsonElementPrint> &print)
{
    print.reset();
    if (!readingPools)
        return nullptr;
    PrintHasher hasher;
    if (!printInto(hasher, JsonValue::Access::element(value), printedDepth))
        return nullptr;
    print = hasher.print();
    return readingPools->nested.find(type, *print, nestingDepth);
}

void JsonRecordReader::keepNested(const void *type, const JsonElementPrint &print, std::shared_ptr<const void> record)
{
    if (readingPools)
        readingPools->nested.keep(type, print, nestingDepth, std::move(record));
}

bool JsonValue::flag() const
{
    return Access::element(*this).get_bool().value_unsafe();
}

std::int64_t JsonValue::integer() const
{
    return Access::element(*this).get_int64().value_unsafe();
}

std::uint64_t JsonValue::unsignedInteger() const
{
    return Access::element(*this).get_uint64().value_unsafe();
}

double JsonValue::decimal() const
{
    return Access::element(*this).get_double().value_unsafe();
}

std::optional<JsonValue> JsonValue::member(std::string_view key) const
{
    simdjson::dom::object object;
    if (Access::element(*this).get_object().get(object))
        return std::nullopt;
    std::optional<JsonValue> found;
    // A repeated key counts with its last value, as when the object was read key by key into a map.
    for (const auto field : object)
        if (field.key == key)
            found = Access::value(field.value, *this);
    return found;
}

std::optional<std::string_view> JsonValue::firstKey() const
{
    simdjson::dom::object object;
    if (Access::element(*this).get_object().get(object))
        return std::nullopt;
    for (const auto field : object)
        return field.key;
    return std::nullopt;
}

std::size_t JsonValue::arraySize() const
{
    if (const JsonElementwiseList *list = Access::elementwise(*this))
        return list->elements.size();
    simdjson::dom::array array;
    if (Access::element(*this).get_array().get(array))
        return 0;
    return array.size();
}

JsonArrayIterator JsonValue::begin() const
{
    if (const JsonElementwiseList *list = Access::elementwise(*this)) {
        JsonArrayIterator iterator;
        iterator._list = list;
        return iterator;
    }
    simdjson::dom::array array;
    if (Access::element(*this).get_array().get(array))
        return {};
    return Access::iterator(array.begin());
}

JsonArrayIterator JsonValue::end() const
{
    if (const JsonElementwiseList *list = Access::elementwise(*this)) {
        JsonArrayIterator iterator;
        iterator._list = list;
        iterator._index = list->elements.size();
        return iterator;
    }
    simdjson::dom::array array;
    if (Access::element(*this).get_array().get(array))
        return {};
    return Access::iterator(array.end());
}

std::string JsonValue::describe() const
{
    constexpr std::size_t shown = 40;
    const char *name = "null";
    switch (type()) {
    case Type::Null:
        break;
    case Type::Object:
        name = "object";
        break;
    case Type::Array:
        name = "array";
        break;
    case Type::Text:
        name = "string";
        break;
    case Type::Flag:
        name = "boolean";
        break;
    case Type::Integer:
    case Type::Unsigned:
    case Type::Decimal:
        name = "number";
        break;
    }
    std::string text;
    if (const JsonElementwiseList *list = Access::elementwise(*this)) {
        // The start of the list as the whole parse would write it.
        text = "[";
        for (std::size_t i = 0; i < list->elements.size() && text.size() <= shown; ++i) {
            const JsonDocument element(*list, list->reader, i);
            text += simdjson::to_string(Access::element(element.root())) + ',';
        }
        text.back() = ']';
    } else {
        text = simdjson::to_string(Access::element(*this));
    }
    if (text.size() > shown)
        text = text.substr(0, shown) + "...";
    return std::string(name) + ' ' + text;
}

JsonValue JsonArrayIterator::operator*() const
{
    if (_list) {
        // The element parsed now, into a document of its own that its value keeps alive: the last element's,
        // reused, when its values are all gone.
        JsonElementReader &reader = _reader ? *_reader : _list->reader;
        std::shared_ptr<JsonDocument> &document = reader.spare;
        if (document && document.use_count() == 1)
            JsonValue::Access::store(
                document->_root._element, readElement(*_list, reader.parser, _index, document->_parser->document));
        else
            document = std::shared_ptr<JsonDocument>(new JsonDocument(*_list, reader, _index));
        JsonValue value = document->root();
        value._owner = document;
        return value;
    }
    return JsonValue::Access::value(*JsonValue::Access::position(*this));
}

std::optional<JsonElementPrint> JsonArrayIterator::elementPrint() const
{
    if (!_list || _index >= _list->elements.size())
        return std::nullopt;
    const auto [begin, end] = _list->elements[_index];
    const char *text = _list->bytes.constData() + begin;
    const std::size_t length = end - begin;
    // Two seeds of Qt's hash of bytes: a different text with the same print is beyond any real chance.
    return JsonElementPrint {std::uint64_t(qHashBits(text, length, size_t(0x9e3779b97f4a7c15ull))),
        std::uint64_t(qHashBits(text, length, size_t(0xc2b2ae3d27d4eb4full))), length, _list->elementDepth};
}

void JsonArrayIterator::markSound() const
{
    // Each element's mark is written by the one thread that reads it; checkElements reads them once all are read.
    if (_list && _list->checkWhenRead && _index >= _list->checkedAhead && _index < _list->readSound.size())
        _list->readSound[_index] = 1;
}

JsonArrayIterator &JsonArrayIterator::operator++()
{
    if (_list) {
        ++_index;
        return *this;
    }
    auto position = JsonValue::Access::position(*this);
    ++position;
    *this = JsonValue::Access::iterator(position);
    return *this;
}

bool JsonArrayIterator::operator!=(const JsonArrayIterator &other) const
{
    if (_list || other._list)
        return _list != other._list || _index != other._index;
    return std::memcmp(_position, other._position, sizeof _position) != 0;
}

JsonRecordReader::JsonRecordReader(const JsonValue &json) : _json(json)
{
    simdjson::dom::object object;
    if (JsonValue::Access::element(json).get_object().get(object))
        throw JsonFault({}, "expected an object, got " + json.describe());
    for (const auto field : object) {
        if (_count == gathered) {
            _moreThanGathered = true;
            break;
        }
        Member &member = _members[_count++];
        member.key = field.key.data();
        member.length = std::uint32_t(field.key.size());
        JsonValue::Access::store(member.value, field.value);
    }
}

std::optional<JsonValue> JsonRecordReader::find(std::string_view key) const
{
    std::optional<JsonValue> found;
    if (_moreThanGathered) {
        found = _json.member(key);
    } else {
        // From the last key back: a repeated key counts with its last value.
        for (int i = _count - 1; i >= 0; --i) {
            const Member &member = _members[i];
            if (member.length == key.size() && std::memcmp(member.key, key.data(), key.size()) == 0) {
                found = JsonValue::Access::value(JsonValue::Access::element(member.value), _json);
                break;
            }
        }
    }
    if (found && found->isNull())
        return std::nullopt;
    return found;
}

void JsonRecordReader::fail(std::string_view key, std::string_view expected, const JsonValue &value)
{
    throw JsonFault(std::string(key), "expected " + std::string(expected) + ", got " + value.describe());
}

std::optional<QString> JsonRecordReader::text(std::string_view key) const
{
    const auto value = find(key);
    if (!value)
        return std::nullopt;
    if (!value->isText())
        fail(key, "a text", *value);
    return value->text();
}

QString JsonRecordReader::textOr(std::string_view key, QStringView fallback) const
{
    return text(key).value_or(fallback.toString());
}

std::optional<qint64> JsonRecordReader::integer(std::string_view key) const
{
    const auto value = find(key);
    if (!value)
        return std::nullopt;
    switch (value->type()) {
    case JsonValue::Type::Unsigned:
        if (const auto number = signedOfUnsigned(value->unsignedInteger()))
            return number;
        fail(key, "an integer in range", *value);
    case JsonValue::Type::Integer:
        return value->integer();
    default:
        fail(key, "an integer without fraction or exponent", *value);
    }
}

qint64 JsonRecordReader::integerOr0(std::string_view key) const
{
    return integer(key).value_or(0);
}

qint64 JsonRecordReader::integerFromText(std::string_view key) const
{
    const auto value = find(key);
    if (!value)
        return 0;
    std::optional<qint64> number;
    switch (value->type()) {
    case JsonValue::Type::Unsigned:
        number = signedOfUnsigned(value->unsignedInteger());
        break;
    case JsonValue::Type::Integer:
        number = value->integer();
        break;
    case JsonValue::Type::Decimal:
        number = wholeOfDecimal(value->decimal());
        break;
    case JsonValue::Type::Text:
        number = wholeOfText(value->textView());
        break;
    default:
        break;
    }
    return number.value_or(0);
}

double JsonRecordReader::decimalFromText(std::string_view key) const
{
    const auto value = find(key);
    if (!value)
        return 0;
    std::optional<double> number;
    switch (value->type()) {
    case JsonValue::Type::Unsigned:
        number = static_cast<double>(value->unsignedInteger());
        break;
    case JsonValue::Type::Integer:
        number = static_cast<double>(value->integer());
        break;
    case JsonValue::Type::Decimal:
        if (std::isfinite(value->decimal()))
            number = value->decimal();
        break;
    case JsonValue::Type::Text:
        number = decimalOfText(value->textView());
        break;
    default:
        break;
    }
    return number.value_or(0);
}

bool JsonRecordReader::flagOr(std::string_view key, bool fallback) const
{
    const auto value = find(key);
    if (!value)
        return fallback;
    if (!value->isFlag())
        fail(key, "a boolean", *value);
    return value->flag();
}

JsonRecordReader::NestingGuard::NestingGuard(std::string_view key)
{
    if (nestingDepth >= maxNesting)
        throw JsonFault(std::string(key), "records nested more than " + std::to_string(maxNesting) + " levels deep");
    ++nestingDepth;
}

JsonRecordReader::NestingGuard::~NestingGuard()
{
    --nestingDepth;
}

std::size_t JsonListParts::count(const JsonValue &array)
{
    if (const JsonElementwiseList *list = JsonValue::Access::elementwise(array))
        return partsFor(list->elements.size());
    return 1;
}

namespace {

/** One part's work on a thread of its own, its nesting counted from the caller's depth. */
class PartThread
{
public:
    PartThread(const std::function<void(std::size_t part)> &work, std::size_t part)
        : _work(&work), _part(part), _depth(nestingDepth)
    { }

    /// Starts it; false when no thread can be had. It must not move once started.
    bool start()
    {
#if defined(__unix__)
        pthread_attr_t attributes;
        if (pthread_attr_init(&attributes) != 0)
            return false;
        static_cast<void>(pthread_attr_setstacksize(&attributes, stack));
        const bool started = pthread_create(&_thread, &attributes, &PartThread::run, this) == 0;
        pthread_attr_destroy(&attributes);
        return started;
#else
        try {
            _thread = std::thread([this] { run(this); });
            return true;
        } catch (const std::system_error &) {
            return false;
        }
#endif
    }

    void join()
    {
#if defined(__unix__)
        pthread_join(_thread, nullptr);
#else
        _thread.join();
#endif
    }

private:
    static void *run(void *self)
    {
        const auto *thread = static_cast<const PartThread *>(self);
        nestingDepth = thread->_depth;
        (*thread->_work)(thread->_part);
        return nullptr;
    }

    const std::function<void(std::size_t part)> *_work;
    std::size_t _part;
    int _depth;
#if defined(__unix__)
    /// Four times what records nested `maxNesting` deep take in a sanitized build, and small enough that glibc
    /// keeps the stacks of a list's threads for the next list (it keeps 40 MB of them): with the default 8 MB,
    /// each thread took its stack from the system and gave it back, and a list's threads took two to three times
    /// as long to start.
    static constexpr std::size_t stack = std::size_t(2) << 20;
    pthread_t _thread {};
#else
    std::thread _thread;
#endif
};

} // namespace

void JsonListParts::runAtOnce(std::size_t parts, const std::function<void(std::size_t part)> &work)
{
    std::vector<PartThread> threads;
    threads.reserve(parts); // never moved once started
    std::size_t started = 1;
    for (; started < parts; ++started)
        if (!threads.emplace_back(work, started).start()) {
            // No thread to be had: the parts not started are read here.
            threads.pop_back();
            break;
        }
    work(0);
    for (std::size_t part = started; part < parts; ++part)
        work(part);
    for (PartThread &thread : threads)
        thread.join();
}

void JsonListParts::read(const JsonValue &array, std::size_t parts, const Reader &read)
{
    const JsonElementwiseList *list = JsonValue::Access::elementwise(array);
    if (!list) {
        const ReadingPoolsScope pools;
        read(0, array.begin(), array.end(), 0);
        return;
    }
    // Each thread takes the next part not yet taken, in order: a thread held back (by the pages it waits for, or
    // a busy core) reads fewer parts instead of keeping the whole list waiting for its share.
    std::atomic<std::size_t> next {0};
    runAtOnce(std::min(parts, threadsFor(list->elements.size())), [&](std::size_t thread) {
        const ReadingPoolsScope pools;
        std::optional<JsonElementReader> own;
        JsonElementReader *reader = &list->reader;
        for (std::size_t part; (part = next.fetch_add(1)) < parts;) {
            if (thread != 0 && !own) {
                // Out of memory here, the thread's first parse fails, and with it the list.
                [[maybe_unused]] const auto error = own.emplace().parser.allocate(list->longest, list->elementDepth);
                reader = &*own;
            }
            const auto [first, last] = partRange(list->elements.size(), parts, part);
            JsonArrayIterator begin, end;
            begin._list = end._list = list;
            begin._index = first;
            end._index = last;
            begin._reader = end._reader = reader;
            read(part, begin, end, first);
        }
    });
}
