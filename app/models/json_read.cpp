/*
 * Turns the members of one JSON object into typed values, and a value that breaks a rule into a
 * JsonFault that carries its path. A JsonRecordReader gathers the members once in its constructor;
 * its readers then look keys up through find, which treats null as absent. The strict readers
 * (text, integer, flagOr) throw through fail, while integerFromText and decimalFromText fall back
 * to 0 with the help of the free parsing functions. Nested records share one depth counter, raised
 * and lowered by NestingGuard.
 */
#include "app/models/json_read.h"

#include "app/models/json/document_access.h"
#include "app/models/json/interning.h"

#include <simdjson.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <system_error>
#include <utility>

namespace {

// Deeper than any answer the server writes (a distribution's shipment's distributions ... stay a
// handful of levels), shallow enough that the recursive parse never nears the end of the stack.
constexpr int maxNesting = 64;

std::string_view trimmed(std::string_view text)
{
    constexpr std::string_view blanks = " \t\n\r\f\v";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    // The search from the end cannot come up empty once first is found. For " 42 ", first is 1 and
    // the last is 2, so two characters are kept.
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// from_chars takes no leading '+', which the server's texts may carry.
std::optional<std::string_view> withoutPlus(std::string_view text)
{
    if (text.empty() || text.front() != '+')
        return text;
    text.remove_prefix(1);
    // A second sign is refused here because from_chars would take the minus of "+-5" and read -5.
    // A lone "+" gives none too.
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
    // Parsing stops at the first character that does not fit, so stop must equal end: "12kg" is
    // refused, not read as 12. A text out of range, such as "1e999", comes back as an error.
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
    // The upper bound is excluded because casting 2^63 to qint64 is undefined. 5.0 passes the
    // trunc test, 5.5 does not.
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
    // Tried before the decimal reading, which would lose digits above 2^53: 9007199254740993 would
    // come back as 9007199254740992.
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
    // Larger values do not fit in qint64 and would turn negative in the cast.
    if (value > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()))
        return std::nullopt;
    return static_cast<qint64>(value);
}

} // namespace

// The message is built from the members, since the parameters have already been moved from. It
// relies on _message being declared after _path and _problem.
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
    // An empty path adds no dot: a list element that is not an object gives "lines[2]", a bad key
    // inside it "lines[2].id".
    if (!_path.empty())
        path += '.' + _path;
    return JsonFault(std::move(path), _problem);
}

JsonRecordReader::JsonRecordReader(const JsonValue &json) : _json(json)
{
    simdjson::dom::object object;
    // get returns an error code, zero on success, so this branch is taken when the value is not an
    // object.
    if (JsonAccess::element(json).get_object().get(object))
        throw JsonFault({}, "expected an object, got " + json.describe());
    for (const auto field : object) {
        // Reached only when a member is left over, so an object of exactly 48 members still counts
        // as fully gathered.
        if (_count == gathered) {
            _moreThanGathered = true;
            break;
        }
        Member &member = _members[_count++];
        // The key is a pointer into the parsed document, not a copy, and is valid only while that
        // document lives.
        member.key = field.key.data();
        member.length = std::uint32_t(field.key.size());
        JsonAccess::store(member.value, field.value);
    }
}

std::optional<JsonValue> JsonRecordReader::find(std::string_view key) const
{
    std::optional<JsonValue> found;
    // The array is incomplete here, and searching it would make a later key look absent, so the
    // object itself is asked.
    if (_moreThanGathered) {
        found = _json.member(key);
    } else {
        // From the last key back: a repeated key counts with its last value.
        for (int i = _count - 1; i >= 0; --i) {
            const Member &member = _members[i];
            // Comparing the lengths first keeps memcmp from reading past the end of the shorter
            // key.
            if (member.length == key.size() && std::memcmp(member.key, key.data(), key.size()) == 0) {
                found = JsonAccess::value(JsonAccess::element(member.value), _json);
                break;
            }
        }
    }
    // Tested after the search, so among gathered members {"id": 5, "id": null} counts as absent
    // and the earlier 5 is not used.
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
        // fail never returns, so this case does not run on into the next. integerFromText gives 0
        // for the same value.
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
    // Flags, lists, objects, fractions and unreadable texts arrive here without a number and give
    // 0, the same as an absent key.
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
        // A whole number above 2^53 may be rounded to the nearest double.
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
    // Checked before counting: when a constructor throws, the destructor does not run, so a level
    // already added would never be taken off. With 64 levels open, the next one is refused.
    if (json::recordNesting >= maxNesting)
        throw JsonFault(std::string(key), "records nested more than " + std::to_string(maxNesting) + " levels deep");
    ++json::recordNesting;
}

JsonRecordReader::NestingGuard::~NestingGuard()
{
    // Also runs while a JsonFault unwinds, so a failed parse leaves the counter as it found it.
    --json::recordNesting;
}
