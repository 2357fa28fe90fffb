// Start-up: from the start of the process to the first drawn frame of the sign-in screen (the splash
// screen's delay at 0), against an empty QApplication window measured the same way. Each run is a fresh
// child process (bench/startup/) with an empty home, so no sign-in is stored.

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
    probe.waitForFinished(30000);
    if (!framed)
        return std::nullopt;
    return elapsed;
}

void startUp(benchmark::State &state)
{
    const QTemporaryDir home;
    // Warms the file cache, so the first measured run is like the others.
    timeProbe(QStringLiteral("startup_probe_empty"), home);
    timeProbe(QStringLiteral("startup_probe"), home);
    std::vector<double> floors, ours;
    for (auto _ : state) {
        const auto floor = timeProbe(QStringLiteral("startup_probe_empty"), home);
        const auto mine = timeProbe(QStringLiteral("startup_probe"), home);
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
BENCHMARK(startUp)->Name("startup/sign_in_first_frame")->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
