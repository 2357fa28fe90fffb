/*
 * Parses JSON text with simdjson and gives typed views of the result. A long text is first offered
 * to parseByElement, which can leave a list whose elements are parsed one by one as an iterator
 * reaches them; otherwise the whole text becomes one document. A JsonValue points into a document,
 * which must outlive it; values made from a Json, or by iterating such a list, hold a shared owner
 * for that. The scalar getters report no type mismatch, so type() has to be tested before them.
 */
#include "app/models/json/document.h"

#include "app/models/json/arrival.h"
#include "app/models/json/document_access.h"
#include "app/models/json/interning.h"
#include "app/models/json_read.h"

#include <simdjson.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

// Does not return: parse relies on that, as it stores the element right after the error test.
void notJson(simdjson::error_code error)
{
    throw JsonSyntaxFault(std::string("the answer is not JSON: ") + simdjson::error_message(error));
}

JsonDocument::JsonDocument(QByteArray utf8, std::size_t listByElementFrom) : _parser(std::make_unique<Parser>())
{
    parse(std::move(utf8), nullptr, listByElementFrom);
}

JsonDocument::JsonDocument(QByteArray utf8, const JsonReadAhead &readAhead, std::size_t listByElementFrom)
    : _parser(std::make_unique<Parser>())
{
    parse(std::move(utf8), &readAhead, listByElementFrom);
}

void JsonDocument::parse(QByteArray utf8, const JsonReadAhead *readAhead, std::size_t listByElementFrom)
{
    // The parser reads up to SIMDJSON_PADDING bytes past the end; a buffer made here is the one copy, and only
    // when the bytes did not come with it.
    const qsizetype size = utf8.size();
    // Done before the read-ahead test below, since reserve may move the bytes and the read-ahead
    // is tied to their address.
    if (utf8.capacity() - size < qsizetype(simdjson::SIMDJSON_PADDING) || !utf8.isDetached())
        utf8.reserve(size + qsizetype(simdjson::SIMDJSON_PADDING));
    // What was read ahead stands for these bytes only: not for a copy of them, nor for other bytes.
    if (readAhead && !readAhead->standsFor(utf8.constData(), std::size_t(size)))
        readAhead = nullptr;
    // When parseByElement returns false, the whole text is parsed below as if it were short.
    if (std::size_t(size) >= listByElementFrom && parseByElement(utf8, readAhead))
        return;
    simdjson::dom::element element;
    simdjson::dom::parser parser;
    // The last argument, false, tells simdjson that the padding is already there, so it makes no
    // copy. Strings are copied into the document, so neither the text nor this local parser is
    // needed afterwards.
    const auto error = parser
                           .parse_into_document(_parser->document, reinterpret_cast<const uint8_t *>(utf8.constData()),
                               std::size_t(size), false)
                           .get(element);
    if (error)
        notJson(error);
    JsonAccess::store(_root._element, element);
}

// Defaulted here, where Parser is a complete type, as destroying it requires.
JsonDocument::~JsonDocument() = default;
JsonDocument::JsonDocument(JsonDocument &&) noexcept = default;
JsonDocument &JsonDocument::operator=(JsonDocument &&) noexcept = default;

namespace {

/// Whether `json` nests arrays and objects more than `limit` levels deep; walked without recursion, since
/// writing such a value out recursively would exhaust the stack.
bool nestedDeeperThan(const Json &json, std::size_t limit)
{
    // The outermost value is level 1 and scalars do not count: with a limit of 2, [[1]] passes and
    // [[[]]] does not.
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

// Writes the value out as text and parses it again, so that records built in memory are read by
// the same code as answers. The depth test comes first because dump() is recursive. Both kinds of
// failure leave as JsonFault.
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
    // Set after the assignment from root(), which replaces the whole value. From here on this
    // value keeps the document alive.
    _owner = std::move(document);
}

JsonValue::Type JsonValue::type() const
{
    using simdjson::dom::element_type;
    switch (JsonAccess::element(*this).type()) {
    case element_type::ARRAY:
        return Type::Array;
    case element_type::OBJECT:
        return Type::Object;
    case element_type::INT64:
        return Type::Integer;
    // simdjson uses this type only for whole numbers too large for a signed 64-bit integer, from
    // 9223372036854775808 on; smaller ones are Integer.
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

// The value must be of type Text. The view points into the document's own string storage and is
// valid only as long as the document is.
std::string_view JsonValue::textView() const
{
    return JsonAccess::element(*this).get_string().value_unsafe();
}

QString JsonValue::text() const
{
    const std::string_view bytes = textView();
    return json::internedText(bytes);
}

bool JsonValue::flag() const
{
    return JsonAccess::element(*this).get_bool().value_unsafe();
}

std::int64_t JsonValue::integer() const
{
    return JsonAccess::element(*this).get_int64().value_unsafe();
}

std::uint64_t JsonValue::unsignedInteger() const
{
    return JsonAccess::element(*this).get_uint64().value_unsafe();
}

// Valid for all three number types: simdjson converts whole numbers to double here.
double JsonValue::decimal() const
{
    return JsonAccess::element(*this).get_double().value_unsafe();
}

// Goes through all the fields on each call, so its cost grows with the object. None means that the
// key is absent or that this is not an object; a member holding null is found, with type Null.
std::optional<JsonValue> JsonValue::member(std::string_view key) const
{
    simdjson::dom::object object;
    if (JsonAccess::element(*this).get_object().get(object))
        return std::nullopt;
    // For {"a":1,"a":2}, member("a") ends as 2.
    std::optional<JsonValue> found;
    // A repeated key counts with its last value, as when the object was read key by key into a map.
    for (const auto field : object)
        if (field.key == key)
            found = JsonAccess::value(field.value, *this);
    return found;
}

// None for an empty object as well as for a value that is not an object.
std::optional<std::string_view> JsonValue::firstKey() const
{
    simdjson::dom::object object;
    if (JsonAccess::element(*this).get_object().get(object))
        return std::nullopt;
    for (const auto field : object)
        return field.key;
    return std::nullopt;
}

std::size_t JsonValue::arraySize() const
{
    if (const JsonElementwiseList *list = JsonAccess::elementwise(*this))
        return list->elements.size();
    simdjson::dom::array array;
    if (JsonAccess::element(*this).get_array().get(array))
        return 0;
    // simdjson stores this count in 24 bits, so it stops at 16777215.
    return array.size();
}

// On a value that is not an array, begin and end both give an empty iterator. For a list read by
// element, the iterator holds a plain pointer to the list and does not keep it alive.
JsonArrayIterator JsonValue::begin() const
{
    if (const JsonElementwiseList *list = JsonAccess::elementwise(*this)) {
        JsonArrayIterator iterator;
        iterator._list = list;
        return iterator;
    }
    simdjson::dom::array array;
    if (JsonAccess::element(*this).get_array().get(array))
        return {};
    return JsonAccess::iterator(array.begin());
}

JsonArrayIterator JsonValue::end() const
{
    if (const JsonElementwiseList *list = JsonAccess::elementwise(*this)) {
        JsonArrayIterator iterator;
        iterator._list = list;
        // One past the last element: a position to compare with, not to dereference.
        iterator._index = list->elements.size();
        return iterator;
    }
    simdjson::dom::array array;
    if (JsonAccess::element(*this).get_array().get(array))
        return {};
    return JsonAccess::iterator(array.end());
}

// Gives the type's name and the start of the value's JSON, for messages. The limit of 40 counts
// bytes, not characters.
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
    if (const JsonElementwiseList *list = JsonAccess::elementwise(*this)) {
        // The start of the list as the whole parse would write it.
        text = "[";
        // Stops once the text is past the limit, so that describing a long list parses only its
        // first elements.
        for (std::size_t i = 0; i < list->elements.size() && text.size() <= shown; ++i) {
            const JsonDocument element(*list, list->reader, i);
            text += simdjson::to_string(JsonAccess::element(element.root())) + ',';
        }
        // Replaces the last comma: "[1,2," becomes "[1,2]". After an early stop the bracket lies
        // beyond the 40 bytes shown and is cut off below.
        text.back() = ']';
    } else {
        text = simdjson::to_string(JsonAccess::element(*this));
    }
    if (text.size() > shown)
        text = text.substr(0, shown) + "...";
    return std::string(name) + ' ' + text;
}

// For a list read by element, each call parses the element again, so keep the value rather than
// dereference twice. The call also changes the reader's parser and spare document without a lock,
// so iterators sharing a reader must not be dereferenced on two threads at once.
JsonValue JsonArrayIterator::operator*() const
{
    if (_list) {
        // The element parsed now, into a document of its own that its value keeps alive: the last element's,
        // reused, when its values are all gone.
        JsonElementReader &reader = _reader ? *_reader : _list->reader;
        std::shared_ptr<JsonDocument> &document = reader.spare;
        // A use count of 1 means that only the reader holds the document, so overwriting it
        // changes no value still in use. Otherwise a new document takes its place as the spare,
        // and the old one lives on with its values.
        if (document && document.use_count() == 1)
            JsonAccess::store(
                document->_root._element, readElement(*_list, reader.parser, _index, document->_parser->document));
        else
            document = std::shared_ptr<JsonDocument>(new JsonDocument(*_list, reader, _index));
        JsonValue value = document->root();
        value._owner = document;
        return value;
    }
    return JsonAccess::value(*JsonAccess::position(*this));
}

JsonArrayIterator &JsonArrayIterator::operator++()
{
    if (_list) {
        // Nothing is parsed here, so skipping an element costs nothing.
        ++_index;
        return *this;
    }
    auto position = JsonAccess::position(*this);
    ++position;
    *this = JsonAccess::iterator(position);
    return *this;
}

bool JsonArrayIterator::operator!=(const JsonArrayIterator &other) const
{
    // The index decides only within the same list; the reader takes no part in the comparison.
    if (_list || other._list)
        return _list != other._list || _index != other._index;
    return std::memcmp(_position, other._position, sizeof _position) != 0;
}
