#pragma once
// The wire form of request bodies and URLs: form encoding, multipart, decimal texts and JSON bodies.
// Pure functions; each refuses what it cannot encode by throwing ExchangeFault.

#include <QByteArray>
#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include <utility>

namespace api {

using TextFields = QList<std::pair<QString, QString>>;

/// One key or value of a form body: UTF-8, blank as '+', everything outside letters, digits and "-._~" as %XX.
QByteArray formComponent(const QString &text);

/// A form body: "key=value" pairs in order, joined by '&'.
QByteArray formEncode(const TextFields &fields);

inline const QByteArray formContentType = QByteArrayLiteral("application/x-www-form-urlencoded; charset=utf-8");

/** A multipart body of text parts, and the boundary between them. */
struct Multipart
{
    QByteArray boundary;
    QByteArray body;

    QByteArray contentType() const { return QByteArrayLiteral("multipart/form-data; boundary=") + boundary; }
};

/// A multipart body of text parts; `boundary` is chosen at random when empty. A boundary found in a value is
/// replaced by a new random one.
Multipart multipartEncode(const TextFields &fields, QByteArray boundary = {});

/// The decimal text of a number (1500.0, 1e-7); a fault when it is not finite.
QString sendableDecimalText(double value);

/// A decimal as it goes in a JSON body as a text ("salary_rate": "150000.0"). A number that is not finite is
/// kept as a number, so the JSON body refuses it when it is written.
nlohmann::ordered_json decimalTextJson(double value);

/// The JSON text of a body, decimals written as decimal texts; a fault (JsonEncodeFault) for a decimal that is
/// not finite.
QByteArray jsonBody(const nlohmann::ordered_json &value);

/// A JSON text value from a QString.
inline nlohmann::ordered_json jsonText(const QString &text)
{
    return text.toStdString();
}

/// The request URL: the base URL text with the path appended (never resolved against it, which would drop
/// the base's own path).
QString joinUrl(const QString &baseUrl, const QString &path);

} // namespace api
