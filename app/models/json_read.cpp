#include "app/models/json_read.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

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

JsonRecordReader::JsonRecordReader(const Json &json) : _json(json)
{
    if (!json.is_object())
        throw JsonFault({}, "expected an object, got " + describe(json));
}

const Json *JsonRecordReader::find(std::string_view key) const
{
    const auto found = _json.find(key);
    if (found == _json.end() || found->is_null())
        return nullptr;
    return &*found;
}

void JsonRecordReader::fail(std::string_view key, std::string_view expected, const Json &value)
{
    throw JsonFault(std::string(key), "expected " + std::string(expected) + ", got " + describe(value));
}

std::string JsonRecordReader::describe(const Json &value)
{
    constexpr std::size_t shown = 40;
    std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (text.size() > shown)
        text = text.substr(0, shown) + "...";
    return std::string(value.type_name()) + ' ' + text;
}

std::optional<QString> JsonRecordReader::text(std::string_view key) const
{
    const Json *value = find(key);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        fail(key, "a text", *value);
    return QString::fromStdString(value->get_ref<const std::string &>());
}

QString JsonRecordReader::textOr(std::string_view key, QStringView fallback) const
{
    return text(key).value_or(fallback.toString());
}

std::optional<qint64> JsonRecordReader::integer(std::string_view key) const
{
    const Json *value = find(key);
    if (!value)
        return std::nullopt;
    if (value->is_number_unsigned()) {
        if (const auto number = signedOfUnsigned(value->get<std::uint64_t>()))
            return number;
        fail(key, "an integer in range", *value);
    }
    if (value->is_number_integer())
        return value->get<std::int64_t>();
    fail(key, "an integer without fraction or exponent", *value);
}

qint64 JsonRecordReader::integerOr0(std::string_view key) const
{
    return integer(key).value_or(0);
}

qint64 JsonRecordReader::integerFromText(std::string_view key) const
{
    const Json *value = find(key);
    if (!value)
        return 0;
    std::optional<qint64> number;
    if (value->is_number_unsigned())
        number = signedOfUnsigned(value->get<std::uint64_t>());
    else if (value->is_number_integer())
        number = value->get<std::int64_t>();
    else if (value->is_number_float())
        number = wholeOfDecimal(value->get<double>());
    else if (value->is_string())
        number = wholeOfText(value->get_ref<const std::string &>());
    return number.value_or(0);
}

double JsonRecordReader::decimalFromText(std::string_view key) const
{
    const Json *value = find(key);
    if (!value)
        return 0;
    std::optional<double> number;
    if (value->is_number_unsigned())
        number = static_cast<double>(value->get<std::uint64_t>());
    else if (value->is_number_integer())
        number = static_cast<double>(value->get<std::int64_t>());
    else if (value->is_number_float() && std::isfinite(value->get<double>()))
        number = value->get<double>();
    else if (value->is_string())
        number = decimalOfText(value->get_ref<const std::string &>());
    return number.value_or(0);
}

bool JsonRecordReader::flagOr(std::string_view key, bool fallback) const
{
    const Json *value = find(key);
    if (!value)
        return fallback;
    if (!value->is_boolean())
        fail(key, "a boolean", *value);
    return value->get<bool>();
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
