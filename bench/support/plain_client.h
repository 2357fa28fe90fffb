#pragma once
// The plain loopback client of the load benchmarks' floors: one request on a blocking socket of its own, the
// answer's body read into room made from its declared length, with room after it for simdjson's padding.
// plain_tls_client.h carries the same exchange over TLS.

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QScopeGuard>

#include <simdjson.h>

#include <chrono>
#include <optional>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace bench {

/** What the plain client read: the body, with room after it for the parser's padding, and its times. */
struct Fetched
{
    QByteArray body;
    double connected = 0, firstByte = 0, total = 0; ///< ms from the connect's start
    std::chrono::steady_clock::time_point lastByteAt;
};

/** A byte stream to the server: a socket, or TLS over one. */
class PlainStream
{
public:
    virtual ~PlainStream() = default;
    /** Sends every byte; false when it could not. */
    virtual bool sendAll(const QByteArray &bytes) = 0;
    /** Reads what has come, up to `length`; 0 or less at the end or on a fault. */
    virtual long receive(char *into, std::size_t length) = 0;
};

/** A blocking TCP connection to 127.0.0.1. */
class PlainSocket : public PlainStream
{
public:
    explicit PlainSocket(quint16 port)
    {
        _socket = ::socket(AF_INET, SOCK_STREAM, 0);
        if (_socket < 0)
            return;
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(_socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
            ::close(_socket);
            _socket = -1;
        }
    }

    ~PlainSocket() override
    {
        if (_socket >= 0)
            ::close(_socket);
    }

    PlainSocket(const PlainSocket &) = delete;
    PlainSocket &operator=(const PlainSocket &) = delete;

    bool connected() const { return _socket >= 0; }
    int descriptor() const { return _socket; }

    bool sendAll(const QByteArray &bytes) override
    {
        return ::send(_socket, bytes.constData(), std::size_t(bytes.size()), 0) == bytes.size();
    }

    long receive(char *into, std::size_t length) override { return long(::recv(_socket, into, length, 0)); }

private:
    int _socket = -1;
};

/** One request (a GET unless told) on `stream`, the body read into room made from its declared length. None
    when the exchange failed or did not answer 200. `clock` was started before the connect. */
inline std::optional<Fetched> exchangePlain(PlainStream &stream, const QElapsedTimer &clock, const QByteArray &path,
    const QByteArray &method = "GET", const QByteArray &body = {}, const QByteArray &contentType = "application/json")
{
    Fetched fetched;
    fetched.connected = double(clock.nsecsElapsed()) / 1e6;
    // The token the fake back end gives the demo user at its sign-in (signInPlain); a bare server reads no header.
    QByteArray request = method + ' ' + path
        + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: application/json\r\nAuthorization: Bearer demo-token-1\r\n";
    if (!body.isEmpty())
        request += "Content-Type: " + contentType + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n";
    request += "Connection: close\r\n\r\n" + body;
    if (!stream.sendAll(request))
        return std::nullopt;
    QByteArray head;
    char start[16384];
    qsizetype headEnd = -1;
    while (headEnd < 0) {
        const long got = stream.receive(start, sizeof start);
        if (got <= 0)
            return std::nullopt;
        if (head.isEmpty())
            fetched.firstByte = double(clock.nsecsElapsed()) / 1e6;
        head.append(start, qsizetype(got));
        headEnd = head.indexOf("\r\n\r\n");
    }
    if (!head.startsWith("HTTP/1.1 200"))
        return std::nullopt;
    qsizetype length = -1;
    for (const QByteArray &line : head.left(headEnd).split('\n'))
        if (line.toLower().startsWith("content-length:"))
            length = line.mid(15).trimmed().toLongLong();
    if (length < 0)
        return std::nullopt;
    fetched.body.reserve(length + qsizetype(simdjson::SIMDJSON_PADDING));
    fetched.body.append(head.constData() + headEnd + 4, head.size() - headEnd - 4);
    fetched.body.resize(length);
    qsizetype at = head.size() - headEnd - 4;
    while (at < length) {
        const long got = stream.receive(fetched.body.data() + at, std::size_t(length - at));
        if (got <= 0)
            return std::nullopt;
        at += qsizetype(got);
    }
    fetched.lastByteAt = std::chrono::steady_clock::now();
    fetched.total = double(clock.nsecsElapsed()) / 1e6;
    return fetched;
}

/** One request over a connection of its own to 127.0.0.1:`port`, as exchangePlain. */
inline std::optional<Fetched> fetchPlain(quint16 port, const QByteArray &path, const QByteArray &method = "GET",
    const QByteArray &body = {}, const QByteArray &contentType = "application/json")
{
    QElapsedTimer clock;
    clock.start();
    PlainSocket socket(port);
    if (!socket.connected())
        return std::nullopt;
    return exchangePlain(socket, clock, path, method, body, contentType);
}

/** Signs the demo user in at the fake back end on 127.0.0.1:`port` with the form the program sends, so that the
    token every plain request carries is one it issued; false when it refused. */
inline bool signInPlain(quint16 port)
{
    return fetchPlain(port, "/api/auth/login", "POST", "username=demo&password=demo1234",
        "application/x-www-form-urlencoded; charset=utf-8")
        .has_value();
}

} // namespace bench
