// The shipment list's loads over HTTPS, the only scheme the program speaks to a real back end: the fake back end
// (its demo's shipments grown to the count, in another process) behind a local TLS server of the benchmarks
// (bench/server/tls_front.cpp, OpenSSL, in a process of its own), whose certificate is signed by a test authority
// made for the run; the client is told to trust that authority and its verification stays on. Each request goes on
// a connection of its own, as the program's always do, so each pays a handshake.
//
// - https/load/requestToRows/shipments/10k, https/reload/requestToRows/shipments/10k: as load/requestToRows and
//   reload/requestToRows of bench_load_pause (the program's shipment page, timed in a pass whose loop waits for
//   events, from the start of the load to the end of the first paint holding every row), over HTTPS. Floor, in the
//   same run and process: the plain client over the same HTTPS (OpenSSL, one context made once trusting the same
//   authority, a full handshake on a connection of its own, from its connect to its last byte), a simdjson parser
//   reused from run to run and one frame of a plain list of as many rows. Target: 2× the floor.
// - https/handshake: what TLS adds to a request, the handshake above all: a short GET (the drivers, a few hundred
//   bytes) through the TLS server, less the same GET through the same server's plain port, which goes the same way
//   without TLS. Ours: the program's client function (getDrivers), from its call to its answer on the window's
//   thread. Floor: the plain client's (a full handshake each time), the same way. Target: 2× the floor. Its
//   counters: the handshakes the TLS server saw resumed and full over the whole run.
// - https/handshake/libcurl/...: the same for libcurl used bare as the program uses it, with one setting or another,
//   side by side (no target; the floor as above): where it reads the system's authorities from (the test authority
//   added to a copy of them: "bundleAndFolder", libcurl's own way here, "bundle", "folder", the program's way), and,
//   reading the folder, whether it resumes TLS sessions ("+sessions", the program's way), with TLS 1.3 alone, its
//   ciphers AES-128-GCM or ChaCha20 (the default picks AES-256-GCM), or TLS 1.2 alone.
//
// Each run also checks that a request still reaches the server once over a resumed session: a POST the TLS server
// drops unanswered, sent by the program's transport after a GET to the same server, must arrive once, on a resumed
// session, and end in a fault; the run fails otherwise.
//
// Medians of 5 runs of each, interleaved (the short GETs: 15 pairs per run and way).

#include "app/services/bases/request.h"
#include "app/services/bases/transfer.h"
#include "app/services/driver_service.h"
#include "bench/support/bench_report.h"
#include "bench/support/fake_backend_process.h"
#include "bench/support/libcurl_client.h"
#include "bench/support/plain_tls_client.h"
#include "bench/support/shipment_page_loads.h"
#include "bench/support/test_authority.h"
#include "support/demo_data.h"
#include "support/signed_in.h"

#include <QApplication>
#include <QCoroTask>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <map>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using bench::Pass;

/** The TLS server in front of the fake back end, in a process of its own, stopped with this object. */
struct TlsFrontProcess
{
    QProcess process;
    quint16 tlsPort = 0, plainPort = 0; ///< 0 when it did not start
    int fullHandshakes = 0, resumedHandshakes = 0;
    QList<QByteArray> dropped; ///< how the connection of each dropped request was opened ("resumed", "full")

    TlsFrontProcess(quint16 backendPort, const bench::TestAuthority &authority)
    {
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QCoreApplication::applicationDirPath() + u"/tls_front"_s,
            {QString::number(backendPort), authority.serverCertificateFile(), authority.serverKeyFile()});
        while (!process.canReadLine() && process.waitForReadyRead(30000)) { }
        const QList<QByteArray> ports = process.readLine().trimmed().split(' ');
        tlsPort = quint16(ports.value(0).toUInt());
        plainPort = quint16(ports.value(1).toUInt());
        // It tells how each handshake went, read as it comes.
        QObject::connect(&process, &QProcess::readyReadStandardOutput, &process, [this] {
            while (process.canReadLine()) {
                const QByteArray line = process.readLine().trimmed();
                fullHandshakes += line == "handshake full";
                resumedHandshakes += line == "handshake resumed";
                if (line.startsWith("dropped "))
                    dropped.append(line.sliced(8));
            }
        });
    }

    ~TlsFrontProcess()
    {
        process.kill();
        process.waitForFinished(10000);
    }

    TlsFrontProcess(const TlsFrontProcess &) = delete;
    TlsFrontProcess &operator=(const TlsFrontProcess &) = delete;
};

/** Milliseconds the program's client takes for the drivers, from the call to the answer; none when it failed. */
std::optional<double> timeDrivers()
{
    std::optional<ApiResponse<QList<Driver>>> answer;
    const double time = bench::millisecondsOf([&answer] { answer = QCoro::waitFor(getDrivers()); });
    if (!answer || answer->errorMessage || !answer->data)
        return std::nullopt;
    return time;
}

/** A setting of bare libcurl set beside the others. */
struct Variant
{
    const char *name;
    bench::LibcurlSettings settings;
};

using Authorities = bench::LibcurlSettings::Authorities;
const Variant variants[] = {
    {"bundleAndFolder", {.authorities = Authorities::BundleAndFolder}},
    {"bundle", {.authorities = Authorities::Bundle}},
    {"folder", {.authorities = Authorities::Folder}},
    {"folder+sessions", {.authorities = Authorities::Folder, .sharedSessions = true}},
    {"folder+sessions+tls13",
        {.authorities = Authorities::Folder,
            .sharedSessions = true,
            .sslVersion = long(CURL_SSLVERSION_TLSv1_3) | long(CURL_SSLVERSION_MAX_TLSv1_3)}},
    {"folder+sessions+aes128",
        {.authorities = Authorities::Folder, .sharedSessions = true, .tls13Ciphers = "TLS_AES_128_GCM_SHA256"}},
    {"folder+sessions+chacha20",
        {.authorities = Authorities::Folder, .sharedSessions = true, .tls13Ciphers = "TLS_CHACHA20_POLY1305_SHA256"}},
    {"folder+tls12",
        {.authorities = Authorities::Folder,
            .sslVersion = long(CURL_SSLVERSION_TLSv1_2) | long(CURL_SSLVERSION_MAX_TLSv1_2)}},
};
constexpr int variantCount = int(std::size(variants));

struct Samples
{
    std::vector<double> floorToRows, loadToRows, reloadToRows, floorHandshake, handshake;
    std::vector<double> variantHandshake[variantCount];
    int full = 0, resumed = 0;
};

/**
 * Sends a POST the TLS server drops unanswered through the program's transport, after the GETs that left it a
 * session to resume; why it went wrong, or none.
 */
std::optional<QString> checkDroppedOnce(TlsFrontProcess &front, const QString &httpsUrl, const QByteArray &authorities)
{
    const qsizetype before = front.dropped.size();
    api::WireRequest post;
    post.method = "POST";
    post.url = (httpsUrl + u"/dropped"_s).toUtf8();
    post.body = QByteArray("{}");
    post.headers = {{"Content-Type", "application/json"}};
    post.trustedAuthorities = authorities;
    QFuture<std::shared_ptr<api::Exchange>> sent = api::transfer(post);
    sent.waitForFinished();
    const std::shared_ptr<api::Exchange> exchange = sent.result();
    // Long enough for a second try, were there one, to reach the server.
    QElapsedTimer waited;
    waited.start();
    bench::spinUntil([&] { return waited.elapsed() > 500; });
    const QList<QByteArray> arrived = front.dropped.mid(before);
    if (!exchange->fault)
        return u"a request the server dropped did not end in a fault"_s;
    if (arrived.size() != 1)
        return u"a request the server dropped reached it %1 times"_s.arg(arrived.size());
    if (arrived.first() != "resumed")
        return u"the dropped request did not go over a resumed session"_s;
    return std::nullopt;
}

std::optional<QString> measureInto(Samples &samples, int count, int runs)
{
    QString why;
    const bench::TestAuthority authority(&why);
    if (!why.isEmpty())
        return why;
    const bench::FakeBackendProcess backend(count);
    if (backend.baseUrl.isEmpty())
        return u"the fake back end did not start"_s;
    TlsFrontProcess front(quint16(QUrl(backend.baseUrl).port()), authority);
    if (!front.tlsPort || !front.plainPort)
        return u"the TLS server did not start"_s;
    const QString httpsUrl = u"https://127.0.0.1:%1/api"_s.arg(front.tlsPort);
    const QString httpUrl = u"http://127.0.0.1:%1/api"_s.arg(front.plainPort);
    api::setExtraTrustedCertificatesForTesting({authority.authorityCertificate});
    api::setApiBaseUrlForTesting(httpsUrl);
    if (!QCoro::waitFor(
            signedin::signInWithPassword(QString::fromLatin1(demo::username), QString::fromLatin1(demo::password))))
        return u"the demo user could not sign in over HTTPS"_s;
    if (!bench::signInPlain(front.plainPort))
        return u"the plain client could not sign in"_s;
    const auto context = bench::plainTlsContext(authority.authorityPem);
    if (!context)
        return u"the plain client cannot trust the test authority"_s;
    const bench::SystemAuthoritiesWith system(authority.authorityFile(), &why);
    if (!why.isEmpty())
        return why;
    std::vector<std::unique_ptr<bench::LibcurlClient>> clients;
    for (const Variant &variant : variants)
        clients.push_back(std::make_unique<bench::LibcurlClient>(variant.settings, system));
    const std::string httpsDrivers = (httpsUrl + u"/drivers"_s).toStdString();
    const std::string httpDrivers = (httpUrl + u"/drivers"_s).toStdString();

    bench::Window window;
    bench::PlainList plain(window, count);
    simdjson::dom::parser parser;
    // A first exchange of each kind outside the timings: the parser's room, the client's transport and TLS.
    {
        const auto fetched = bench::fetchPlainTls(front.tlsPort, context.get(), "/api/shipments");
        simdjson::dom::element root;
        if (!fetched || parser.parse(fetched->body.constData(), std::size_t(fetched->body.size()), false).get(root))
            return u"the TLS server did not answer the shipments"_s;
        static_cast<void>(plain.frame());
        api::setApiBaseUrlForTesting(httpsUrl);
        if (!timeDrivers())
            return u"the program's client did not read the drivers over HTTPS"_s;
        for (std::size_t i = 0; i < clients.size(); ++i)
            if (!clients[i]->get(httpsDrivers))
                return u"libcurl (%1) did not read the drivers over HTTPS"_s.arg(QLatin1StringView(variants[i].name));
    }
    for (int run = 0; run < runs; ++run) {
        const auto fetched = bench::fetchPlainTls(front.tlsPort, context.get(), "/api/shipments");
        if (!fetched)
            return u"the plain client did not read the shipments over HTTPS"_s;
        const double parse = bench::millisecondsOf([&] {
            simdjson::dom::element root;
            if (parser.parse(fetched->body.constData(), std::size_t(fetched->body.size()), false).get(root))
                root = {};
            benchmark::DoNotOptimize(root);
        });
        samples.floorToRows.push_back(fetched->total + parse + plain.frame());

        QElapsedTimer settle;
        settle.start();
        bench::spinUntil([&settle] { return settle.elapsed() > 300; });
        api::setApiBaseUrlForTesting(httpsUrl);
        const auto timed = bench::loadAndReload(window, count, Pass::ToRows);
        if (!timed)
            return u"the shipments did not load over HTTPS"_s;
        samples.loadToRows.push_back(timed->load.toRows);
        samples.reloadToRows.push_back(timed->reload.toRows);

        // The short GETs, each way in turn: with TLS, then without, for the plain client and for ours.
        std::vector<double> plainTls, plainBare, oursTls, oursBare;
        for (int pair = 0; pair < 15; ++pair) {
            const auto tls = bench::fetchPlainTls(front.tlsPort, context.get(), "/api/drivers");
            const auto bare = bench::fetchPlain(front.plainPort, "/api/drivers");
            api::setApiBaseUrlForTesting(httpsUrl);
            const auto ourTls = timeDrivers();
            api::setApiBaseUrlForTesting(httpUrl);
            const auto ourBare = timeDrivers();
            if (!tls || !bare || !ourTls || !ourBare)
                return u"a short GET failed"_s;
            plainTls.push_back(tls->total);
            plainBare.push_back(bare->total);
            oursTls.push_back(*ourTls);
            oursBare.push_back(*ourBare);
        }
        samples.floorHandshake.push_back(bench::median(plainTls) - bench::median(plainBare));
        samples.handshake.push_back(bench::median(oursTls) - bench::median(oursBare));

        // The same for each setting of bare libcurl, the settings in turn.
        std::vector<double> variantTls[variantCount], variantBare[variantCount];
        for (int pair = 0; pair < 15; ++pair)
            for (int i = 0; i < variantCount; ++i) {
                const auto tls = clients[std::size_t(i)]->get(httpsDrivers);
                const auto bare = clients[std::size_t(i)]->get(httpDrivers);
                if (!tls || !bare)
                    return u"a short GET of libcurl (%1) failed"_s.arg(QLatin1StringView(variants[i].name));
                variantTls[i].push_back(*tls);
                variantBare[i].push_back(*bare);
            }
        for (int i = 0; i < variantCount; ++i)
            samples.variantHandshake[i].push_back(bench::median(variantTls[i]) - bench::median(variantBare[i]));

        if (const auto wrong = checkDroppedOnce(front, httpsUrl, authority.authorityCertificate.toPem()))
            return wrong;
    }
    QCoreApplication::processEvents();
    samples.full = front.fullHandshakes;
    samples.resumed = front.resumedHandshakes;
    return std::nullopt;
}

enum class Figure { LoadToRows, ReloadToRows, Handshake, Variant };

void httpsFigure(benchmark::State &state)
{
    const int count = int(state.range(0));
    const auto figure = Figure(std::min<int64_t>(state.range(1), 3));
    static std::map<int, Samples> measured;
    static std::map<int, QString> failed;
    const Samples *samples = nullptr;
    for (auto _ : state) {
        if (!measured.contains(count) && !failed.contains(count)) {
            Samples fresh;
            if (const auto why = measureInto(fresh, count, 5))
                failed[count] = *why;
            else
                measured[count] = std::move(fresh);
        }
        if (failed.contains(count)) {
            state.SkipWithError(failed[count].toStdString().c_str());
            return;
        }
        samples = &measured[count];
    }
    using bench::median;
    switch (figure) {
    case Figure::LoadToRows:
        bench::report(
            state, median(samples->floorToRows), median(samples->loadToRows), "ms", {.ratio = 2.0, .max = {}});
        break;
    case Figure::ReloadToRows:
        bench::report(
            state, median(samples->floorToRows), median(samples->reloadToRows), "ms", {.ratio = 2.0, .max = {}});
        break;
    case Figure::Handshake:
        bench::report(
            state, median(samples->floorHandshake), median(samples->handshake), "ms", {.ratio = 2.0, .max = {}});
        state.counters["resumedHandshakes"] = samples->resumed;
        state.counters["fullHandshakes"] = samples->full;
        break;
    case Figure::Variant:
        bench::report(
            state, median(samples->floorHandshake), median(samples->variantHandshake[state.range(1) - 3]), "ms", {});
        break;
    }
}

} // namespace

BENCHMARK(httpsFigure)->Name("https/load/requestToRows/shipments/10k")->Args({10000, 0})->Iterations(1);
BENCHMARK(httpsFigure)->Name("https/reload/requestToRows/shipments/10k")->Args({10000, 1})->Iterations(1);
BENCHMARK(httpsFigure)->Name("https/handshake")->Args({10000, 2})->Iterations(1);
[[maybe_unused]] const bool variantsRegistered = [] {
    for (int i = 0; i < variantCount; ++i)
        benchmark::RegisterBenchmark((std::string("https/handshake/libcurl/") + variants[i].name).c_str(), httpsFigure)
            ->Args({10000, 3 + i})
            ->Iterations(1);
    return true;
}();

int main(int argc, char **argv)
{
    QStandardPaths::setTestModeEnabled(true);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    curl_global_init(CURL_GLOBAL_DEFAULT);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
