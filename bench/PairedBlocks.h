#pragma once

#include <functional>

// Times an operation against its floor in one process, in pairs of blocks of the same
// number of calls: measured then floor, then floor then measured, and so on. Each pair
// gives one ratio; a change in the machine's speed slows both blocks of a pair alike,
// so the median of the pairs' ratios holds where two sequential runs would not.
class PairedBlocks
{
public:
    // One call of a side; its index within the block picks what prepare() made for it.
    using Call = std::function<void(int call)>;
    // Untimed, before each block: makes what the block's calls need.
    using Prepare = std::function<void(int calls)>;

    struct Side
    {
        Call call;
        Prepare prepare;
    };

    struct Result
    {
        double measuredNs = 0; // per call, median over the pairs
        double floorNs = 0;
        double ratio = 0; // median of the pairs' ratios
        double ratioLow = 0; // first and third quartiles of the pairs' ratios
        double ratioHigh = 0;
        int pairs = 0;
        int calls = 0; // per block
    };

    static Result run(const Side& measured, const Side& floor);

private:
    static double timeBlock(const Side& side, int calls);
    static int callsPerBlock(const Side& measured, const Side& floor);
};
