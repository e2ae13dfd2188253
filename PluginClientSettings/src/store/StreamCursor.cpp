/*
 * Moves a position over big-endian bytes, with take() and skip() checking each step against what
 * remains. A read that falls short jumps to the end, so later reads yield zeros. The status itself
 * stops nothing: after corrupt data, reads go on from the current position until the caller looks
 * at ok().
 */
#include "store/StreamCursor.h"

#include <QtEndian>

namespace {

constexpr quint32 kNullLength = 0xFFFFFFFF;

} // namespace

StreamCursor::StatusScope::StatusScope(StreamCursor& cursor)
    : m_cursor(cursor)
    , m_earlier(cursor.enterContainer())
{
}

StreamCursor::StatusScope::~StatusScope()
{
    m_cursor.leaveContainer(m_earlier);
}

// The bytes are referenced, not copied, so the array must outlive the cursor.
StreamCursor::StreamCursor(const QByteArray& bytes)
    : m_bytes(bytes)
{
}

quint8 StreamCursor::u8()
{
    const char* data = take(1);
    return data ? static_cast<quint8>(*data) : 0;
}

quint16 StreamCursor::u16()
{
    const char* data = take(2);
    return data ? qFromBigEndian<quint16>(data) : 0;
}

quint32 StreamCursor::u32()
{
    const char* data = take(4);
    return data ? qFromBigEndian<quint32>(data) : 0;
}

quint64 StreamCursor::u64()
{
    const char* data = take(8);
    return data ? qFromBigEndian<quint64>(data) : 0;
}

void StreamCursor::skip(quint32 size)
{
    // Compared unsigned before the cast below, as a size beyond the int range could turn negative
    // and move the position back.
    if (size > static_cast<quint32>(remaining())) {
        m_position = m_bytes.size();
        fail(Status::ReadPastEnd);
        return;
    }
    m_position += static_cast<int>(size);
}

int StreamCursor::string()
{
    const quint32 length = u32();
    const int start = m_position;
    // Tested before the parity, as the null length is itself odd.
    if (length == kNullLength)
        return start;
    // Qt refuses an odd length before reading the characters.
    if (length % 2 != 0)
        fail(Status::ReadCorruptData);
    else
        skip(length);
    return start;
}

int StreamCursor::byteArray()
{
    const quint32 length = u32();
    const int start = m_position;
    if (length != kNullLength)
        skip(length);
    return start;
}

StreamCursor::Status StreamCursor::enterContainer()
{
    const Status earlier = m_status;
    m_status = Status::Ok;
    return earlier;
}

void StreamCursor::leaveContainer(Status earlier)
{
    // Without an earlier error, one met inside the container stays set.
    if (earlier != Status::Ok)
        m_status = earlier;
}

void StreamCursor::fail(Status status)
{
    if (m_status == Status::Ok)
        m_status = status;
}

bool StreamCursor::canReserve(quint32 count, int elementSize)
{
    // Dividing avoids an overflowing product: with 10 bytes left and elements of 4, a count of 2
    // passes and 3 does not.
    if (count > static_cast<quint32>(remaining() / elementSize))
        return false;
    // The tally is never lowered, so counts that each fit alone can still be refused together.
    m_reserved += qint64(count) * elementSize;
    return m_reserved <= m_bytes.size();
}

const char* StreamCursor::take(int size)
{
    if (remaining() < size) {
        m_position = m_bytes.size();
        fail(Status::ReadPastEnd);
        return nullptr;
    }
    const char* data = m_bytes.constData() + m_position;
    m_position += size;
    return data;
}
