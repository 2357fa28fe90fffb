#pragma once
// Every figure of the benchmark table is one benchmark that times our path and its floor (the
// same work done the plainest way) side by side in the same run, and reports both through these
// counters; scripts/bench turns them into bench/README.md's table.
//
// Counters of a figure: "floor" and "ours" (medians, in the figure's unit), "ratio" (ours / floor),
// and the target: "target_ratio" (ours may be at most that many floors) or "target_max" (ours may be
// at most that much, in the unit). The label carries the unit ("ms" or "MB").

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace bench {

/** Median of samples; 0 for none. */
inline double median(std::vector<double> samples)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    const std::size_t middle = samples.size() / 2;
    return samples.size() % 2 ? samples[middle] : (samples[middle - 1] + samples[middle]) / 2;
}

/** Milliseconds that `work` takes once. */
template<typename Work> double millisecondsOf(Work &&work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

struct Target
{
    std::optional<double> ratio; ///< ours at most this many floors
    std::optional<double> max; ///< ours at most this much, in the unit
};

/** Puts one figure on the benchmark (call once, after the timing loop). */
inline void report(benchmark::State &state, double floor, double ours, const std::string &unit, Target target)
{
    state.counters["floor"] = floor;
    state.counters["ours"] = ours;
    state.counters["ratio"] = floor > 0 ? ours / floor : 0;
    if (target.ratio)
        state.counters["target_ratio"] = *target.ratio;
    if (target.max)
        state.counters["target_max"] = *target.max;
    state.SetLabel(unit);
}

/**
 * The usual figure: each iteration times `floorWork` and `ourWork` once (interleaved, so both meet
 * the same machine), the iteration's manual time is ours, and the medians are reported in ms.
 * Register with ->UseManualTime().
 */
template<typename Floor, typename Ours>
void timePair(benchmark::State &state, Floor &&floorWork, Ours &&ourWork, Target target)
{
    std::vector<double> floors, ours;
    for (auto _ : state) {
        floors.push_back(millisecondsOf(floorWork));
        const double mine = millisecondsOf(ourWork);
        ours.push_back(mine);
        state.SetIterationTime(mine / 1000.0);
    }
    report(state, median(floors), median(ours), "ms", target);
}

} // namespace bench
