#include "app/services/bases/request_encoding.h"

#include "app/services/bases/answer_reading.h"

#include <QRandomGenerator>

#include <array>
#include <charconv>
#include <cmath>

QByteArray formComponent(const QString &text)
{
    // toPercentEncoding keeps letters, digits and "-._~"; the blank is kept too, then written as '+'.
    QByteArray encoded = text.toUtf8().toPercentEncoding(" ");
    encoded.replace(' ', '+');
    return encoded;
}

QByteArray formEncode(const TextFields &fields)
{
    QByteArray body;
    for (const auto &[key, value] : fields) {
        if (!body.isEmpty())
            body += '&';
        body += formComponent(key) + '=' + formComponent(value);
    }
    return body;
}

namespace {

QByteArray randomBoundary()
{
    std::array<quint32, 4> bits;
    QRandomGenerator::system()->fillRange(bits.data(), bits.size());
    return QByteArrayLiteral("tramelo-")
        + QByteArray(reinterpret_cast<const char *>(bits.data()), sizeof(bits)).toHex();
}

/// A field name inside a quoted header parameter: quotes, backslashes and line breaks would end it early.
QByteArray quotedName(const QString &name)
{
    QByteArray quoted = name.toUtf8();
    quoted.replace('\\', "%5C").replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return quoted;
}

} // namespace

Multipart multipartEncode(const TextFields &fields, QByteArray boundary)
{
    if (boundary.isEmpty())
        boundary = randomBoundary();
    const auto containsBoundary = [&] {
        for (const auto &[key, value] : fields)
            if (value.toUtf8().contains(boundary) || key.toUtf8().contains(boundary))
                return true;
        return false;
    };
    while (containsBoundary())
        boundary = randomBoundary();

    Multipart multipart {boundary, {}};
    for (const auto &[key, value] : fields) {
        multipart.body += "--" + boundary + "\r\n";
        multipart.body += "Content-Disposition: form-data; name=\"" + quotedName(key) + "\"\r\n\r\n";
        multipart.body += value.toUtf8() + "\r\n";
    }
    multipart.body += "--" + boundary + "--\r\n";
    return multipart;
}

QString decimalText(double value)
{
    if (!std::isfinite(value))
        throw ExchangeFault("a decimal that is not finite cannot be sent");
    // Shortest round-trip digits in scientific form, then written out the way the server reads decimals.
    std::array<char, 64> buffer;
    const auto [end, error]
        = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific);
    Q_UNUSED(error)
    const std::string_view scientific(buffer.data(), size_t(end - buffer.data()));
    const size_t e = scientific.find('e');
    const bool negative = scientific.front() == '-';
    std::string digits;
    for (char c : scientific.substr(negative ? 1 : 0, e - (negative ? 1 : 0)))
        if (c != '.')
            digits += c;
    int exponent = 0;
    const std::string_view exponentText = scientific.substr(e + 1);
    std::from_chars(exponentText.data() + (exponentText.front() == '+' ? 1 : 0),
        exponentText.data() + exponentText.size(), exponent);

    std::string text = negative ? "-" : "";
    const int count = int(digits.size());
    if (value != 0 && (exponent >= 21 || exponent < -6)) {
        text += digits.substr(0, 1);
        if (count > 1)
            text += "." + digits.substr(1);
        text += exponent < 0 ? "e-" : "e+";
        text += std::to_string(std::abs(exponent));
    } else if (value == 0) {
        text += "0.0";
    } else if (exponent < 0) {
        text += "0." + std::string(size_t(-exponent - 1), '0') + digits;
    } else if (exponent + 1 >= count) {
        text += digits + std::string(size_t(exponent + 1 - count), '0') + ".0";
    } else {
        text += digits.substr(0, size_t(exponent + 1)) + "." + digits.substr(size_t(exponent + 1));
    }
    return QString::fromStdString(text);
}

nlohmann::ordered_json decimalTextJson(double value)
{
    if (!std::isfinite(value))
        return value;
    return decimalText(value).toStdString();
}

namespace {

void writeJson(const nlohmann::ordered_json &value, std::string &out)
{
    using Type = nlohmann::ordered_json::value_t;
    switch (value.type()) {
    case Type::number_float:
        out += decimalText(value.get<double>()).toStdString();
        return;
    case Type::object: {
        out += '{';
        bool first = true;
        for (const auto &[key, element] : value.items()) {
            if (!first)
                out += ',';
            first = false;
            out += nlohmann::ordered_json(key).dump();
            out += ':';
            writeJson(element, out);
        }
        out += '}';
        return;
    }
    case Type::array: {
        out += '[';
        bool first = true;
        for (const auto &element : value) {
            if (!first)
                out += ',';
            first = false;
            writeJson(element, out);
        }
        out += ']';
        return;
    }
    case Type::binary:
    case Type::discarded:
        throw ExchangeFault("a value that JSON cannot hold");
    default:
        out += value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::strict);
        return;
    }
}

} // namespace

QByteArray jsonBody(const nlohmann::ordered_json &value)
{
    std::string out;
    writeJson(value, out);
    return QByteArray::fromStdString(out);
}

QString joinUrl(const QString &baseUrl, const QString &path)
{
    return baseUrl + path;
}
