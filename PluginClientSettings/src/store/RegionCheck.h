#pragma once

#include <QByteArray>

// Checks the bytes of a serialised QRegion before QRegion replays them. Qt writes a
// list of rectangles and unites them one by one on reading, trusting their count;
// older commands (ellipses, polygons, set operations on nested byte arrays) scan-convert
// or recurse without bound and are not something Qt writes any more.
class RegionCheck
{
public:
    enum class Outcome { Safe, Unsure, Damaged };
    static Outcome check(const QByteArray& commands);
};
