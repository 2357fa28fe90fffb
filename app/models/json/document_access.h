#pragma once
// Inside the parsed document, for its own sources (document.cpp, long_list.cpp, reading_pools.cpp) alone: the
// parser's handles behind the values, and the long list read one element at a time.

#include "app/models/json/document.h"

#include <simdjson.h>

#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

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
    /// Whether elements from `checkedAhead` on are still checked as they are read; each one read valid is marked
    /// in `readValid` by the thread that read it. Cleared once checkElements checked them all.
    mutable bool checkWhenRead = true;
    std::size_t checkedAhead = 0;
    mutable std::vector<char> readValid;
};

struct JsonDocument::Parser
{
    // Only the document: the parser's own index of the text (4 bytes per token) is let go with the parse, so
    // that it does not sit beside the records read out of the document.
    simdjson::dom::document document;
    std::unique_ptr<JsonElementwiseList> list;
};

/// The parser's handles, copied in and out of the values' and iterators' storage bit for bit.
struct JsonAccess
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
        JsonValue value = JsonAccess::value(element);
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
    /// An iterator over elements [index, ...) of a list read one element at a time, read with `reader`.
    static JsonArrayIterator iterator(const JsonElementwiseList *list, std::size_t index, JsonElementReader *reader)
    {
        JsonArrayIterator iterator;
        iterator._list = list;
        iterator._index = index;
        iterator._reader = reader;
        return iterator;
    }
    static JsonDocument::Parser &parser(const JsonDocument &document) { return *document._parser; }
    static const JsonValue &root(const JsonDocument &document) { return document._root; }
    static void setRoot(JsonDocument &document, const Element &root, const JsonElementwiseList *list)
    {
        store(document._root._element, root);
        document._root._list = list;
    }
    static JsonDocument elementDocument(const JsonElementwiseList &list, JsonElementReader &reader, std::size_t index)
    {
        return JsonDocument(list, reader, index);
    }
};

[[noreturn]] void notJson(simdjson::error_code error);

/// Parses element `index` of `list` with `parser` into `document`, reusing its buffer. An element still checked as
/// read that is not valid throws JsonElementRefused (long_list.cpp).
simdjson::dom::element readElement(const JsonElementwiseList &list, simdjson::dom::parser &parser, std::size_t index,
    simdjson::dom::document &document);
