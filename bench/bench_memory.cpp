// Memory: what loading the shipment list costs the process, as resident memory read from the kernel with
// nothing handed back by the benchmark itself, against the size of the JSON it was read from: after a load,
// after a reload (the old list let go as the program lets go of it) and at the peak of the load.

#include "app/models/shipment.h"
#include "app/services/bases/api_call.h"
#include "bench/support/bench_data.h"
#include "bench/support/bench_report.h"
#include "platform/state/loading_holder.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <map>

namespace {

constexpr double megabyte = 1024.0 * 1024.0;
using Holder = state::LoadingHolder<QList<Shipment>>;

/** A field of /proc/self/status ("VmRSS", "VmHWM"), in bytes. */
double statusBytes(const QByteArray &name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).trimmed().split(' ').value(0).toDouble() * 1024.0;
    return 0;
}

/** Starts the peak anew from the memory resident now. */
void resetPeak()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}

const QByteArray *answerBytes = nullptr;

/** The holder's fetch: the answer's bytes as the receive path hands them (one copy, with the reader's
    padding), read the way fetchList reads them, on a worker. */
QCoro::Task<Holder::Value> fetchShipments()
{
    Exchange exchange;
    exchange.answer.status = 200;
    exchange.answer.contentType = "application/json";
    exchange.answer.body.reserve(answerBytes->size() + 64);
    exchange.answer.body.append(*answerBytes);
    auto response = co_await respondAside<QList<Shipment>>(
        Families::list, std::move(exchange), listUnder<Shipment>("shipments"), false);
    if (!response.data)
        co_return Holder::Value::error(response.errorMessage.value_or(QString()));
    co_return Holder::Value::data(std::move(*response.data));
}

/** Runs one load of the holder to its end, and the release of what it replaced. */
void loadOnce(Holder &holder)
{
    QCoro::waitFor(holder.load());
    QThreadPool::globalInstance()->waitForDone();
}

/** The answer's bytes, made by a child process so that the generator's own memory is no part of this one. */
QByteArray generatedAnswer(int count)
{
    const QString file
        = QDir::temp().filePath(QStringLiteral("bench_memory_%1.json").arg(QCoreApplication::applicationPid()));
    QProcess::execute(
        QCoreApplication::applicationFilePath(), {QStringLiteral("--write-answer"), QString::number(count), file});
    QFile answer(file);
    QByteArray bytes;
    if (answer.open(QIODevice::ReadOnly))
        bytes = answer.readAll();
    QFile::remove(file);
    return bytes;
}

struct Figures
{
    double json = 0, afterLoad = 0, afterReload = 0, peak = 0;
};

/** Measures one size once, the first time one of its figures is asked for: what a run frees (and glibc keeps)
    would otherwise count in the next run's starting point. The sizes run from the smallest up. */
Figures measure(benchmark::State &state, int count)
{
    static std::map<int, Figures> measured;
    if (const auto found = measured.find(count); found != measured.end())
        return found->second;
    const QByteArray bytes = generatedAnswer(count);
    answerBytes = &bytes;
    Figures figures;
    figures.json = double(bytes.size());
    {
        Holder holder([] { return fetchShipments(); });
        const double before = statusBytes("VmRSS");
        resetPeak();
        loadOnce(holder);
        if (!holder.state().hasData() || holder.state().value().size() != count)
            state.SkipWithError("the generated shipments did not decode");
        figures.afterLoad = statusBytes("VmRSS") - before;
        figures.peak = statusBytes("VmHWM") - before;
        loadOnce(holder);
        if (!holder.state().hasData() || holder.state().value().size() != count)
            state.SkipWithError(("the reload failed: " + holder.state().errorText().toStdString()).c_str());
        figures.afterReload = statusBytes("VmRSS") - before;
    }
    answerBytes = nullptr;
    measured[count] = figures;
    return figures;
}

void loadShipments(benchmark::State &state)
{
    Figures figures;
    for (auto _ : state)
        figures = measure(state, int(state.range(0)));
    // One figure per benchmark: 0 after the load, 1 after the reload (both at most 2x), 2 the peak (at most 3x).
    const int which = int(state.range(1));
    const double ours = which == 0 ? figures.afterLoad : which == 1 ? figures.afterReload : figures.peak;
    bench::report(state, figures.json / megabyte, ours / megabyte, "MB", {.ratio = which == 2 ? 3.0 : 2.0, .max = {}});
}
BENCHMARK(loadShipments)->Name("memory/shipments/10k/afterLoad")->Args({10000, 0})->Iterations(1);
BENCHMARK(loadShipments)->Name("memory/shipments/10k/afterReload")->Args({10000, 1})->Iterations(1);
BENCHMARK(loadShipments)->Name("memory/shipments/10k/peak")->Args({10000, 2})->Iterations(1);
BENCHMARK(loadShipments)->Name("memory/shipments/100k/afterLoad")->Args({100000, 0})->Iterations(1);
BENCHMARK(loadShipments)->Name("memory/shipments/100k/afterReload")->Args({100000, 1})->Iterations(1);
BENCHMARK(loadShipments)->Name("memory/shipments/100k/peak")->Args({100000, 2})->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--write-answer") == 0) {
        QFile answer(QString::fromLocal8Bit(argv[3]));
        if (!answer.open(QIODevice::WriteOnly))
            return 1;
        answer.write("{\"shipments\":" + bench::shipmentsJson(std::atoi(argv[2])) + "}");
        return 0;
    }
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
