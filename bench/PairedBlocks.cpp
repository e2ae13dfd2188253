#include "PairedBlocks.h"

#include "Quantile.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

// Long enough that the clock's resolution does not matter, short enough that the two
// blocks of a pair see the same load on a shared machine.
constexpr double kBlockNs = 10e6;
// What one row may spend on its pairs, and the pairs it takes at least and at most:
// a slow operation gets its pairs whatever they cost.
constexpr double kRowNs = 1.5e9;
constexpr int kMinPairs = 21;
constexpr int kMaxPairs = 61;

} // namespace

PairedBlocks::Result PairedBlocks::run(const Side& measured, const Side& floor)
{
    Result result;
    // The first calls parse the file and fill caches: warmed outside the pairs.
    const double warmest = std::max(timeBlock(measured, 1), timeBlock(floor, 1));
    result.calls = warmest >= kBlockNs ? 1 : callsPerBlock(measured, floor);

    std::vector<double> measuredNs;
    std::vector<double> floorNs;
    std::vector<double> ratios;
    double spentNs = 0;
    for (int pair = 0; pair < kMaxPairs && (pair < kMinPairs || spentNs < kRowNs); ++pair) {
        const bool measuredFirst = pair % 2 == 0;
        const double first = timeBlock(measuredFirst ? measured : floor, result.calls);
        const double second = timeBlock(measuredFirst ? floor : measured, result.calls);
        const double measuredBlock = measuredFirst ? first : second;
        const double floorBlock = measuredFirst ? second : first;
        measuredNs.push_back(measuredBlock / result.calls);
        floorNs.push_back(floorBlock / result.calls);
        ratios.push_back(measuredBlock / floorBlock);
        spentNs += first + second;
    }
    // An odd number of pairs has a middle one.
    if (ratios.size() % 2 == 0) {
        measuredNs.pop_back();
        floorNs.pop_back();
        ratios.pop_back();
    }
    result.pairs = static_cast<int>(ratios.size());
    result.measuredNs = quantile(measuredNs, 0.5);
    result.floorNs = quantile(floorNs, 0.5);
    result.ratio = quantile(ratios, 0.5);
    result.ratioLow = quantile(ratios, 0.25);
    result.ratioHigh = quantile(ratios, 0.75);
    return result;
}

double PairedBlocks::timeBlock(const Side& side, int calls)
{
    if (side.prepare)
        side.prepare(calls);
    const auto start = std::chrono::steady_clock::now();
    for (int call = 0; call < calls; ++call)
        side.call(call);
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
}

int PairedBlocks::callsPerBlock(const Side& measured, const Side& floor)
{
    // Doubles a trial block until it is long enough to time, then scales it to the block length.
    for (int calls = 1;; calls *= 2) {
        const double slower = std::max(timeBlock(measured, calls), timeBlock(floor, calls));
        if (slower >= kBlockNs / 8 || calls >= (1 << 20))
            return std::max(1, static_cast<int>(kBlockNs / slower * calls));
    }
}
