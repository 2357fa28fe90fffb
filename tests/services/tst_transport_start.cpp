// The transport made ready ahead of the first exchange, as the splash screen does: it sends nothing then, and
// the first request after it, coming while its thread sleeps, is carried at once and once.

#include "app/services/bases/transfer.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

class TestTransportStart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aPreparedTransportSendsNothingThenCarriesTheFirstRequest();
};

void TestTransportStart::aPreparedTransportSendsNothingThenCarriesTheFirstRequest()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    int connections = 0;
    int requests = 0;
    connect(&server, &QTcpServer::newConnection, this, [&] {
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            ++connections;
            auto received = std::make_shared<QByteArray>();
            connect(socket, &QTcpSocket::readyRead, socket, [&requests, socket, received] {
                received->append(socket->readAll());
                if (!received->contains("\r\n\r\n"))
                    return;
                ++requests;
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n"
                              "Connection: close\r\n\r\n{}");
                socket->disconnectFromHost();
            });
        }
    });

    api::prepareTransfers();
    api::prepareTransfers(); // a second call makes nothing more
    // Its thread loads libcurl and goes to sleep, with nothing to send: no connection comes meanwhile.
    QTest::qWait(300);
    QCOMPARE(connections, 0);

    const QByteArray url = "http://127.0.0.1:" + QByteArray::number(server.serverPort()) + "/api/ping";
    QFuture<std::shared_ptr<api::Exchange>> exchange = api::transfer({"GET", url, {}, std::nullopt, {}, {}});
    // Woken for it, not found at the end of its sleep (a minute).
    QTRY_VERIFY_WITH_TIMEOUT(exchange.isFinished(), 20000);
    const std::shared_ptr<api::Exchange> done = exchange.result();
    QVERIFY2(!done->fault, qPrintable(done->fault.value_or(QString())));
    QCOMPARE(done->answer.status, 200);
    QCOMPARE(done->answer.body, QByteArray("{}"));
    QCOMPARE(connections, 1);
    QCOMPARE(requests, 1);
}

QTEST_GUILESS_MAIN(TestTransportStart)
#include "tst_transport_start.moc"
