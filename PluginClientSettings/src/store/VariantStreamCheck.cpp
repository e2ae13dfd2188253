#include "store/VariantStreamCheck.h"

#include <QDataStream>
#include <QMetaType>
#include <QVariant>
#include <QtEndian>

#include <algorithm>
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
// Largest values of the enumerations Qt reads from these streams unchecked.
constexpr int kLastCaseSensitivity = Qt::CaseSensitive;
constexpr int kLastRegExpSyntax = 5; // QRegExp::W3CXmlSchema11
constexpr int kLastColorSpec = 5;    // QColor::ExtendedRgb
// A date-time read from a file is local time, UTC or an offset. A named zone that does not exist
// is read as a null zone, which crashes Qt when the file is written back; the client never stores one.
constexpr int kLastStoredTimeSpec = Qt::OffsetFromUTC;

// One element of what QSettings writes for a value, checked as the next start will check it: text
// for the kinds it writes as text, a serialised variant for the others.
bool isStorableElement(const QVariant& value)
{
    switch (value.userType()) {
    case QMetaType::UnknownType:
    case QMetaType::QByteArray:
    case QMetaType::QString:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Bool:
    case QMetaType::Float:
    case QMetaType::Double:
    case QMetaType::QRect:
    case QMetaType::QSize:
    case QMetaType::QPoint:
        return true;
    default:
        break;
    }
    const bool dateTime = value.userType() == QMetaType::QDateTime;
    QByteArray stream;
    {
        QDataStream writer(&stream, QIODevice::WriteOnly);
        writer.setVersion(dateTime ? QDataStream::Qt_5_6 : QDataStream::Qt_4_0);
        writer << value;
    }
    // The file's reader hands the check the closing parenthesis too.
    stream.append(')');
    return dateTime ? VariantStreamCheck::isLoadableDateTime(stream) : VariantStreamCheck::isLoadable(stream);
}

} // namespace

VariantStreamCheck::Verdict VariantStreamCheck::checkVariant(const QByteArray& stream)
{
    return isLoadable(stream) ? Verdict::Loadable : Verdict::Damaged;
}

VariantStreamCheck::Verdict VariantStreamCheck::checkDateTime(const QByteArray& stream)
{
    return isLoadableDateTime(stream) ? Verdict::Loadable : Verdict::Damaged;
}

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
    return check.readCount(&type) && type == QMetaType::QDateTime && check.skip(1 + 8 + 4) &&
           check.byteAtMost(kLastStoredTimeSpec);
}

bool VariantStreamCheck::isStorable(const QVariant& value)
{
    // QSettings writes a string list, and a list of other than one element, an element at a time.
    const int type = value.userType();
    if (type != QMetaType::QStringList && (type != QMetaType::QVariantList || value.toList().size() == 1))
        return isStorableElement(value);
    const QVariantList elements = value.toList();
    return std::all_of(elements.cbegin(), elements.cend(), isStorableElement);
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
    case QMetaType::QPoint:
    case QMetaType::QSize:
        return skip(2 * 4);
    case QMetaType::QRect:
        return skip(4 * 4);
    case QMetaType::QPointF:
    case QMetaType::QSizeF:
        return skip(2 * 8);
    case QMetaType::QRectF:
        return skip(4 * 8);
    case QMetaType::QUrl:
        return byteArray();
    case QMetaType::QRegExp:
        return string() && byteAtMost(kLastCaseSensitivity) && byteAtMost(kLastRegExpSyntax) && skip(1);
    case QMetaType::QRegularExpression:
        return string() && skip(4);
    case QMetaType::QColor:
        return byteAtMost(kLastColorSpec) && skip(5 * 2);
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

bool VariantStreamCheck::byteAtMost(int largest)
{
    if (m_position >= m_stream.size())
        return false;
    return static_cast<unsigned char>(m_stream.at(m_position++)) <= largest;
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
