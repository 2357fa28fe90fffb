/*
 * Turns field lists, numbers and JSON values into the bytes and texts a request carries. Form and
 * multipart bodies are built in one pass over the fields, in list order, with repeated keys kept.
 * Multipart settles its boundary before writing anything, since the same one must frame every
 * part.
 */
#include "app/services/bases/request_encoding.h"

#include "app/models/decimal_text.h"
#include "app/models/json_body.h"
#include "app/services/bases/answer_reading.h"

#include <QRandomGenerator>

#include <array>

namespace api {

QByteArray formComponent(const QString &text)
{
    // toPercentEncoding keeps letters, digits and "-._~"; the blank is kept too, then written as '+'.
    QByteArray encoded = text.toUtf8().toPercentEncoding(" ");
    // A '+' in the text is already "%2B" here, so the two stay distinct: "a+b c" gives "a%2Bb+c".
    encoded.replace(' ', '+');
    return encoded;
}

QByteArray formEncode(const TextFields &fields)
{
    QByteArray body;
    for (const auto &[key, value] : fields) {
        // Even an empty key and value add "=", so the body is empty only before the first field.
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
    // The 16 random bytes become 32 hex digits, which makes a boundary of 40 characters, within
    // the 70 that multipart allows.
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
    // A boundary passed in can be replaced too, so the content type must come from the returned
    // Multipart.
    while (containsBoundary())
        boundary = randomBoundary();

    Multipart multipart {boundary, {}};
    for (const auto &[key, value] : fields) {
        multipart.body += "--" + boundary + "\r\n";
        multipart.body += "Content-Disposition: form-data; name=\"" + quotedName(key) + "\"\r\n\r\n";
        multipart.body += value.toUtf8() + "\r\n";
    }
    // With no fields, this closing line is the whole body.
    multipart.body += "--" + boundary + "--\r\n";
    return multipart;
}

QString sendableDecimalText(double value)
{
    const std::optional<QString> text = decimalText(value);
    if (!text)
        throw ExchangeFault(FaultTexts::unsendableValue);
    return *text;
}

nlohmann::ordered_json decimalTextJson(double value)
{
    // A number that is not finite stays a number, which the JSON body writer refuses.
    const std::optional<std::string> text = decimalTextUtf8(value);
    return text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json(value);
}

QByteArray jsonBody(const nlohmann::ordered_json &value)
{
    return toJsonBytes(value);
}

QString joinUrl(const QString &baseUrl, const QString &path)
{
    // No slash is added or dropped: "/api" and "sales" give "/apisales".
    return baseUrl + path;
}

} // namespace api
