// Memory: what holding the decoded shipment list costs, as the resident memory it adds to the process,
// against the size of the JSON it was read from.

#include "app/providers/shipment_provider.h"
#include "app/services/bases/answer_reading.h"
#include "bench/support/bench_data.h"
#include "bench/support/bench_report.h"

#include <QCoreApplication>
#include <QFile>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

namespace {

constexpr double megabyte = 1024.0 * 1024.0;

/** The resident memory of this process, in bytes, after handing freed memory back to the system. */
double residentBytes()
{
    malloc_trim(0);
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) : 0;
}

void holdShipments(benchmark::State &state)
{
    const int count = int(state.range(0));
    double jsonBytes = 0;
    double held = 0;
    for (auto _ : state) {
        state::ScopeOverride scope;
        // Made first: its first load (which never completes here) is not part of what the list holds.
        ShipmentNotifier &holder = shipmentProvider();
        const double before = residentBytes();
        {
            Exchange exchange;
            exchange.answer.status = 200;
            exchange.answer.contentType = "application/json";
            exchange.answer.body = "{\"shipments\":" + bench::shipmentsJson(count) + "}";
            jsonBytes = double(exchange.answer.body.size());
            auto response = respond<QList<Shipment>>(Families::list, exchange, listUnder<Shipment>("shipments"));
            if (!response.data || response.data->size() != count) {
                state.SkipWithError("the generated shipments did not decode");
                return;
            }
            holder.setState(ShipmentNotifier::State::data(std::move(*response.data)));
        }
        // The answer and its parse are gone; what remains is the list the screens read.
        held = residentBytes() - before;
        benchmark::DoNotOptimize(holder.state());
        holder.setState(ShipmentNotifier::State::loading());
    }
    bench::report(state, jsonBytes / megabyte, held / megabyte, "MB", {.ratio = 3.0, .max = {}});
}
BENCHMARK(holdShipments)->Name("memory/shipments/10k")->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(holdShipments)->Name("memory/shipments/100k")->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
