// Start-up: from the start of the program itself (trameloapp of this build's bin/, through its host, which
// loads bin/data/libapp.so and shows its window) to the first frame that shown window has drawn, against a
// window drawing one line of text in the same font (bench/startup/), measured the same way. Each run is a
// fresh child process with an empty home, so no sign-in is stored.

#include "bench/support/bench_report.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

/** Milliseconds from the start of a probe to its "frame" line; none when it failed. */
std::optional<double> timeProbe(const QString &name, const QTemporaryDir &home)
{
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral(".local/share")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral(".cache")));
    // The program writes "frame" once its shown window has drawn its first frame (host/view_host_window.cpp).
    environment.insert(QStringLiteral("TRAMELO_REPORT_FIRST_FRAME"), QStringLiteral("1"));
    probe.setProcessEnvironment(environment);
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QString program = QCoreApplication::applicationDirPath() + u'/' + name;

    QElapsedTimer clock;
    clock.start();
    probe.start(program, {});
    while (!probe.canReadLine()) {
        if (!probe.waitForReadyRead(30000))
            return std::nullopt;
    }
    const double elapsed = double(clock.nsecsElapsed()) / 1e6;
    const bool framed = probe.readLine().trimmed() == "frame";
    // The program would go on to its splash screen's delay: it is stopped once its frame is timed.
    if (!probe.waitForFinished(100)) {
        probe.kill();
        probe.waitForFinished(30000);
    }
    if (!framed)
        return std::nullopt;
    return elapsed;
}

void startUp(benchmark::State &state)
{
    const QTemporaryDir home;
    // Warms the file cache, so the first measured run is like the others.
    timeProbe(QStringLiteral("startup_probe_empty"), home);
    timeProbe(QStringLiteral("trameloapp"), home);
    std::vector<double> floors, ours;
    for (auto _ : state) {
        const auto floor = timeProbe(QStringLiteral("startup_probe_empty"), home);
        const auto mine = timeProbe(QStringLiteral("trameloapp"), home);
        if (!floor || !mine) {
            state.SkipWithError("a start-up probe did not draw its first frame");
            return;
        }
        floors.push_back(*floor);
        ours.push_back(*mine);
        state.SetIterationTime(*mine / 1000.0);
    }
    bench::report(state, bench::median(floors), bench::median(ours), "ms", {.ratio = 1.5, .max = {}});
}
BENCHMARK(startUp)->Name("startup/first_frame")->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
