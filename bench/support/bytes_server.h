#pragma once
// A back end for a benchmark that serves answers made beforehand from a thread of its own, so that serving costs
// the window's thread nothing: GET of a path it knows answers its bytes, any other request 404.

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <atomic>

namespace bench {

class BytesServer
{
public:
    /** Serves `answers` (the path after the host, "/api/transactions", to the JSON body) on 127.0.0.1. */
    explicit BytesServer(QHash<QByteArray, QByteArray> answers) : _answers(std::move(answers))
    {
        _thread.start();
        QMetaObject::invokeMethod(
            &_context,
            [this] {
                _server = new QTcpServer;
                QObject::connect(_server, &QTcpServer::newConnection, _server, [this] { accept(); });
                _server->listen(QHostAddress::LocalHost);
                _port = _server->serverPort();
            },
            Qt::BlockingQueuedConnection);
    }

    ~BytesServer()
    {
        QMetaObject::invokeMethod(
            &_context, [this] { delete _server; }, Qt::BlockingQueuedConnection);
        _thread.quit();
        _thread.wait();
    }

    BytesServer(const BytesServer &) = delete;
    BytesServer &operator=(const BytesServer &) = delete;

    /** The base URL the client is pointed at. */
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1/api").arg(_port.load()); }

private:
    struct Context : QObject
    {
    };

    void accept()
    {
        while (QTcpSocket *socket = _server->nextPendingConnection()) {
            socket->setParent(_server);
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
        }
    }

    /** Answers every complete request received on the connection (it is kept open for the next one). */
    void answer(QTcpSocket *socket)
    {
        QByteArray &pending = _received[socket];
        pending += socket->readAll();
        for (qsizetype end = pending.indexOf("\r\n\r\n"); end >= 0; end = pending.indexOf("\r\n\r\n")) {
            const QByteArray head = pending.left(end);
            pending.remove(0, end + 4);
            const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
            const QByteArray path = requestLine.value(1);
            const auto found = _answers.constFind(path.left(path.indexOf('?') >= 0 ? path.indexOf('?') : path.size()));
            const bool known = requestLine.value(0) == "GET" && found != _answers.constEnd();
            const QByteArray body = known ? *found : QByteArray(R"({"message":"introuvable"})");
            socket->write((known ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n")
                + QByteArray("Content-Type: application/json; charset=utf-8\r\nContent-Length: ")
                + QByteArray::number(body.size()) + "\r\n\r\n");
            socket->write(body);
        }
    }

    QHash<QByteArray, QByteArray> _answers;
    QHash<QTcpSocket *, QByteArray> _received;
    QThread _thread;
    Context _context;
    QTcpServer *_server = nullptr;
    std::atomic<quint16> _port = 0;

    // The context lives on the server's thread, so that its sockets' events are turned there.
    struct MoveContext
    {
        MoveContext(QObject &context, QThread &thread) { context.moveToThread(&thread); }
    } _moved {_context, _thread};
};

} // namespace bench
