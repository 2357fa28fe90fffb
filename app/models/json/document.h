#pragma once
// A JSON answer parsed once, from its UTF-8 bytes, into a compact document whose values the records read their
// keys out of (the reading rules: app/models/json_read.h).

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

/** A JSON value built in code: request bodies and the stored user, which keep key order. */
using Json = nlohmann::ordered_json;

class JsonDocument;
class JsonArrayIterator;
class JsonListParts;
struct JsonElementReader;
struct JsonElementwiseList;
struct JsonReadAhead;

/** What tells one element's text from another: its length and two independent hashes of its bytes, with the
    nesting its parse allows (a text nested deep enough is valid under one limit and not under a lower one). */
struct JsonElementHash
{
    std::uint64_t first = 0;
    std::uint64_t second = 0;
    std::size_t length = 0;
    std::size_t depth = 0;

    friend bool operator==(const JsonElementHash &, const JsonElementHash &) = default;
};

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
    friend struct JsonAccess;
    JsonValue() = default;

    // The parser's own handle on the value (a document pointer and a position), copied bit for bit.
    alignas(8) unsigned char _element[16] = {};
    std::shared_ptr<const JsonDocument> _owner;
    // The long list of the document read one element at a time, when it has one: the value that stands for
    // it, and the values from which it can be reached (the root and its members), carry it.
    const JsonElementwiseList *_list = nullptr;
};

/** Walks the elements of a JSON array. */
class JsonArrayIterator
{
public:
    JsonValue operator*() const;
    JsonArrayIterator &operator++();
    bool operator!=(const JsonArrayIterator &other) const;
    /// The hash of the element's text, in a long list read one element at a time; none in any other array.
    std::optional<JsonElementHash> elementHash() const;
    /// Takes the element as valid, unparsed: its text is that of an element of an answer found valid (its hash is
    /// one of a memo's, see ListMemo in app/models/json/long_list.h).
    void markValid() const;

private:
    friend class JsonValue;
    friend class JsonListParts;
    friend struct JsonAccess;
    alignas(8) unsigned char _position[16] = {};
    // For a list read one element at a time: the list, the element's index, and the parser it is read with
    // (the list's own, or the one of the worker thread reading a part of it).
    const JsonElementwiseList *_list = nullptr;
    std::size_t _index = 0;
    JsonElementReader *_reader = nullptr;
};

/** An answer that is not JSON; `what()` says where it broke. */
class JsonSyntaxFault : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/**
 * A JSON text parsed once. The parse takes the UTF-8 bytes (moved in, so that no copy is made when they
 * already have room for the parser's padding) and lets go of them once it is done: the document holds
 * every text it needs. Throws JsonSyntaxFault.
 *
 * A text from `listByElementFrom` bytes on whose bulk is one list (the root, or a member of the root object)
 * keeps the bytes instead of a parse of that list, and each element of the list is parsed, and so checked, when
 * it is reached: a list of records then never sits in memory twice, once parsed and once read. The elements not
 * read are checked by checkElements; an element found not valid throws JsonElementRefused (long_list.h), and the
 * parse of the whole text (wholeAgain) then decides, with its own fault.
 */
class JsonDocument
{
public:
    /// The length from which an answer's long list is read one element at a time.
    static constexpr std::size_t elementwiseFrom = std::size_t(1) << 20;
    static constexpr std::size_t neverByElement = ~std::size_t(0);

    explicit JsonDocument(QByteArray utf8, std::size_t listByElementFrom = neverByElement);
    /// The same, starting from what was read of these very bytes while they arrived (ignored for other bytes).
    JsonDocument(QByteArray utf8, const JsonReadAhead &readAhead, std::size_t listByElementFrom);
    ~JsonDocument();
    JsonDocument(JsonDocument &&) noexcept;
    JsonDocument &operator=(JsonDocument &&) noexcept;

    const JsonValue &root() const { return _root; }
    /// Whether the text's long list is read one element at a time.
    bool readsByElement() const { return _root._list != nullptr; }

    /// Checks the elements of the long list not read yet, so that the document then stands for a text checked
    /// whole. Throws JsonElementRefused when an element, read or not, was not valid. Not while the list is read.
    void checkElements() const;
    /// The same text parsed whole, its long list included (throws JsonSyntaxFault): what decides once an element
    /// was refused.
    JsonDocument wholeAgain() const;

private:
    friend class JsonArrayIterator;
    friend class JsonValue;
    friend struct JsonAccess;
    struct Parser;
    /// One element of a list read one element at a time.
    JsonDocument(const JsonElementwiseList &list, JsonElementReader &reader, std::size_t index);
    void parse(QByteArray utf8, const JsonReadAhead *readAhead, std::size_t listByElementFrom);
    bool parseByElement(QByteArray &utf8, const JsonReadAhead *readAhead);
    std::unique_ptr<Parser> _parser;
    JsonValue _root;
};
