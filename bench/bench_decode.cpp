// Decoding the shipment list: the answer of GET /shipments read into the records the list screen shows,
// against the bare JSON parse of the same bytes.

#include "app/models/shipment.h"
#include "app/services/bases/answer_reading.h"
#include "bench/support/bench_data.h"
#include "bench/support/bench_report.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

/** The answer of GET /shipments as the server sends it: the list under "shipments". */
QByteArray shipmentsAnswer(int count)
{
    return "{\"shipments\":" + bench::shipmentsJson(count) + "}";
}

void decodeShipments(benchmark::State &state)
{
    const int count = int(state.range(0));
    Exchange exchange;
    exchange.answer.status = 200;
    exchange.answer.contentType = "application/json";
    exchange.answer.body = shipmentsAnswer(count);
    const QByteArray &bytes = exchange.answer.body;

    bench::timePair(
        state,
        [&] {
            auto json = nlohmann::ordered_json::parse(bytes.cbegin(), bytes.cend());
            benchmark::DoNotOptimize(json);
        },
        [&] {
            // The answer reading of getShipments: charset, JSON, status, then every record.
            auto response = respond<QList<Shipment>>(Families::list, exchange, listUnder<Shipment>("shipments"));
            if (!response.data || response.data->size() != count) {
                state.SkipWithError(("the generated shipments did not decode: "
                    + response.errorMessage.value_or(QString()).toStdString())
                                        .c_str());
                return;
            }
            benchmark::DoNotOptimize(response);
        },
        {.ratio = 2.0, .max = {}});
    state.counters["json_MB"] = double(bytes.size()) / (1024.0 * 1024.0);
}
BENCHMARK(decodeShipments)
    ->Name("decode/shipments/1k")
    ->Arg(1000)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(decodeShipments)
    ->Name("decode/shipments/10k")
    ->Arg(10000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(decodeShipments)
    ->Name("decode/shipments/100k")
    ->Arg(100000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
