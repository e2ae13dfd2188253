#include "store/RegionCheck.h"

#include "store/StreamCursor.h"

namespace {

constexpr qint32 kTranslate = 5;
constexpr qint32 kRectangles = 10;
constexpr int kRectangleSize = 16;
constexpr int kPointSize = 8;
// Uniting rectangle after rectangle costs up to the square of their number.
constexpr qint64 kMostRectangles = 4096;

} // namespace

RegionCheck::Outcome RegionCheck::check(const QByteArray& commands)
{
    StreamCursor cursor(commands);
    qint64 rectangles = 0;
    while (!cursor.atEnd()) {
        const qint32 command = static_cast<qint32>(cursor.u32());
        if (!cursor.ok())
            break;
        if (command == kRectangles) {
            const quint32 count = cursor.u32();
            // Qt's loop runs count times whether or not the rectangles are there.
            if (count > static_cast<quint32>(cursor.remaining() / kRectangleSize))
                return Outcome::Damaged;
            rectangles += count;
            if (rectangles > kMostRectangles)
                return Outcome::Unsure;
            cursor.skip(count * kRectangleSize);
        } else if (command == kTranslate) {
            cursor.skip(kPointSize);
        } else {
            return Outcome::Unsure;
        }
    }
    return Outcome::Safe;
}
