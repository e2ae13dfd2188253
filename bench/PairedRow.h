#pragma once

#include "PairedBlocks.h"

#include <benchmark/benchmark.h>

// One benchmark row of an operation against its floor: the pairs of blocks timed, their figures put in the
// row's counters (measured_ns, floor_ns, ratio and its quartiles, pairs, calls).
void runPairedRow(benchmark::State& state, const PairedBlocks::Side& measured, const PairedBlocks::Side& floor);
