/*
 * Reads the headers and body of a recorded request on demand, and builds the answers that route
 * handlers return. The readers parse afresh at each call and leave the request as it was. The
 * builders start from a default answer and change what differs: message() goes through json(),
 * notFound() through message(), and unfinished() through bytes(), while the delivery mode marks
 * the answers that are not sent whole.
 */
#include "support/fake_http.h"

#include <QUrl>

using namespace Qt::StringLiterals;

// The first match wins when a name is repeated. An empty result may also be a header sent empty;
// hasHeader() tells the two apart.
QByteArray FakeRequest::header(QByteArrayView name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool FakeRequest::hasHeader(QByteArrayView name) const
{
    for (const auto &header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

nlohmann::ordered_json FakeRequest::json() const
{
    return nlohmann::ordered_json::parse(body.begin(), body.end());
}

QList<std::pair<QString, QString>> FakeRequest::form() const
{
    const auto decode = [](QByteArray part) {
        // Plus signs go first: "a%2Bb+c" must give "a+b c", and decoding first would turn the
        // escaped plus into a blank too.
        part.replace('+', ' ');
        return QUrl::fromPercentEncoding(part);
    };
    QList<std::pair<QString, QString>> fields;
    for (const QByteArray &pair : body.split('&')) {
        // Splitting an empty body still yields one empty piece, skipped here like the gap in
        // "a=1&&b=2".
        if (pair.isEmpty())
            continue;
        // The first "=" separates, so "note=a=b" has the value "a=b".
        const qsizetype equals = pair.indexOf('=');
        if (equals < 0)
            fields.append({decode(pair), QString()});
        else
            fields.append({decode(pair.left(equals)), decode(pair.mid(equals + 1))});
    }
    return fields;
}

FakeResponse FakeResponse::json(const nlohmann::ordered_json &body, int status)
{
    FakeResponse response;
    response.status = status;
    response.body = QByteArray::fromStdString(body.dump());
    return response;
}

FakeResponse FakeResponse::bytes(QByteArray body, QByteArray contentType, int status)
{
    FakeResponse response;
    response.status = status;
    response.body = std::move(body);
    response.contentType = std::move(contentType);
    return response;
}

FakeResponse FakeResponse::message(const QString &message, int status)
{
    return json({{"message", message.toStdString()}}, status);
}

FakeResponse FakeResponse::notFound()
{
    return message(u"Not Found"_s, 404);
}

FakeResponse FakeResponse::redirect(int status, QByteArray location)
{
    FakeResponse response;
    response.status = status;
    // With no body to describe, the default JSON content type is dropped.
    response.contentType.clear();
    response.headers.append({"Location", std::move(location)});
    return response;
}

FakeResponse FakeResponse::dropped()
{
    FakeResponse response;
    response.delivery = Delivery::Dropped;
    return response;
}

FakeResponse FakeResponse::noAnswer()
{
    FakeResponse response;
    response.delivery = Delivery::NoAnswer;
    return response;
}

FakeResponse FakeResponse::unfinished(int status, QByteArray partialBody, QByteArray contentType)
{
    FakeResponse response = bytes(std::move(partialBody), std::move(contentType), status);
    response.delivery = Delivery::Unfinished;
    return response;
}
