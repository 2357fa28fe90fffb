// Decoding the shipment list: the answer of GET /shipments read into the records the list screen shows,
// against simdjson's bare parse of the same bytes with a parser that is reused, its room made once.

#include "app/models/shipment.h"
#include "app/services/bases/answer_reading.h"
#include "bench/support/bench_data.h"
#include "bench/support/bench_report.h"
#include "platform/speed/speed_work.h"

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <cstdlib>
#include <vector>

namespace {

/** The answer of GET /shipments as the server sends it: the list under "shipments". */
QByteArray shipmentsAnswer(int count)
{
    return "{\"shipments\":" + bench::shipmentsJson(count) + "}";
}

/** The body as the receive path hands it over: its only copy, with room after it for the parser's padding. */
QByteArray received(const QByteArray &bytes)
{
    QByteArray body;
    body.reserve(bytes.size() + qsizetype(simdjson::SIMDJSON_PADDING));
    body.append(bytes);
    return body;
}

void decodeShipments(benchmark::State &state)
{
    const int count = int(state.range(0));
    const QByteArray bytes = shipmentsAnswer(count);
    std::vector<double> floors, ours;
    // The floor's parser, its room made by a first parse outside the timings: the fastest the bytes can be
    // read, with none of the pages a fresh parser takes from the system (about four times the text).
    const QByteArray padded = received(bytes);
    simdjson::dom::parser parser;
    {
        simdjson::dom::element root;
        if (parser.parse(padded.constData(), std::size_t(padded.size()), false).get(root)) {
            state.SkipWithError("simdjson refused the generated shipments");
            return;
        }
    }
    for (auto _ : state) {
        // Floor: the reused parser's DOM parse of the same padded bytes.
        floors.push_back(bench::millisecondsOf([&] {
            simdjson::dom::element root;
            if (parser.parse(padded.constData(), std::size_t(padded.size()), false).get(root))
                state.SkipWithError("simdjson refused the generated shipments");
            benchmark::DoNotOptimize(root);
        }));
        // Ours: the answer reading of getShipments, handed the body as the receive path hands it: charset,
        // JSON, status, then every record.
        api::Exchange exchange;
        exchange.answer.status = 200;
        exchange.answer.contentType = "application/json";
        exchange.answer.body = received(bytes);
        std::optional<ApiResponse<QList<Shipment>>> response;
        const double mine = bench::millisecondsOf([&] {
            response = api::respond<QList<Shipment>>(
                api::Families::list, std::move(exchange), api::listUnder<Shipment>("shipments"));
        });
        if (!response->data || response->data->size() != count) {
            state.SkipWithError(
                ("the generated shipments did not decode: " + response->errorMessage.value_or(QString()).toStdString())
                    .c_str());
            return;
        }
        ours.push_back(mine);
        state.SetIterationTime(mine / 1000.0);
        // The records let go and, for a long list, what was freed given back to the system, outside the timings,
        // as the program does after it decodes a long list and after it lets one go: the next decode of a long
        // list takes its pages from the system again, as the program's next load does, and that of a shorter one
        // the pages this one left in the arenas, as the program's does.
        response.reset();
        if (std::size_t(count) >= speed::longListFrom)
            speed::returnFreedMemory();
    }
    bench::report(state, bench::median(floors), bench::median(ours), "ms", {.ratio = 4.0, .max = {}});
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
