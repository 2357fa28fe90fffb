#include "app/models/json_read.h"

#include <simdjson.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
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
    simdjson::dom::parser parser;
};

JsonDocument::JsonDocument(QByteArray utf8) : _parser(std::make_unique<Parser>())
{
    // The parser reads up to SIMDJSON_PADDING bytes past the end; room made here is the one copy, and only
    // when the bytes did not come with it.
    const qsizetype size = utf8.size();
    if (utf8.capacity() - size < qsizetype(simdjson::SIMDJSON_PADDING) || !utf8.isDetached())
        utf8.reserve(size + qsizetype(simdjson::SIMDJSON_PADDING));
    simdjson::dom::element element;
    const auto error = _parser->parser.parse(utf8.constData(), std::size_t(size), false).get(element);
    if (error)
        throw JsonSyntaxFault(std::string("the answer is not JSON: ") + simdjson::error_message(error));
    JsonValue::Access::store(_root._element, element);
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
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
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
            found = Access::value(field.value);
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
    simdjson::dom::array array;
    if (Access::element(*this).get_array().get(array))
        return 0;
    return array.size();
}

JsonArrayIterator JsonValue::begin() const
{
    simdjson::dom::array array;
    if (Access::element(*this).get_array().get(array))
        return {};
    return Access::iterator(array.begin());
}

JsonArrayIterator JsonValue::end() const
{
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
    std::string text = simdjson::to_string(Access::element(*this));
    if (text.size() > shown)
        text = text.substr(0, shown) + "...";
    return std::string(name) + ' ' + text;
}

JsonValue JsonArrayIterator::operator*() const
{
    return JsonValue::Access::value(*JsonValue::Access::position(*this));
}

JsonArrayIterator &JsonArrayIterator::operator++()
{
    auto position = JsonValue::Access::position(*this);
    ++position;
    *this = JsonValue::Access::iterator(position);
    return *this;
}

bool JsonArrayIterator::operator!=(const JsonArrayIterator &other) const
{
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
                found = JsonValue::Access::value(JsonValue::Access::element(member.value));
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
