#include "PairedRow.h"

void runPairedRow(benchmark::State& state, const PairedBlocks::Side& measured, const PairedBlocks::Side& floor)
{
    PairedBlocks::Result result;
    for (auto _ : state) {
        result = PairedBlocks::run(measured, floor);
        state.SetIterationTime(result.measuredNs * 1e-9);
    }
    state.counters["measured_ns"] = result.measuredNs;
    state.counters["floor_ns"] = result.floorNs;
    state.counters["ratio"] = result.ratio;
    state.counters["ratio_q1"] = result.ratioLow;
    state.counters["ratio_q3"] = result.ratioHigh;
    state.counters["pairs"] = result.pairs;
    state.counters["calls"] = result.calls;
}
