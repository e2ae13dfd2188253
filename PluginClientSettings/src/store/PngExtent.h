#pragma once

#include <QByteArray>

// Where a PNG image embedded in a serialised stream ends, and whether decoding it stays
// within memory: Qt hands the stream to its PNG reader, which reads chunk by chunk up to
// the closing chunk and allocates the whole image its header declares before inflating.
class PngExtent
{
public:
    enum class Outcome {
        // A complete PNG whose chunks check out and whose image is in proportion to its data.
        Whole,
        // The header declares an image far larger than its compressed data could fill.
        TooLarge,
        // Not a complete, intact PNG: where Qt's reader would stop cannot be told.
        Unknown,
    };
    // bytes from start on; on Whole, *end is the offset just past the closing chunk.
    static Outcome measure(const QByteArray& bytes, int start, int* end);
};
