#include "support/http_server_adapter.h"

#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    case QHttpServerRequest::Method::Options:
        return "OPTIONS";
    case QHttpServerRequest::Method::Patch:
        return "PATCH";
    case QHttpServerRequest::Method::Connect:
        return "CONNECT";
    case QHttpServerRequest::Method::Trace:
        return "TRACE";
    default:
        return "UNKNOWN";
    }
}

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 422:
        return "Unprocessable Content";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

FakeRequest record(const QHttpServerRequest &request)
{
    FakeRequest recorded;
    recorded.method = methodName(request.method());
    const QUrl url = request.url();
    recorded.path = url.path(QUrl::FullyEncoded);
    recorded.query = url.query(QUrl::FullyEncoded);
    recorded.headers = request.headers();
    recorded.body = request.body();
    return recorded;
}

// The status line and headers; Content-Length announces one byte more than the body when the answer is
// never to be finished.
QByteArray head(const FakeResponse &response)
{
    const bool unfinished = response.delivery != FakeResponse::Delivery::Complete;
    QByteArray bytes = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    if (!response.contentType.isEmpty())
        bytes += "Content-Type: " + response.contentType + "\r\n";
    bytes += "Content-Length: " + QByteArray::number(response.body.size() + (unfinished ? 1 : 0)) + "\r\n";
    for (const auto &[name, value] : response.headers)
        bytes += name + ": " + value + "\r\n";
    bytes += "\r\n";
    return bytes;
}

// Calls back once the socket has handed every byte written so far to the system: a test that waits on it
// knows the client can read the whole answer, not only that one was prepared.
void whenFlushed(QTcpSocket *socket, const std::function<void()> &flushed)
{
    if (!flushed)
        return;
    if (socket->bytesToWrite() == 0) {
        flushed();
        return;
    }
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [socket, connection, flushed] {
        if (socket->bytesToWrite() > 0)
            return;
        QObject::disconnect(*connection);
        flushed();
    });
}

void deliver(const QPointer<QTcpSocket> &socket, const FakeResponse &response, const std::function<void()> &delivered)
{
    if (!socket || socket->state() != QAbstractSocket::ConnectedState)
        return; // the client went away while the answer waited
    switch (response.delivery) {
    case FakeResponse::Delivery::Complete:
        // Head and body apart: a long list's bytes are not copied into one more buffer first.
        socket->write(head(response));
        socket->write(response.body);
        whenFlushed(socket.data(), delivered);
        break;
    case FakeResponse::Delivery::Unfinished:
        socket->write(head(response) + response.body);
        break;
    case FakeResponse::Delivery::Dropped:
        // Cut after the head, so that the drop is seen the same by every client: one closed before a single
        // byte is what some network stacks send their request again on (tests/reliability/tst_faults.cpp
        // has a server of its own that does that to the client).
        socket->write(head(response) + response.body);
        socket->disconnectFromHost();
        break;
    case FakeResponse::Delivery::NoAnswer:
        break;
    }
}

} // namespace

HttpServerAdapter::HttpServerAdapter(Handler handler, Delivered delivered, QObject *parent)
    : QObject(parent)
    , _handler(std::move(handler))
    , _delivered(std::move(delivered))
    , _server(std::make_unique<QHttpServer>())
{
    // No route is registered with QHttpServer: every request reaches this one handler, and its responder
    // is used only for the socket, so no QHttpServerResponse type or router rule leaks out of this file.
    _server->setMissingHandler([this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
        const FakeResponse response = _handler(record(request));
        const QPointer<QTcpSocket> socket = responder.socket();
        if (response.delivery == FakeResponse::Delivery::NoAnswer)
            return;
        if (response.delivery == FakeResponse::Delivery::Complete && response.delayMs <= 0) {
            deliver(socket, response, _delivered);
            return;
        }
        // Later, from the event loop: closing the socket here would free the request QHttpServer still
        // holds while it calls us. The socket as context drops the timer when the connection goes away.
        QTimer::singleShot(std::max(response.delayMs, 0), socket.data(),
            [this, socket, response] { deliver(socket, response, _delivered); });
    });
}

HttpServerAdapter::~HttpServerAdapter() = default;

void HttpServerAdapter::useTls(const QSslConfiguration &configuration)
{
    _server->sslSetup(configuration);
}

std::optional<quint16> HttpServerAdapter::listen(quint16 port)
{
    const quint16 listening = _server->listen(QHostAddress::LocalHost, port);
    if (listening == 0)
        return std::nullopt;
    return listening;
}
