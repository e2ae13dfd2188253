/*
 * Walks CBOR bytes without decoding them and refuses data whose headers announce more than the
 * bytes can back. The walk keeps a stack of the items left in each open container instead of
 * recursing, so deep nesting uses no call stack. Two endings are kept apart: item() returns false
 * for an unbacked size, while m_stopped ends the walk with success, because the decoder gives up
 * at that point by itself.
 */
#include "store/CborCheck.h"

#include <QtEndian>

namespace {

// Qt's decoder gives up, harmlessly, below this many nested containers.
constexpr int kDecoderDepthLimit = 1024;
constexpr int kMajorByteString = 2;
constexpr int kMajorTextString = 3;
constexpr int kMajorArray = 4;
constexpr int kMajorMap = 5;
constexpr int kMajorTag = 6;
constexpr int kMajorSimple = 7;
constexpr int kIndefinite = 31;
constexpr quint8 kBreak = 0xFF;
constexpr qint64 kIndefiniteItems = -1;

} // namespace

bool CborCheck::isBacked(const char* data, int size, int* depth)
{
    return CborCheck(data, size).walk(depth);
}

CborCheck::CborCheck(const char* data, int size)
    : m_data(data)
    , m_size(size)
{
}

bool CborCheck::walk(int* depth)
{
    // The bottom entry is no container but the single top-level item, which is why the depth is
    // the stack's size less one.
    m_open.push_back(1);
    while (!m_open.empty() && !m_stopped) {
        if (!nextItemIsDue())
            continue;
        if (!item())
            return false;
    }
    *depth = m_deepest;
    return true;
}

// Closes finished containers; true when an item of the innermost one comes next.
bool CborCheck::nextItemIsDue()
{
    qint64& left = m_open.back();
    if (left == kIndefiniteItems) {
        if (m_position < m_size && static_cast<quint8>(m_data[m_position]) == kBreak) {
            ++m_position;
            m_open.pop_back();
            return false;
        }
        return true;
    }
    if (left == 0) {
        m_open.pop_back();
        return false;
    }
    // Taken off before the item is read, since opening a container pushes onto m_open and can move
    // what left refers to.
    --left;
    return true;
}

bool CborCheck::item()
{
    Head head;
    if (!readHead(&head))
        return true;
    switch (head.major) {
    case kMajorByteString:
    case kMajorTextString:
        return head.indefinite ? chunks(head.major) : skipBacked(head.argument);
    case kMajorArray:
    case kMajorMap:
        return open(head, head.major == kMajorMap ? 2 : 1);
    case kMajorTag:
        // A tag counts as a container of one item, the tagged value, so a chain of tags adds to
        // the depth too.
        return open(Head{kMajorTag, false, 1}, 1);
    default:
        return true;
    }
}

bool CborCheck::open(const Head& head, quint64 itemsPerEntry)
{
    if (static_cast<int>(m_open.size()) > kDecoderDepthLimit) {
        m_stopped = true;
        return true;
    }
    if (head.indefinite) {
        m_open.push_back(kIndefiniteItems);
    } else {
        // Every item takes at least a byte.
        const quint64 items = head.argument * itemsPerEntry;
        // The count is checked by itself as well, because doubling it for a map can wrap: 2^63
        // pairs come to 0 items.
        if (head.argument > quint64(m_size) || items > quint64(m_size - m_position))
            return false;
        // Summed over the whole walk, as nested containers could each claim the same bytes: in 100
        // bytes, an array of 60 that holds an array of 50 is refused at 110.
        m_announced += qint64(items);
        if (m_announced > m_size)
            return false;
        m_open.push_back(qint64(items));
    }
    m_deepest = qMax(m_deepest, static_cast<int>(m_open.size()) - 1);
    return true;
}

bool CborCheck::chunks(int major)
{
    while (m_position < m_size && static_cast<quint8>(m_data[m_position]) != kBreak) {
        Head chunk;
        if (!readHead(&chunk))
            return true;
        if (chunk.major != major || chunk.indefinite) {
            m_stopped = true;
            return true;
        }
        if (!skipBacked(chunk.argument))
            return false;
    }
    // Steps over the break. Where the data ended without one, the position lands past m_size,
    // which readHead() also takes as the end.
    ++m_position;
    return true;
}

bool CborCheck::skipBacked(quint64 length)
{
    if (length > quint64(m_size - m_position))
        return false;
    m_position += static_cast<int>(length);
    return true;
}

// False, and the walk stops, where Qt's decoder stops with an error.
bool CborCheck::readHead(Head* head)
{
    if (m_position >= m_size)
        return stop();
    const quint8 initial = static_cast<quint8>(m_data[m_position++]);
    head->major = initial >> 5;
    const int info = initial & 0x1F;
    if (info < 24) {
        head->argument = quint64(info);
        return true;
    }
    if (info == kIndefinite) {
        head->indefinite = true;
        const bool allowed = head->major >= kMajorByteString && head->major <= kMajorMap;
        return allowed || stop();
    }
    if (info > 27)
        return stop();
    // Values 24 to 27 mean that the argument follows in 1, 2, 4 or 8 bytes.
    const int size = 1 << (info - 24);
    if (m_size - m_position < size)
        return stop();
    const uchar* bytes = reinterpret_cast<const uchar*>(m_data + m_position);
    head->argument = size == 1   ? *bytes
                   : size == 2 ? qFromBigEndian<quint16>(bytes)
                   : size == 4 ? qFromBigEndian<quint32>(bytes)
                               : qFromBigEndian<quint64>(bytes);
    m_position += size;
    if (head->major == kMajorSimple)
        head->argument = 0;
    return true;
}

bool CborCheck::stop()
{
    m_stopped = true;
    return false;
}
