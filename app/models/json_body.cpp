/*
 * Turns a JSON value into the bytes of a body by recursion: brackets, commas and colons are
 * written here without spaces, and each leaf goes to nlohmann or, for a decimal, to
 * decimalTextUtf8. A value that cannot be written throws JsonEncodeFault, and the partial text is
 * dropped.
 */
#include "app/models/json_body.h"

#include "app/models/decimal_text.h"

#include <cmath>

namespace {

[[noreturn]] void refuseNonFinite(double value)
{
    // NaN is tested first because it fails every comparison and would otherwise be named
    // "-Infinity".
    throw JsonEncodeFault(std::string("a decimal that is not finite cannot be sent: ")
        + (std::isnan(value) ? "NaN"
                : value > 0  ? "Infinity"
                             : "-Infinity"));
}

// Texts, booleans, null and integers are written by nlohmann itself (its escaping is JSON's);
// only decimals need the server's form, which nlohmann does not write (it gives 1e-07).
void writeScalar(std::string &out, const Json &value)
{
    try {
        out += value.dump();
    } catch (const Json::type_error &error) {
        throw JsonEncodeFault(std::string("a text in the body is not UTF-8: ") + error.what());
    }
}

void write(std::string &out, const Json &value)
{
    switch (value.type()) {
    case Json::value_t::object: {
        out += '{';
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!first)
                out += ',';
            first = false;
            // Wrapped as a Json string, the key gets its quotes, escaping and UTF-8 check from
            // dump().
            writeScalar(out, Json(it.key()));
            out += ':';
            write(out, it.value());
        }
        out += '}';
        return;
    }
    case Json::value_t::array: {
        out += '[';
        bool first = true;
        for (const Json &element : value) {
            if (!first)
                out += ',';
            first = false;
            write(out, element);
        }
        out += ']';
        return;
    }
    case Json::value_t::number_float: {
        const double number = value.get<double>();
        const auto text = decimalTextUtf8(number);
        if (!text)
            refuseNonFinite(number);
        out += *text;
        return;
    }
    // Refused here because dump() would not throw: it writes binary as an object of bytes and
    // discarded as "<discarded>".
    case Json::value_t::binary:
    case Json::value_t::discarded:
        throw JsonEncodeFault("a body holds a value that JSON cannot express");
    default:
        writeScalar(out, value);
        return;
    }
}

} // namespace

QByteArray toJsonBytes(const Json &body)
{
    std::string out;
    write(out, body);
    return QByteArray::fromStdString(out);
}

// Gives a JSON string, not a number, so toJsonBytes writes the same digits in quotes.
Json decimalTextValue(double value)
{
    const auto text = decimalTextUtf8(value);
    if (!text)
        refuseNonFinite(value);
    return *text;
}
