// The fake-backend program: the fake back end with its demo data on 127.0.0.1, for a local trial of the
// program (scripts/run). Makes the demo of the day it starts, prints the base URL and the demo account, logs
// each request, and quits cleanly on SIGINT or SIGTERM.

#include "support/demo_data.h"
#include "support/fake_backend.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDate>
#include <QSocketNotifier>
#include <QTextStream>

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
    parser.process(application);

    QTextStream out(stdout);
    QTextStream err(stderr);
    bool ok = false;
    const uint port = parser.value(portOption).toUInt(&ok);
    if (!ok || port == 0 || port > 65535) {
        err << "fake-backend: --port takes a number from 1 to 65535" << Qt::endl;
        return 2;
    }
    if (!quitOnSignals()) {
        err << "fake-backend: cannot watch for SIGINT and SIGTERM" << Qt::endl;
        return 1;
    }

    FakeBackend backend;
    demo::fill(backend.store(), QDate::currentDate());
    if (!backend.start(static_cast<quint16>(port))) {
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
