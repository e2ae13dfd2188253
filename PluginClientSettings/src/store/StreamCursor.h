#pragma once

#include <QByteArray>

// Reads serialised bytes the way QDataStream does, without building values:
// past the end a read yields zeros and sets a sticky status, so a walk over a
// stream follows the same path as Qt's own reading, errors included. It also
// keeps the tally of memory that counts in the stream make Qt reserve.
class StreamCursor
{
public:
    enum class Status { Ok, ReadPastEnd, ReadCorruptData };

    // Qt's container reads start with a clean status and put back an earlier error when they end.
    class StatusScope
    {
    public:
        explicit StatusScope(StreamCursor& cursor);
        ~StatusScope();
        StatusScope(const StatusScope&) = delete;
        StatusScope& operator=(const StatusScope&) = delete;

    private:
        StreamCursor& m_cursor;
        Status m_earlier;
    };

    explicit StreamCursor(const QByteArray& bytes);

    quint8 u8();
    quint16 u16();
    quint32 u32();
    quint64 u64();
    // Consumes size bytes, or what is left and marks the stream read past its end.
    void skip(quint32 size);
    // A QString or QByteArray: a 32-bit length, then the bytes; returns where the bytes start.
    int string();
    int byteArray();

    // What a container read does first: clears the status, returning the earlier one.
    Status enterContainer();
    // And last: an earlier error comes back.
    void leaveContainer(Status earlier);

    bool ok() const { return m_status == Status::Ok; }
    bool atEnd() const { return m_position >= m_bytes.size(); }
    int position() const { return m_position; }
    int remaining() const { return m_bytes.size() - m_position; }
    const QByteArray& bytes() const { return m_bytes; }
    // Sets the status as QDataStream::setStatus does: only the first error sticks.
    void fail(Status status);

    // True when count elements of at least elementSize bytes fit in what is left, and their
    // reservation keeps the whole stream's reservations within its size.
    bool canReserve(quint32 count, int elementSize);

private:
    const char* take(int size);

    const QByteArray& m_bytes;
    int m_position = 0;
    Status m_status = Status::Ok;
    qint64 m_reserved = 0;
};
