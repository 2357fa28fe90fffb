// The back end of the load benchmarks, in a process of its own: serves the generated shipments of
// bench/support/bench_data.h under "shipments" at GET /api/shipments, and an empty list at any other path, on
// 127.0.0.1. Started as `answer_server COUNT`; writes its port and the length of the shipments' JSON on a line of
// its output once it listens, and runs until it is stopped. Making and writing the answer's bytes so costs the measured
// process nothing.

#include "bench/support/bench_data.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>

#include <cstdio>
#include <memory>

namespace {

QByteArray httpAnswer(const QByteArray &body)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size())
        + "\r\nConnection: close\r\n\r\n" + body;
}

class AnswerServer : public QTcpServer
{
public:
    explicit AnswerServer(int count) : _json("{\"shipments\":" + bench::shipmentsJson(count) + "}") { }

    qsizetype jsonLength() const { return _json.size(); }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QTcpSocket(this);
        socket->setSocketDescriptor(descriptor);
        auto request = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
            request->append(socket->readAll());
            if (!request->contains("\r\n\r\n"))
                return;
            const QList<QByteArray> line = request->left(request->indexOf("\r\n")).split(' ');
            const QByteArray path = line.value(1).split('?').value(0);
            socket->write(path == "/api/shipments" ? _shipments : _other);
            socket->disconnectFromHost();
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

private:
    const QByteArray _json;
    const QByteArray _shipments = httpAnswer(_json);
    const QByteArray _other = httpAnswer("[]");
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 0;
    AnswerServer server(count);
    if (count <= 0 || !server.listen(QHostAddress::LocalHost, 0))
        return 1;
    std::printf("%u %lld\n", unsigned(server.serverPort()), static_cast<long long>(server.jsonLength()));
    std::fflush(stdout);
    return QCoreApplication::exec();
}
