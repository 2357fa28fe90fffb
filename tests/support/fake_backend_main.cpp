// The fake-backend program: the fake back end with its demo data on 127.0.0.1, for a local trial of the
// program (scripts/run). Makes the demo of the day it starts, prints the base URL and the demo account, logs
// each request, and quits cleanly on SIGINT or SIGTERM. `--shipments N` grows the demo's shipments to N (copies
// of the demo's, with their lines), for a trial or a benchmark of long lists; `--port 0` takes a free port.
// `--tls-certificate FILE --tls-key FILE` (PEM) serve HTTPS with that certificate, for a benchmark over TLS.

#include "support/demo_data.h"
#include "support/fake_backend.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QSocketNotifier>
#include <QSslCertificate>
#include <QSslKey>
#include <QTextStream>

#include <algorithm>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

// A signal handler may do almost nothing: it writes one byte, and the event loop quits when it reads it.
bool quitOnSignals()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return false;
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, QCoreApplication::instance(), &QCoreApplication::quit);
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return ::sigaction(SIGINT, &action, nullptr) == 0 && ::sigaction(SIGTERM, &action, nullptr) == 0;
}

/// Grows the shipments to `count` with copies of the demo's own, each with copies of its lines under new ids.
void growShipments(FakeStore &store, int count)
{
    using Json = FakeStore::Json;
    const Json originals = store.list(u"shipments"_s);
    const Json originalLines = store.list(u"shipment_lines"_s);
    if (originals.empty())
        return;
    Json shipments = originals;
    Json lines = originalLines;
    qint64 nextShipment = 0, nextLine = 0;
    for (const Json &shipment : shipments)
        nextShipment = std::max(nextShipment, shipment.value("id", qint64(0)));
    for (const Json &line : lines)
        nextLine = std::max(nextLine, line.value("id", qint64(0)));
    for (std::size_t at = 0; qsizetype(shipments.size()) < count; ++at) {
        const Json &original = originals[at % originals.size()];
        Json copy = original;
        copy["id"] = ++nextShipment;
        for (const Json &line : store.where(u"shipment_lines"_s, "shipment_id", original.value("id", qint64(0)))) {
            Json lineCopy = line;
            lineCopy["id"] = ++nextLine;
            lineCopy["shipment_id"] = nextShipment;
            lines.push_back(std::move(lineCopy));
        }
        shipments.push_back(std::move(copy));
    }
    store.set(u"shipments"_s, std::move(shipments));
    store.set(u"shipment_lines"_s, std::move(lines));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(u"fake-backend"_s);

    QCommandLineParser parser;
    parser.setApplicationDescription(u"The fake back end with demo data, on 127.0.0.1."_s);
    parser.addHelpOption();
    const QCommandLineOption portOption(u"port"_s, u"The port to listen on (default 8765)."_s, u"N"_s, u"8765"_s);
    parser.addOption(portOption);
    const QCommandLineOption shipmentsOption(
        u"shipments"_s, u"Grows the demo's shipments to N (copies of the demo's)."_s, u"N"_s, u"0"_s);
    parser.addOption(shipmentsOption);
    const QCommandLineOption certificateOption(
        u"tls-certificate"_s, u"Serves HTTPS with the certificate of this PEM file."_s, u"FILE"_s);
    parser.addOption(certificateOption);
    const QCommandLineOption keyOption(u"tls-key"_s, u"The certificate's private key, a PEM file."_s, u"FILE"_s);
    parser.addOption(keyOption);
    parser.process(application);

    QTextStream out(stdout);
    QTextStream err(stderr);
    bool ok = false;
    const uint port = parser.value(portOption).toUInt(&ok);
    if (!ok || port > 65535) {
        err << "fake-backend: --port takes a number from 0 (a free port) to 65535" << Qt::endl;
        return 2;
    }
    const int shipmentCount = parser.value(shipmentsOption).toInt(&ok);
    if (!ok || shipmentCount < 0) {
        err << "fake-backend: --shipments takes a number" << Qt::endl;
        return 2;
    }
    const bool tls = parser.isSet(certificateOption) || parser.isSet(keyOption);
    QSslCertificate certificate;
    QSslKey key;
    if (tls) {
        QFile certificateFile(parser.value(certificateOption));
        QFile keyFile(parser.value(keyOption));
        if (certificateFile.open(QIODevice::ReadOnly))
            certificate = QSslCertificate(&certificateFile, QSsl::Pem);
        if (keyFile.open(QIODevice::ReadOnly)) {
            const QByteArray pem = keyFile.readAll();
            key = QSslKey(pem, QSsl::Ec, QSsl::Pem);
            if (key.isNull())
                key = QSslKey(pem, QSsl::Rsa, QSsl::Pem);
        }
        if (certificate.isNull() || key.isNull()) {
            err << "fake-backend: --tls-certificate and --tls-key take a PEM certificate and its key" << Qt::endl;
            return 2;
        }
    }
    if (!quitOnSignals()) {
        err << "fake-backend: cannot watch for SIGINT and SIGTERM" << Qt::endl;
        return 1;
    }

    FakeBackend backend;
    demo::fill(backend.store(), QDate::currentDate());
    growShipments(backend.store(), shipmentCount);
    // The program of an earlier trial may still be signed in with the demo's token: a server keeps the tokens it
    // gave across its restarts, so these are issued from the start.
    for (const auto &user : backend.store().list(u"users"_s))
        backend.issueToken(user.value("id", qint64(0)));
    // The lists are made and serialised once, now: the first request of each is answered from bytes.
    backend.prepareKeptAnswers();
    if (!(tls ? backend.startTls(certificate, key, static_cast<quint16>(port))
              : backend.start(static_cast<quint16>(port)))) {
        err << "fake-backend: cannot listen on 127.0.0.1:" << port << Qt::endl;
        return 1;
    }
    QObject::connect(&backend, &FakeBackend::requestReceived, &backend, [&out](const FakeRequest &request) {
        out << request.method << ' ' << request.path << (request.query.isEmpty() ? u""_s : u'?' + request.query)
            << Qt::endl;
    });
    out << backend.baseUrl() << Qt::endl;
    out << "fake-backend: demo account \"" << demo::username << "\" (its password is in README.md)" << Qt::endl;

    const int status = QCoreApplication::exec();
    out << "fake-backend: stopped" << Qt::endl;
    return status;
}
