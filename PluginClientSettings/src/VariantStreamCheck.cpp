#include "VariantStreamCheck.h"

#include <QMetaType>
#include <QtEndian>

#include <climits>

namespace {

// Nesting beyond this is not something the client writes; it only costs stack.
constexpr int kMaximumDepth = 64;
constexpr quint32 kNullLength = 0xFFFFFFFF;
// Type number of user types in the Qt 4 stream layout QSettings uses.
constexpr quint32 kStreamUserType = 127;
constexpr quint32 kFirstExtendedStreamType = 128;
constexpr quint32 kExtendedStreamTypeShift = 97;
// The smallest serialised variant: its four-byte type number.
constexpr int kMinimumVariantSize = 4;
constexpr int kMinimumStringSize = 4;

} // namespace

bool VariantStreamCheck::isLoadable(const QByteArray& stream)
{
    VariantStreamCheck check(stream);
    return check.variant(0);
}

bool VariantStreamCheck::isLoadableDateTime(const QByteArray& stream)
{
    // Type number, null flag, 64-bit day number and milliseconds, then the Qt::TimeSpec byte.
    VariantStreamCheck check(stream);
    quint32 type = 0;
    return check.readCount(&type) && type == QMetaType::QDateTime && check.skip(1 + 8 + 4) && check.timeSpec();
}

VariantStreamCheck::VariantStreamCheck(const QByteArray& stream)
    : m_stream(stream)
{
}

bool VariantStreamCheck::variant(int depth)
{
    if (depth > kMaximumDepth)
        return false;
    quint32 type = 0;
    if (!readCount(&type))
        return false;
    // The Qt 4 layout numbers the types Qt 5 added after its own core types from 128 on.
    if (type >= kFirstExtendedStreamType)
        type -= kExtendedStreamTypeShift;
    if (type == kStreamUserType) {
        const int nameStart = m_position + 4;
        if (!byteArray())
            return false;
        const QByteArray name = m_stream.mid(nameStart, m_position - nameStart);
        type = static_cast<quint32>(QMetaType::type(name.constData()));
        if (type == kStreamUserType || type == 0)
            return false;
    }
    return payload(type, depth);
}

bool VariantStreamCheck::payload(quint32 type, int depth)
{
    switch (type) {
    case QMetaType::UnknownType:
        return string(); // an invalid variant is followed by an empty string in this layout
    case QMetaType::Bool:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return skip(1);
    case QMetaType::QChar:
    case QMetaType::Short:
    case QMetaType::UShort:
        return skip(2);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Float:
    case QMetaType::QDate:
    case QMetaType::QTime:
        return skip(4);
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return skip(8);
    case QMetaType::QDateTime:
        return skip(4 + 4 + 1);
    case QMetaType::Nullptr:
        return true;
    case QMetaType::QString:
        return string();
    case QMetaType::QByteArray:
        return byteArray();
    case QMetaType::QStringList:
        return elements(Strings, depth);
    case QMetaType::QVariantList:
        return elements(Variants, depth);
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash:
        return elements(KeyedVariants, depth);
    default:
        return false;
    }
}

bool VariantStreamCheck::elements(ElementKind kind, int depth)
{
    quint32 count = 0;
    if (!readCount(&count))
        return false;
    // Each element takes at least this many bytes, so a larger count cannot be real.
    const int minimumSize = kind == Strings ? kMinimumStringSize
                          : kind == Variants ? kMinimumVariantSize
                                             : kMinimumStringSize + kMinimumVariantSize;
    if (count > static_cast<quint32>((m_stream.size() - m_position) / minimumSize))
        return false;
    for (quint32 i = 0; i < count; ++i) {
        const bool loadable = kind == Strings ? string()
                            : kind == Variants ? variant(depth + 1)
                                               : string() && variant(depth + 1);
        if (!loadable)
            return false;
    }
    return true;
}

bool VariantStreamCheck::string()
{
    quint32 length = 0;
    if (!readCount(&length))
        return false;
    if (length == kNullLength)
        return true;
    return length % 2 == 0 && skip(static_cast<int>(qMin<quint32>(length, INT_MAX)));
}

bool VariantStreamCheck::byteArray()
{
    quint32 length = 0;
    if (!readCount(&length))
        return false;
    return length == kNullLength || skip(static_cast<int>(qMin<quint32>(length, INT_MAX)));
}

bool VariantStreamCheck::timeSpec()
{
    // Local time, UTC or an offset. A named zone that does not exist is read as a null zone,
    // which crashes Qt when the file is written back; the client never stores named zones.
    if (m_position >= m_stream.size())
        return false;
    const int timeSpec = static_cast<unsigned char>(m_stream.at(m_position++));
    return timeSpec <= Qt::OffsetFromUTC;
}

bool VariantStreamCheck::skip(int size)
{
    if (size < 0 || size > m_stream.size() - m_position)
        return false;
    m_position += size;
    return true;
}

bool VariantStreamCheck::readCount(quint32* count)
{
    if (m_stream.size() - m_position < 4)
        return false;
    *count = qFromBigEndian<quint32>(m_stream.constData() + m_position);
    m_position += 4;
    return true;
}
