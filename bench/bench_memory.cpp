// Memory: what loading the shipment list costs the process, as resident memory read from the kernel with
// nothing handed back by the benchmark itself, against the size of the JSON it was read from: after a load,
// after a reload (the old list let go as the program lets go of it), at the peak of the load and at the peak
// of the reload (the shown list alive while the new one is read).

#include "app/models/shipment.h"
#include "app/services/bases/request.h"
#include "app/services/shipment/shipment_service.h"
#include "bench/support/answer_server_process.h"
#include "bench/support/bench_report.h"
#include "platform/state/loading_holder.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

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

/** The holder's fetch, as the program's shipment holder does it: getShipments over loopback, from the answer
    server, with the memo of the last list read (a reload takes the records of the shipments that did not
    change from it; the answer server gives the same list again, as a reload after a write that changed one
    shipment nearly does). */
QCoro::Task<Holder::Value> fetchShipments(std::shared_ptr<api::ListMemoSlot<Shipment>> memo)
{
    auto response = co_await getShipmentsWithMemo(std::move(memo));
    if (!response.data)
        co_return Holder::Value::error(response.errorMessage.value_or(QString()));
    co_return Holder::Value::data(std::move(*response.data));
}

/** Runs one load of the holder to its end, and the release of what it replaced; the loop turned 20 ms more, as
    the program's goes on turning, for what the load leaves to it (the return of freed memory, a moment later). */
void loadOnce(Holder &holder)
{
    QCoro::waitFor(holder.load());
    QElapsedTimer turning;
    turning.start();
    while (turning.elapsed() < 20)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThreadPool::globalInstance()->waitForDone();
}

struct Figures
{
    double json = 0, afterLoad = 0, afterReload = 0, peak = 0, reloadPeak = 0;
};

/** Measures one size once, the first time one of its figures is asked for: what a run frees (and glibc keeps)
    would otherwise count in the next run's starting point. The sizes run from the smallest up. */
Figures measure(benchmark::State &state, int count)
{
    static std::map<int, Figures> measured;
    if (const auto found = measured.find(count); found != measured.end())
        return found->second;
    // The answer is made and served by another process, so that its bytes and the generator's garbage are no
    // part of this one; a first short exchange sets up the transport (its thread, libcurl) before the starting point.
    const bench::AnswerServerProcess server(count);
    api::setApiBaseUrlForTesting(server.baseUrl());
    QCoro::waitFor(
        api::exchange(api::Request {api::Method::Get, api::path(QStringLiteral("/warm-up")), api::HeaderSet::Token}));
    Figures figures;
    figures.json = double(server.answerLength);
    {
        auto memo = std::make_shared<api::ListMemoSlot<Shipment>>();
        Holder holder([memo] { return fetchShipments(memo); });
        const double before = statusBytes("VmRSS");
        resetPeak();
        loadOnce(holder);
        if (!holder.state().hasData() || holder.state().value().size() != count)
            state.SkipWithError("the generated shipments did not decode");
        figures.afterLoad = statusBytes("VmRSS") - before;
        figures.peak = statusBytes("VmHWM") - before;
        resetPeak();
        loadOnce(holder);
        figures.reloadPeak = statusBytes("VmHWM") - before;
        if (!holder.state().hasData() || holder.state().value().size() != count)
            state.SkipWithError(("the reload failed: " + holder.state().errorText().toStdString()).c_str());
        figures.afterReload = statusBytes("VmRSS") - before;
    }
    measured[count] = figures;
    return figures;
}

void loadShipments(benchmark::State &state)
{
    Figures figures;
    for (auto _ : state)
        figures = measure(state, int(state.range(0)));
    // One figure per benchmark: 0 after the load, 1 after the reload (both at most 2x), 2 the peak of the load,
    // 3 the peak of the reload (both at most 3x).
    const int which = int(state.range(1));
    const double figure[] = {figures.afterLoad, figures.afterReload, figures.peak, figures.reloadPeak};
    bench::report(
        state, figures.json / megabyte, figure[which] / megabyte, "MB", {.ratio = which >= 2 ? 3.0 : 2.0, .max = {}});
}
BENCHMARK(loadShipments)->Name("memory/shipments/10k/afterLoad")->Args({10000, 0})->Iterations(1);
BENCHMARK(loadShipments)->Name("memory/shipments/10k/afterReload")->Args({10000, 1})->Iterations(1);
BENCHMARK(loadShipments)->Name("memory/shipments/10k/peak")->Args({10000, 2})->Iterations(1);
BENCHMARK(loadShipments)->Name("memory/shipments/10k/reloadPeak")->Args({10000, 3})->Iterations(1);
BENCHMARK(loadShipments)->Name("memory/shipments/100k/afterLoad")->Args({100000, 0})->Iterations(1);
BENCHMARK(loadShipments)->Name("memory/shipments/100k/afterReload")->Args({100000, 1})->Iterations(1);
BENCHMARK(loadShipments)->Name("memory/shipments/100k/peak")->Args({100000, 2})->Iterations(1);
BENCHMARK(loadShipments)->Name("memory/shipments/100k/reloadPeak")->Args({100000, 3})->Iterations(1);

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
