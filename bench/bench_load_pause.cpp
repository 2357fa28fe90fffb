// The window while a long shipment list loads: the longest stretch in which the event loop of the window's
// thread does not turn (no frame could be drawn), from sending GET /shipments to holding the records.
//
// The answer comes from a plain HTTP server on a thread of its own, so that serving 250 MB does not itself
// hold the loop. A timer of interval 0 notes every turn of the loop; the figure is the longest gap between
// two turns. Floor: the same bytes fetched by a bare QNetworkAccessManager GET and left unread. Ours:
// getShipments, whose long answers are read on a worker thread. Target: no gap over 100 ms.

#include "app/services/bases/request.h"
#include "app/services/shipment/shipment_service.h"
#include "bench/support/bench_data.h"
#include "bench/support/bench_report.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

/** Answers every request on its connection with one fixed HTTP answer, then closes it. */
class FixedAnswerServer : public QTcpServer
{
public:
    explicit FixedAnswerServer(QByteArray answer) : _answer(std::move(answer)) { }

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
            socket->write(_answer);
            socket->disconnectFromHost();
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

private:
    QByteArray _answer;
};

/** The server on its own thread; its port once listening. */
struct ServerThread
{
    QThread thread;
    FixedAnswerServer *server = nullptr;
    quint16 port = 0;

    explicit ServerThread(const QByteArray &body)
    {
        const QByteArray answer = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
        server = new FixedAnswerServer(answer);
        server->moveToThread(&thread);
        thread.start();
        QMetaObject::invokeMethod(
            server, [this] { server->listen(QHostAddress::LocalHost, 0); }, Qt::BlockingQueuedConnection);
        port = server->serverPort();
    }

    ~ServerThread()
    {
        QMetaObject::invokeMethod(
            server, [this] { delete server; }, Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
    }
};

/** Notes the longest stretch between two turns of this thread's event loop while it lives. */
class LoopGaps
{
public:
    LoopGaps()
    {
        _timer.setInterval(0);
        QObject::connect(&_timer, &QTimer::timeout, [this] {
            _longest = std::max(_longest, _clock.nsecsElapsed());
            _clock.restart();
        });
        _clock.start();
        _timer.start();
    }

    double longestMilliseconds()
    {
        _longest = std::max(_longest, _clock.nsecsElapsed());
        return double(_longest) / 1e6;
    }

private:
    QTimer _timer;
    QElapsedTimer _clock;
    qint64 _longest = 0; ///< nanoseconds
};

bool fetchBare(QNetworkAccessManager &manager, const QString &url)
{
    std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(QUrl(url))));
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    return reply->error() == QNetworkReply::NoError;
}

void loadPause(benchmark::State &state)
{
    const int count = int(state.range(0));
    ServerThread server("{\"shipments\":" + bench::shipmentsJson(count) + "}");
    const QString base = QStringLiteral("http://127.0.0.1:%1/api").arg(server.port);
    setApiBaseUrlForTesting(base);
    QNetworkAccessManager manager;

    std::vector<double> floors, ours;
    for (auto _ : state) {
        {
            LoopGaps gaps;
            if (!fetchBare(manager, base + QStringLiteral("/shipments"))) {
                state.SkipWithError("the bare fetch failed");
                return;
            }
            floors.push_back(gaps.longestMilliseconds());
        }
        LoopGaps gaps;
        const auto answer = QCoro::waitFor(getShipments());
        const double longest = gaps.longestMilliseconds();
        if (!answer.data || answer.data->size() != count) {
            state.SkipWithError("the shipments did not load");
            return;
        }
        ours.push_back(longest);
        state.SetIterationTime(longest / 1000.0);
    }
    bench::report(state, bench::median(floors), bench::median(ours), "ms", {.ratio = {}, .max = 100.0});
}
BENCHMARK(loadPause)
    ->Name("load/longestPause/shipments/10k")
    ->Arg(10000)
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(loadPause)
    ->Name("load/longestPause/shipments/100k")
    ->Arg(100000)
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
