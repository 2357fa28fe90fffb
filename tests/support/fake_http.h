#pragma once
// What the fake back end received and what it answers: a request as it came over the wire, and an answer
// with the way it is delivered (at once, later, cut off, or never finished).

#include <QByteArray>
#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include <utility>

using FakeHeaders = QList<std::pair<QByteArray, QByteArray>>;

/** One request received by the fake back end, kept byte for byte so tests can assert what the client sent. */
struct FakeRequest
{
    QByteArray method; // "GET", "POST", ...
    QString path; // the full path, "/api/articles/3"
    QString query; // the query as sent, without "?"; empty when there was none
    // In the order sent, names as sent. Values lose the blanks around them to the HTTP parser, as HTTP
    // allows: "Authorization: Bearer " with an empty token is recorded as "Bearer".
    FakeHeaders headers;
    QByteArray body;

    /** The value of the header with this name (names compare case-insensitively); empty when absent. */
    QByteArray header(QByteArrayView name) const;
    bool hasHeader(QByteArrayView name) const;
    /** The body parsed as JSON; throws nlohmann::json::parse_error when it is not JSON. */
    nlohmann::ordered_json json() const;
    /** The body read as an "application/x-www-form-urlencoded" form ("+" is a blank), in the order sent. */
    QList<std::pair<QString, QString>> form() const;
};

/** An answer of the fake back end: status, body bytes, content type, extra headers and how it is delivered. */
struct FakeResponse
{
    enum class Delivery {
        Complete, // the whole answer
        Dropped, // the connection is closed without an answer
        NoAnswer, // nothing is ever written; the connection stays open
        Unfinished, // status, headers and the body are written, but the announced length is never reached
    };

    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    FakeHeaders headers; // written after Content-Type and Content-Length
    int delayMs = 0; // written after this many milliseconds, on a timer: the event loop keeps running
    Delivery delivery = Delivery::Complete;

    static FakeResponse json(const nlohmann::ordered_json &body, int status = 200);
    static FakeResponse bytes(QByteArray body, QByteArray contentType, int status = 200);
    /** A JSON answer {"message": message}, as the back end gives for most failures. */
    static FakeResponse message(const QString &message, int status);
    static FakeResponse notFound();
    /** A 3xx answer with a Location header and no body. */
    static FakeResponse redirect(int status, QByteArray location);
    static FakeResponse dropped();
    static FakeResponse noAnswer();
    static FakeResponse unfinished(int status, QByteArray partialBody, QByteArray contentType = "application/json");

    FakeResponse delayed(int ms) const
    {
        FakeResponse later = *this;
        later.delayMs = ms;
        return later;
    }
};
