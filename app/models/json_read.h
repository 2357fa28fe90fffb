#pragma once
// The reading rules of the server's records: how each key of a JSON object becomes a field, written
// once so that every record's fromJson reads its keys the same way. Answers are parsed once, from their
// UTF-8 bytes, into a compact document; records read their keys straight out of it.

#include "app/models/huge_pages.h"
#include "app/models/nested.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/** A JSON value built in code: request bodies and the stored user, which keep key order. */
using Json = nlohmann::ordered_json;

class JsonDocument;
class JsonArrayIterator;
class JsonListParts;
struct JsonElementwiseList;
struct JsonElementReader;
struct JsonReadAhead;

/**
 * One value of a parsed JSON document: a small view that is valid while its document lives. Integers
 * stay apart from decimals: 5 is an integer, 5.0 and 1e3 are decimals.
 */
class JsonValue
{
public:
    enum class Type : quint8 { Null, Object, Array, Text, Flag, Integer, Unsigned, Decimal };

    /**
     * The value of `json`, parsed from its JSON text into a document that this value keeps alive; a
     * JsonFault when it is nested deeper than the parser goes.
     */
    JsonValue(const Json &json);

    Type type() const;
    bool isNull() const { return type() == Type::Null; }
    bool isObject() const { return type() == Type::Object; }
    bool isArray() const { return type() == Type::Array; }
    bool isText() const { return type() == Type::Text; }
    bool isFlag() const { return type() == Type::Flag; }

    /** The UTF-8 bytes of a text (which may hold escaped NULs). */
    std::string_view textView() const;
    QString text() const;
    bool flag() const;
    /** A number without fraction or exponent that fits a signed 64-bit integer. */
    std::int64_t integer() const;
    /** A number without fraction or exponent above the signed 64-bit range. */
    std::uint64_t unsignedInteger() const;
    double decimal() const;

    /** The value under `key` of an object (the last one when the key is repeated); none when absent. */
    std::optional<JsonValue> member(std::string_view key) const;
    /** The first key of an object, in the text's order; none when it is empty. */
    std::optional<std::string_view> firstKey() const;
    /** The elements of an array, in order. */
    std::size_t arraySize() const;
    JsonArrayIterator begin() const;
    JsonArrayIterator end() const;

    /** A short account of the value for a fault's text: its type and the start of its JSON. */
    std::string describe() const;

private:
    friend class JsonDocument;
    friend class JsonArrayIterator;
    friend class JsonRecordReader;
    friend class JsonListParts;
    struct Access;
    JsonValue() = default;

    // The parser's own handle on the value (a document pointer and a position), copied bit for bit.
    alignas(8) unsigned char _element[16] = {};
    std::shared_ptr<const JsonDocument> _owner;
    // The long list of the document read one element at a time, when it has one: the value that stands for
    // it, and the values from which it can be reached (the root and its members), carry it.
    const JsonElementwiseList *_list = nullptr;
};

/** What tells one element's text from another: its length and two independent hashes of its bytes, with the
    nesting its parse allows (a text nested deep enough is sound under one limit and not under a lower one). */
struct JsonElementPrint
{
    std::uint64_t first = 0;
    std::uint64_t second = 0;
    std::size_t length = 0;
    std::size_t depth = 0;

    friend bool operator==(const JsonElementPrint &, const JsonElementPrint &) = default;
};

/** Walks the elements of a JSON array. */
class JsonArrayIterator
{
public:
    JsonValue operator*() const;
    JsonArrayIterator &operator++();
    bool operator!=(const JsonArrayIterator &other) const;
    /// The print of the element's text, in a long list read one element at a time; none in any other array.
    std::optional<JsonElementPrint> elementPrint() const;
    /// In a document that checks its elements as they are read: takes the element as checked, unparsed, since its
    /// text is that of an element of an answer found sound (its print is one of a memo's, see ListMemo).
    void markSound() const;

private:
    friend class JsonValue;
    friend class JsonListParts;
    friend struct JsonValue::Access;
    alignas(8) unsigned char _position[16] = {};
    // For a list read one element at a time: the list, the element's index, and the parser it is read with
    // (the list's own, or one of a part of the list read on a thread of its own).
    const JsonElementwiseList *_list = nullptr;
    std::size_t _index = 0;
    JsonElementReader *_reader = nullptr;
};

/**
 * A long list read one element at a time is read in parts by a few threads at once, each taking the next part
 * not yet taken: its elements are parsed one by one already, so that parts share nothing but the text.
 */
class JsonListParts
{
public:
    /// What reads one part: its index, its elements [begin, end), and the index of its first element.
    using Reader
        = std::function<void(std::size_t part, JsonArrayIterator begin, JsonArrayIterator end, std::size_t first)>;

    /// How many parts the elements of `array` are read in: one, unless it is a long list read one element at a time.
    static std::size_t count(const JsonValue &array);
    /// Runs `read` on each of `parts` parts, on the caller's thread and a few others at once, each part once, and
    /// waits for all; `read` must not throw. The records nested in each element are counted from the caller's depth.
    static void read(const JsonValue &array, std::size_t parts, const Reader &read);
    /// Runs `work(part)` for each of `parts` parts at once, the first on the caller's thread, and waits for all;
    /// `work` must not throw.
    static void runAtOnce(std::size_t parts, const std::function<void(std::size_t part)> &work);
};

/** An answer that is not JSON; `what()` says where it broke. */
class JsonSyntaxFault : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/**
 * An element of a long list whose check was left to its reading (JsonDocument::ElementCheck::WhenRead) is not
 * sound, or not as its parser goes: the whole text is to be parsed again, and that parse decides.
 */
class JsonElementRefused : public std::runtime_error
{
public:
    JsonElementRefused() : std::runtime_error("an element of the long list is to be read from the whole text") { }
};

/**
 * A JSON text parsed once. The parse takes the UTF-8 bytes (moved in, so that no copy is made when they
 * already have room for the parser's padding) and lets go of them once it is done: the document holds
 * every text it needs. Throws JsonSyntaxFault.
 *
 * A long text whose bulk is one list (the root, or a member of the root object) is checked whole at once,
 * but its document keeps the bytes instead of a parse of that list, and each element of the list is parsed
 * when it is reached: a list of records then never sits in memory twice, once parsed and once read.
 */
class JsonDocument
{
public:
    /// The length from which a text's long list is read one element at a time.
    static constexpr std::size_t elementwiseFrom = std::size_t(1) << 20;

    /// When the elements of a long list are checked: all at once while the document is made, or each as it is
    /// read (parsed once, not twice), the ones never read by checkElements.
    enum class ElementCheck { AtOnce, WhenRead };

    explicit JsonDocument(QByteArray utf8, std::size_t elementwiseFromLength = elementwiseFrom,
        ElementCheck check = ElementCheck::AtOnce);
    /// The same, starting from what was read of these very bytes while they arrived (ignored for other bytes).
    JsonDocument(QByteArray utf8, const JsonReadAhead &readAhead, std::size_t elementwiseFromLength = elementwiseFrom,
        ElementCheck check = ElementCheck::AtOnce);
    ~JsonDocument();
    JsonDocument(JsonDocument &&) noexcept;
    JsonDocument &operator=(JsonDocument &&) noexcept;

    const JsonValue &root() const { return _root; }
    /// Whether the text's long list is read one element at a time.
    bool readsByElement() const { return _root._list != nullptr; }

    /// With ElementCheck::WhenRead, checks the elements not read yet (at once, in parts), so that the document
    /// then stands for a text checked whole. Throws JsonElementRefused when an element, read or not, was not
    /// sound: the answer is then the whole parse's, as with ElementCheck::AtOnce (see wholeAgain). Not while the
    /// list is being read.
    void checkElements() const;
    /// The same text parsed whole, its long list included (throws JsonSyntaxFault): what decides once an element
    /// was refused.
    JsonDocument wholeAgain() const;

private:
    friend class JsonArrayIterator;
    friend class JsonValue;
    struct Parser;
    /// One element of a list read one element at a time.
    JsonDocument(const JsonElementwiseList &list, JsonElementReader &reader, std::size_t index);
    void parse(QByteArray utf8, const JsonReadAhead *readAhead, std::size_t elementwiseFromLength, ElementCheck check);
    bool parseElementwise(QByteArray &utf8, const JsonReadAhead *readAhead, ElementCheck check);
    std::unique_ptr<Parser> _parser;
    JsonValue _root;
};

/**
 * The records of a long list as last read, each with the print of the element's text it was read from: the
 * next read of the same list takes the record of an element whose text did not change instead of reading it
 * again, so that the two lists share what they hold (a record is made from its element's text alone).
 */
template<class R> struct ListMemo
{
    // Only a read that gave every record fills one: each print is of a text that was found sound, parsed then or
    // the same as one of the memo before.
    QList<R> records;
    std::vector<JsonElementPrint> prints; ///< of records[i]; empty when the list was not read by element
};

namespace detail {

/// The records of a memo by the print of their text, for the lookups of one read: the prints' first hashes
/// with their positions, sorted (a sixth of what a hash table of them takes).
template<class R> class MemoIndex
{
public:
    explicit MemoIndex(const ListMemo<R> *memo) : _memo(memo)
    {
        if (!memo || memo->prints.size() != std::size_t(memo->records.size()))
            return;
        _positions.reserve(memo->prints.size());
        for (std::size_t i = 0; i < memo->prints.size(); ++i)
            _positions.emplace_back(memo->prints[i].first, i);
        std::sort(_positions.begin(), _positions.end());
    }

    /// The record read from the same text before, or null.
    const R *find(const JsonElementPrint &print) const
    {
        auto at = std::lower_bound(
            _positions.begin(), _positions.end(), std::pair<std::uint64_t, std::size_t>(print.first, 0));
        for (; at != _positions.end() && at->first == print.first; ++at)
            if (_memo->prints[at->second] == print)
                return &_memo->records.at(qsizetype(at->second));
        return nullptr;
    }

private:
    const ListMemo<R> *_memo;
    std::vector<std::pair<std::uint64_t, std::size_t>> _positions;
};

} // namespace detail

/**
 * The records of the JSON array `array`, `read(element, index)` making each, in the array's order. The first
 * exception thrown by `read`, in that order, is thrown: no record is given when one element fails. A long list
 * read one element at a time is read on several threads at once.
 *
 * With `previous`, the memo of the same list's last read, an element whose text is the same as one read then
 * gives that record again, unread; with `next`, the memo of this read is filled (its records are the list
 * returned). An answer is refused as before: every element's text is checked whole before any is read, or, in a
 * document that checks its elements as they are read, the reader checks the others afterwards (checkElements);
 * there, an element whose text is one of the memo's is as sound as the answer it came in, and is not parsed again
 * (at ten thousand shipments, that check of the unchanged elements took 1 to 5 ms after the last byte).
 */
template<class R, class Read>
QList<R> readEach(const JsonValue &array, Read read, const ListMemo<R> *previous = nullptr, ListMemo<R> *next = nullptr)
{
    const std::size_t parts = JsonListParts::count(array);
    const qsizetype count = qsizetype(array.arraySize());
    if (next)
        *next = ListMemo<R>();
    std::vector<JsonElementPrint> prints(previous || next ? std::size_t(count) : 0);
    // A long list whose every element has the text it had at the last read, in the same order, is that read's
    // list again, shared whole: no record is copied, no room is made for them.
    bool printedAhead = false;
    if (parts > 1 && previous && previous->prints.size() == std::size_t(count) && previous->records.size() == count) {
        std::atomic<bool> printedAll {true};
        JsonListParts::read(
            array, parts, [&](std::size_t, JsonArrayIterator at, JsonArrayIterator end, std::size_t index) {
                for (; at != end; ++at, ++index) {
                    if (const std::optional<JsonElementPrint> print = at.elementPrint()) {
                        prints[index] = *print;
                        if (*print == previous->prints[index])
                            at.markSound();
                    } else {
                        printedAll = false;
                    }
                }
            });
        printedAhead = printedAll;
        if (printedAhead && prints == previous->prints) {
            if (next) {
                next->prints = std::move(prints);
                next->records = previous->records;
            }
            return previous->records;
        }
    }
    const detail::MemoIndex<R> earlier(previous);
    std::atomic<bool> printed {true};
    // One element's record: the one read from the same text before, else read now.
    const auto take = [&](const JsonArrayIterator &at, std::size_t index) -> R {
        const std::optional<JsonElementPrint> print
            = printedAhead ? std::optional(prints[index]) : (previous || next ? at.elementPrint() : std::nullopt);
        if (next) {
            if (print)
                prints[index] = *print;
            else
                printed = false;
        }
        if (const R *same = print ? earlier.find(*print) : nullptr) {
            at.markSound();
            return *same;
        }
        return read(*at, qsizetype(index));
    };
    QList<R> records;
    if (parts <= 1) {
        records.reserve(count);
        std::size_t index = 0;
        for (auto at = array.begin(), end = array.end(); at != end; ++at, ++index)
            records.append(take(at, index));
    } else {
        // Each part writes its records into their places: no part keeps a list of its own to be joined (each
        // would be left, freed, at the top of its thread's arena, which the system is never given back).
        // The list in pages of its own, so that they can be huge (and go back to the system with the list).
        const std::size_t length = std::size_t(count) * sizeof(R);
        // Each record is made in its place by the part that reads it, in room made the way QList makes it:
        // the room's pages are first written on all the threads at once, not on this one before they start.
        QArrayDataPointer<R> room(
            QTypedArrayData<R>::allocate(qsizetype(roomWithPagesOfItsOwn(length) / sizeof(R)) + 1));
        if (!room.data())
            throw std::bad_alloc();
        adviseHugePages(room.data(), length);
        R *const places = room.data();
        std::vector<std::exception_ptr> faults(parts);
        // Of each part, its first element and the one past the last record made (none made: both the same).
        std::vector<std::pair<std::size_t, std::size_t>> made(parts);
        // The earliest part that failed: the parts after it stop, since the answer is refused with its fault.
        std::atomic<std::size_t> firstFault {parts};
        JsonListParts::read(
            array, parts, [&](std::size_t part, JsonArrayIterator at, JsonArrayIterator end, std::size_t index) {
                made[part] = {index, index};
                try {
                    for (; at != end; ++at, ++index) {
                        if (firstFault.load(std::memory_order_relaxed) < part)
                            return;
                        new (places + index) R(take(at, index));
                        made[part].second = index + 1;
                    }
                } catch (...) {
                    faults[part] = std::current_exception();
                    std::size_t seen = firstFault.load();
                    while (part < seen && !firstFault.compare_exchange_weak(seen, part)) { }
                }
            });
        if (firstFault.load() < parts) {
            for (const auto &[first, past] : made)
                std::destroy(places + first, places + past);
            std::rethrow_exception(faults[firstFault.load()]);
        }
        // Every place holds its record: the list holds them all.
        room.size = count;
        records = QList<R>(std::move(room));
    }
    if (next && printed) {
        next->prints = std::move(prints);
        next->records = records;
    }
    return records;
}

/** A value that breaks a reading rule: ends the parse of the record and of everything holding it. */
class JsonFault : public std::exception
{
public:
    /** `path` names the key ("qty_departure"), `problem` what was wrong with its value. */
    JsonFault(std::string path, std::string problem);

    const char *what() const noexcept override { return _message.c_str(); }
    /** Where the bad value stands, from the outermost record: "shipment_lines[2].qty_departure". */
    const std::string &path() const { return _path; }

    /** The same fault seen from the record that holds the one that failed, under `key` (and `index` in a list). */
    JsonFault within(std::string_view key, std::optional<qsizetype> index = std::nullopt) const;

private:
    std::string _path;
    std::string _problem;
    std::string _message;
};

/**
 * Reads the keys of one JSON object under the reading rules; what a record's fromJson is made of.
 * Absent and null keys are the same thing for every rule. Nothing here depends on the locale.
 */
class JsonRecordReader
{
public:
    /** A fault unless `json` is an object: every record parser requires one. */
    explicit JsonRecordReader(const JsonValue &json);

    /** A JSON string; none when absent. */
    std::optional<QString> text(std::string_view key) const;
    /** A JSON string; `fallback` when absent. */
    QString textOr(std::string_view key, QStringView fallback) const;
    /** A JSON number written without fraction or exponent (5.0 and 1e3 are faults); none when absent. */
    std::optional<qint64> integer(std::string_view key) const;
    /** As integer, 0 when absent. */
    qint64 integerOr0(std::string_view key) const;
    /**
     * Tolerant: a whole number given as a number or a text (blanks around it ignored; 5, "5", 5.0
     * and "5.00" all give 5); 0 for anything else, including fractions and values out of range.
     */
    qint64 integerFromText(std::string_view key) const;
    /**
     * Tolerant: a decimal given as a number or a text (blanks around it ignored); 0 for anything
     * else, including texts that read as NaN or Infinity.
     */
    double decimalFromText(std::string_view key) const;
    /** A JSON boolean; `fallback` when absent. */
    bool flagOr(std::string_view key, bool fallback) const;
    /** A JSON object parsed by R::fromJson; none when absent. */
    template<class R> Nested<R> object(std::string_view key) const;
    /** A JSON array of objects, each parsed by R::fromJson in order; empty when absent. */
    template<class R> QList<R> list(std::string_view key) const;

    // Keys read only to validate the answer: a value of the wrong type still fails the parse.
    void validateText(std::string_view key) const { static_cast<void>(text(key)); }
    void validateInteger(std::string_view key) const { static_cast<void>(integer(key)); }
    void validateFlag(std::string_view key) const { static_cast<void>(flagOr(key, false)); }
    template<class R> void validateObject(std::string_view key) const { static_cast<void>(object<R>(key)); }

    /** The value under `key`, or none when it is absent or null. */
    std::optional<JsonValue> find(std::string_view key) const;
    [[noreturn]] static void fail(std::string_view key, std::string_view expected, const JsonValue &value);

private:
    /// What tells one kind of nested record from another: the address of its own instance (a variable, so that
    /// no two kinds are ever folded into one constant).
    template<class R> static inline char nestedKind = 0;
    /// While a long list is read: the record of kind `kind` made before from the same value as `value`, or
    /// null; `print` is set to the value's print when the record made now can be kept for the next ones.
    static std::shared_ptr<const void> sameNested(
        const void *kind, const JsonValue &value, std::optional<JsonElementPrint> &print);
    /// Keeps `record`, made from the value of print `print`, for the next values of the same print.
    static void keepNested(const void *kind, const JsonElementPrint &print, std::shared_ptr<const void> record);

    /** Counts how deep records are nested, so a hostile answer fails instead of exhausting the stack. */
    class NestingGuard
    {
    public:
        explicit NestingGuard(std::string_view key);
        ~NestingGuard();
        NestingGuard(const NestingGuard &) = delete;
        NestingGuard &operator=(const NestingGuard &) = delete;
    };

    // The object's keys, gathered once: a record looks up every key it knows, most of them present.
    struct Member
    {
        const char *key;
        std::uint32_t length;
        alignas(8) unsigned char value[16];
    };
    static constexpr int gathered = 48;

    JsonValue _json;
    Member _members[gathered];
    int _count = 0;
    bool _moreThanGathered = false;
};

template<class R> Nested<R> JsonRecordReader::object(std::string_view key) const
{
    const std::optional<JsonValue> value = find(key);
    if (!value)
        return std::nullopt;
    if (!value->isObject())
        fail(key, "an object", *value);
    const NestingGuard guard(key);
    // In a long list, the records nested in many of its elements (a line's article, a driver) are made once.
    std::optional<JsonElementPrint> print;
    if (std::shared_ptr<const void> same = sameNested(&nestedKind<R>, *value, print))
        return Nested<R>(std::static_pointer_cast<const R>(std::move(same)));
    try {
        Nested<R> record(R::fromJson(*value));
        if (print)
            keepNested(&nestedKind<R>, *print, record.shared());
        return record;
    } catch (const JsonFault &fault) {
        throw fault.within(key);
    }
}

template<class R> QList<R> JsonRecordReader::list(std::string_view key) const
{
    const std::optional<JsonValue> value = find(key);
    if (!value)
        return {};
    if (!value->isArray())
        fail(key, "a list", *value);
    const NestingGuard guard(key);
    QList<R> records;
    records.reserve(static_cast<qsizetype>(value->arraySize()));
    for (const JsonValue element : *value) {
        const qsizetype index = records.size();
        if (!element.isObject())
            throw JsonFault({}, "expected an object, got " + element.describe()).within(key, index);
        try {
            records.append(R::fromJson(element));
        } catch (const JsonFault &fault) {
            throw fault.within(key, index);
        }
    }
    return records;
}
