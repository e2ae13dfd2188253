#include "store/VariantStreamWalk.h"

#include "store/CborCheck.h"
#include "store/PngExtent.h"
#include "store/RegionCheck.h"

#include <QCoreApplication>
#include <QTimeZone>
#include <QMetaType>
#include <QThread>

namespace {

// The Qt 4 layout's numbers for types Qt 5 numbers differently.
constexpr quint32 kQt4UserType = 127;
constexpr quint32 kQt4FirstMovedType = 128;
constexpr quint32 kQt4MovedTypeShift = 97;
constexpr quint32 kQt4SizePolicy = 75;
constexpr quint32 kQt4LastShiftedGuiType = 86;

// Stack one nesting level takes in Qt's reading (the largest of reading, writing, comparing and
// destroying), measured on Qt 5.15 x86-64 at about 290 bytes for lists, maps, hashes and variants
// and 450 for text formats, with a third more for safety.
constexpr qint64 kContainerLevelCost = 384;
constexpr qint64 kTextFormatLevelCost = 640;
// JSON and CBOR documents nest inside a byte array; Qt's own parsers stop at 1024 levels.
constexpr qint64 kDocumentLevelCost = 1024;
constexpr int kJsonDepthLimit = 1025;

constexpr int kVariantSize = 4;    // the smallest: a type number
constexpr int kListEntrySize = 4;  // a string or byte array: its length
constexpr int kKeyedEntrySize = 4 + kVariantSize; // a key (string or number) and a value
constexpr int kGradientStopSize = 8 + 11;
constexpr int kDoubleSize = 8;
constexpr int kPointSize = 8;
constexpr int kPointFSize = 16;

constexpr int kLastColorSpec = 5; // QColor::ExtendedRgb
constexpr int kLastCaseSensitivity = Qt::CaseSensitive;
constexpr int kLastRegExpSyntax = 5; // QRegExp::W3CXmlSchema11

constexpr int kTexturePattern = Qt::TexturePattern;
constexpr int kLinearGradientPattern = Qt::LinearGradientPattern;
constexpr int kConicalGradientPattern = Qt::ConicalGradientPattern;
constexpr int kLinearGradient = 0;
constexpr int kRadialGradient = 1;
constexpr int kPaletteBrushes = 3 * 17; // colour groups times the roles of the Qt 4.0 layout
constexpr int kBitmapCursor = Qt::BitmapCursor;
constexpr quint32 kMostKeys = 4;

constexpr quint8 kJsonBool = 1;
constexpr quint8 kJsonDouble = 2;
constexpr quint8 kJsonString = 3;
constexpr quint8 kJsonArray = 4;
constexpr quint8 kJsonObject = 5;
constexpr quint8 kJsonUndefined = 0x80;

constexpr qint8 kTimeSpecOffsetFromUtc = Qt::OffsetFromUTC;
constexpr qint8 kTimeSpecTimeZone = Qt::TimeZone;
constexpr qint8 kTimeSpecBits = 3;
const char kCustomZoneMarker[] = "OffsetFromUtc";

// Maps a Qt 4 stream's type number to Qt 5's, as QVariant::load does for Qt_4_0 streams.
quint32 qt5Type(quint32 type)
{
    if (type == kQt4UserType)
        return QMetaType::User;
    if (type >= kQt4FirstMovedType && type != QMetaType::User)
        return type - kQt4MovedTypeShift;
    if (type == kQt4SizePolicy)
        return QMetaType::QSizePolicy;
    if (type > kQt4SizePolicy && type <= kQt4LastShiftedGuiType)
        return type - 1;
    return type;
}

// The deepest nesting of arrays and objects in JSON text, strings skipped.
int jsonDepth(const QByteArray& text)
{
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (int i = 0; i < text.size() && deepest < kJsonDepthLimit; ++i) {
        const char c = text.at(i);
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = qMax(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

bool guiTypesStream()
{
    // QtGui registers its types' stream operators when it is loaded.
    return QMetaType::sizeOf(QMetaType::QColor) > 0;
}

} // namespace

VariantStreamWalk::VariantStreamWalk(const QByteArray& stream, qint64 stackBudget)
    : m_cursor(stream)
    , m_stackBudget(stackBudget)
{
}

VariantStreamWalk::Verdict VariantStreamWalk::variantOfQt4()
{
    if (variant())
        walkOpenEntries();
    return m_verdict;
}

VariantStreamWalk::Verdict VariantStreamWalk::dateTimeOfQt56()
{
    // From Qt 5.0 on the type number is Qt 5's and a null flag follows it.
    const quint32 type = m_cursor.u32();
    m_cursor.u8();
    // Qt writes nothing else in this form, and the walk knows no other type's layout of this version: what
    // Qt would decode here is not checked, so it is taken for damaged.
    if (type != QMetaType::QDateTime)
        return m_cursor.ok() ? Verdict::Damaged : Verdict::Loadable;
    fixed(8 + 4); // day number, milliseconds
    const qint8 timeKind = static_cast<qint8>(m_cursor.u8());
    // Qt keeps what it does not know of the time's kind; one whose low bits say "zone" gets no zone,
    // and writing it back crashes.
    if (timeKind != kTimeSpecTimeZone && (timeKind & kTimeSpecBits) == kTimeSpecTimeZone)
        return Verdict::Damaged;
    if (timeKind == kTimeSpecOffsetFromUtc)
        fixed(4);
    else if (timeKind == kTimeSpecTimeZone)
        dateTimeZone();
    return m_verdict;
}

bool VariantStreamWalk::dateTimeZone()
{
    QString id = qtString();
    QTimeZone zone(id.toUtf8());
    if (id == QLatin1String(kCustomZoneMarker)) {
        // The zone's id, offset, name, abbreviation, country and comment: a system zone by that id if
        // there is one, else a custom zone made of them.
        id = qtString();
        const qint32 offset = static_cast<qint32>(m_cursor.u32());
        const QString name = qtString();
        const QString abbreviation = qtString();
        m_cursor.u32(); // country: whether the zone is valid does not depend on it
        const QString comment = qtString();
        zone = QTimeZone(id.toUtf8());
        if (!zone.isValid())
            zone = QTimeZone(id.toUtf8(), offset, name, abbreviation, QLocale::AnyCountry, comment);
    }
    // A date-time whose zone Qt could not make reads as a null zone, which Qt dereferences writing it back.
    if (m_cursor.ok() && !zone.isValid())
        return refuse(Verdict::Damaged);
    return true;
}

QString VariantStreamWalk::qtString()
{
    const int start = m_cursor.string();
    const QByteArray& bytes = m_cursor.bytes();
    QString text;
    for (int i = start; i + 1 < m_cursor.position(); i += 2)
        text.append(QChar(static_cast<ushort>((static_cast<uchar>(bytes.at(i)) << 8) | static_cast<uchar>(bytes.at(i + 1)))));
    return text;
}

bool VariantStreamWalk::variant()
{
    quint32 type = qt5Type(m_cursor.u32());
    if (type == QMetaType::User) {
        const int start = m_cursor.byteArray();
        const QByteArray name = m_cursor.bytes().mid(start, m_cursor.position() - start);
        type = static_cast<quint32>(QMetaType::type(name.constData()));
        if (type == QMetaType::UnknownType) {
            m_cursor.fail(StreamCursor::Status::ReadCorruptData);
            return true;
        }
    }
    if (type == QMetaType::UnknownType) {
        // An invalid value is followed by an empty string in this layout.
        m_cursor.string();
        return true;
    }
    return payload(static_cast<int>(type));
}

bool VariantStreamWalk::payload(int type)
{
    switch (type) {
    case QMetaType::Bool:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::QCborSimpleType:
        return fixed(1);
    case QMetaType::QChar:
    case QMetaType::Short:
    case QMetaType::UShort:
        return fixed(2);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Float:
    case QMetaType::QDate:
    case QMetaType::QTime:
        return fixed(4);
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Double:
    case QMetaType::QPoint:
    case QMetaType::QSize:
        return fixed(8);
    case QMetaType::QDateTime:
        return fixed(4 + 4 + 1);
    case QMetaType::QRect:
    case QMetaType::QLine:
    case QMetaType::QPointF:
    case QMetaType::QSizeF:
    case QMetaType::QUuid:
        return fixed(16);
    case QMetaType::QRectF:
    case QMetaType::QLineF:
        return fixed(32);
    case QMetaType::Nullptr:
        return true;
    case QMetaType::QString:
    case QMetaType::QLocale:
        m_cursor.string();
        return true;
    case QMetaType::QByteArray:
    case QMetaType::QUrl:
        m_cursor.byteArray();
        return true;
    case QMetaType::QRegExp:
        return regExp();
    case QMetaType::QRegularExpression:
        m_cursor.string();
        return fixed(4);
    case QMetaType::QBitArray:
        return bitArray();
    case QMetaType::QEasingCurve:
        return easingCurve();
    case QMetaType::QStringList:
        return lengthPrefixedList(&StreamCursor::string);
    case QMetaType::QByteArrayList:
        return lengthPrefixedList(&StreamCursor::byteArray);
    case QMetaType::QVariantList:
        return openEntries(Key::None, kContainerLevelCost);
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash:
        return openEntries(Key::String, kContainerLevelCost);
    case QMetaType::QVariant:
        return openEntries(Key::Single, kContainerLevelCost);
    case QMetaType::QJsonValue:
        return jsonValue();
    case QMetaType::QJsonObject:
    case QMetaType::QJsonArray:
    case QMetaType::QJsonDocument:
        return jsonDocument();
    case QMetaType::QCborValue:
    case QMetaType::QCborArray:
    case QMetaType::QCborMap:
        return cbor();
    case QMetaType::QSizePolicy:
        return sizePolicy();
    default:
        return guiPayload(type);
    }
}

bool VariantStreamWalk::guiPayload(int type)
{
    if (type < QMetaType::FirstGuiType || type > QMetaType::LastGuiType)
        return refuse(Verdict::Foreign); // user types, and types without stream operators
    if (!guiTypesStream())
        return refuse(Verdict::Foreign);
    return guiType(type);
}

bool VariantStreamWalk::guiType(int type)
{
    switch (type) {
    case QMetaType::QFont:
        return font();
    case QMetaType::QPixmap:
    case QMetaType::QBitmap:
    case QMetaType::QIcon:
        return pixmap();
    case QMetaType::QBrush:
        return brush(Position::Last);
    case QMetaType::QColor:
        return color();
    case QMetaType::QPalette:
        return palette();
    case QMetaType::QImage:
        return image();
    case QMetaType::QPolygon:
        return points(kPointSize);
    case QMetaType::QPolygonF:
        return polygonF();
    case QMetaType::QRegion:
        return region();
    case QMetaType::QCursor:
        return cursor();
    case QMetaType::QKeySequence:
        return keySequence();
    case QMetaType::QPen:
        return pen();
    case QMetaType::QTextLength:
        return fixed(4 + 8);
    case QMetaType::QTextFormat:
        return textFormat();
    case QMetaType::QMatrix:
        return fixed(6 * 8);
    case QMetaType::QTransform:
        return fixed(9 * 8);
    case QMetaType::QMatrix4x4:
        return fixed(16 * 4);
    case QMetaType::QVector2D:
        return fixed(2 * 4);
    case QMetaType::QVector3D:
        return fixed(3 * 4);
    case QMetaType::QVector4D:
    case QMetaType::QQuaternion:
        return fixed(4 * 4);
    case QMetaType::QColorSpace:
        // An ICC profile, which Qt's own parser checks against its size.
        m_cursor.byteArray();
        return true;
    default:
        return refuse(Verdict::Foreign);
    }
}

bool VariantStreamWalk::fitsStack(qint64 stackCost)
{
    return m_stackUsed + stackCost <= m_stackBudget || refuse(Verdict::Foreign);
}

// Values inside values are walked from a list of open containers on the heap, not by recursion:
// the walk itself must not need the stack it is measuring.
bool VariantStreamWalk::openEntries(Key key, qint64 stackCost)
{
    if (!fitsStack(stackCost))
        return false;
    quint32 count = 1;
    StreamCursor::Status earlier = StreamCursor::Status::Ok;
    if (key != Key::Single) {
        earlier = m_cursor.enterContainer();
        count = m_cursor.u32();
        // Maps insert entry by entry, but a count its bytes cannot back was not written by Qt either.
        if (!m_cursor.canReserve(count, key == Key::None ? kVariantSize : kKeyedEntrySize))
            return refuse(Verdict::Damaged);
    }
    m_stackUsed += stackCost;
    m_open.push_back(OpenEntries{key, count, stackCost, earlier});
    return true;
}

void VariantStreamWalk::walkOpenEntries()
{
    while (!m_open.empty()) {
        OpenEntries& entries = m_open.back();
        // A container stops at its first element Qt could not read; a variant in a variant is read regardless.
        if (entries.left == 0 || (entries.key != Key::Single && !m_cursor.ok())) {
            closeEntries();
            continue;
        }
        --entries.left;
        if (entries.key == Key::String)
            m_cursor.string();
        else if (entries.key == Key::Number)
            fixed(4);
        if (!variant())
            return;
    }
}

void VariantStreamWalk::closeEntries()
{
    const OpenEntries& entries = m_open.back();
    m_cursor.leaveContainer(entries.earlier);
    m_stackUsed -= entries.stackCost;
    m_open.pop_back();
}

// A list of strings or of byte arrays: Qt reserves for the count, then reads lengths and bytes.
bool VariantStreamWalk::lengthPrefixedList(int (StreamCursor::*entry)())
{
    StreamCursor::StatusScope scope(m_cursor);
    const quint32 count = m_cursor.u32();
    if (!m_cursor.canReserve(count, kListEntrySize))
        return refuse(Verdict::Damaged);
    for (quint32 i = 0; i < count && m_cursor.ok(); ++i)
        (m_cursor.*entry)();
    return true;
}

bool VariantStreamWalk::bitArray()
{
    const quint32 bits = m_cursor.u32();
    if (bits == 0)
        return true;
    const quint32 bytes = bits / 8 + (bits % 8 != 0 ? 1 : 0);
    // Qt allocates up to 8 MB of it before reading.
    if (bytes > static_cast<quint32>(m_cursor.remaining()))
        return refuse(Verdict::Damaged);
    m_cursor.skip(bytes - 1);
    const quint8 last = m_cursor.u8();
    const quint8 padding = static_cast<quint8>(~((1u << (bits % 8)) - 1));
    if (bits % 8 != 0 && (last & padding) != 0)
        m_cursor.fail(StreamCursor::Status::ReadCorruptData);
    return true;
}

bool VariantStreamWalk::easingCurve()
{
    // Type, function address, whether parameters follow: period, amplitude, overshoot.
    fixed(1 + 8);
    const bool parameters = m_cursor.u8() != 0;
    return !parameters || fixed(3 * 8);
}

bool VariantStreamWalk::regExp()
{
    m_cursor.string();
    const quint8 caseSensitivity = m_cursor.u8();
    const quint8 syntax = m_cursor.u8();
    m_cursor.u8();
    // QRegExp compiles the pattern with these as they are; values it does not define are not
    // something Qt writes, nor something to hand its engine.
    if (caseSensitivity > kLastCaseSensitivity || syntax > kLastRegExpSyntax)
        return refuse(Verdict::Foreign);
    return true;
}

bool VariantStreamWalk::jsonValue()
{
    const quint8 type = m_cursor.u8();
    switch (type) {
    case 0: // null
    case kJsonUndefined:
        return true;
    case kJsonBool:
        return fixed(1);
    case kJsonDouble:
        return fixed(8);
    case kJsonString:
        m_cursor.string();
        return true;
    case kJsonArray:
    case kJsonObject:
        return jsonDocument();
    default:
        m_cursor.fail(StreamCursor::Status::ReadCorruptData);
        return true;
    }
}

bool VariantStreamWalk::jsonDocument()
{
    // JSON text, parsed by Qt with its own nesting limit and in memory proportional to it.
    const int start = m_cursor.byteArray();
    const int depth = jsonDepth(m_cursor.bytes().mid(start, m_cursor.position() - start));
    return fitsStack(depth * kDocumentLevelCost);
}

bool VariantStreamWalk::cbor()
{
    const int start = m_cursor.byteArray();
    int depth = 0;
    if (!CborCheck::isBacked(m_cursor.bytes().constData() + start, m_cursor.position() - start, &depth))
        return refuse(Verdict::Damaged);
    return fitsStack(depth * kDocumentLevelCost);
}

bool VariantStreamWalk::sizePolicy()
{
    // Its stream operators come with QtWidgets.
    if (QMetaType::sizeOf(QMetaType::QSizePolicy) == 0)
        return refuse(Verdict::Foreign);
    return fixed(4);
}

bool VariantStreamWalk::font()
{
    // QFont asks the application for the screen's resolution.
    if (!QCoreApplication::instance())
        return refuse(Verdict::Foreign);
    // Family; point size, pixel size; style hint, style strategy, character set, weight, flags.
    m_cursor.string();
    return fixed(8 + 4 + 5);
}

bool VariantStreamWalk::color()
{
    const qint8 colorModel = static_cast<qint8>(m_cursor.u8());
    fixed(5 * 2);
    if (colorModel < 0 || colorModel > kLastColorSpec)
        return refuse(Verdict::Foreign);
    return true;
}

bool VariantStreamWalk::brush(Position position)
{
    const quint8 style = m_cursor.u8();
    if (!color())
        return false;
    // Where a PNG that fails half-way leaves Qt cannot be told, and a pen or palette goes on
    // reading counts from there.
    if (style == kTexturePattern && position == Position::FollowedByCounts)
        return refuse(Verdict::Foreign);
    if (style == kTexturePattern)
        return pixmap();
    if (style >= kLinearGradientPattern && style <= kConicalGradientPattern)
        return gradient();
    return true;
}

bool VariantStreamWalk::gradient()
{
    const qint32 type = static_cast<qint32>(m_cursor.u32());
    {
        StreamCursor::StatusScope scope(m_cursor);
        const quint32 stops = m_cursor.u32();
        if (!m_cursor.canReserve(stops, kGradientStopSize))
            return refuse(Verdict::Damaged);
        for (quint32 i = 0; i < stops && m_cursor.ok(); ++i) {
            fixed(kDoubleSize);
            if (!color())
                return false;
        }
    }
    if (type == kLinearGradient)
        return fixed(2 * kPointFSize);
    if (type == kRadialGradient)
        return fixed(2 * kPointFSize + kDoubleSize);
    return fixed(kPointFSize + kDoubleSize);
}

bool VariantStreamWalk::palette()
{
    for (int i = 0; i < kPaletteBrushes; ++i) {
        if (!brush(Position::FollowedByCounts))
            return false;
    }
    return true;
}

bool VariantStreamWalk::pen()
{
    // Style, width, brush, miter limit, dash pattern.
    fixed(1 + kDoubleSize);
    if (!brush(Position::FollowedByCounts))
        return false;
    fixed(kDoubleSize);
    StreamCursor::StatusScope scope(m_cursor);
    const quint32 dashes = m_cursor.u32();
    if (!m_cursor.canReserve(dashes, kDoubleSize))
        return refuse(Verdict::Damaged);
    for (quint32 i = 0; i < dashes && m_cursor.ok(); ++i)
        fixed(kDoubleSize);
    return true;
}

bool VariantStreamWalk::needsGuiApplication()
{
    // A pixmap needs the platform's graphics, which only a QGuiApplication sets up, on its thread.
    const QCoreApplication* application = QCoreApplication::instance();
    return application && application->inherits("QGuiApplication") && QThread::currentThread() == application->thread();
}

bool VariantStreamWalk::pixmap()
{
    if (!needsGuiApplication())
        return refuse(Verdict::Foreign);
    return image();
}

bool VariantStreamWalk::image()
{
    const quint32 present = m_cursor.u32();
    if (present == 0)
        return true;
    int end = 0;
    switch (PngExtent::measure(m_cursor.bytes(), m_cursor.position(), &end)) {
    case PngExtent::Outcome::Whole:
        m_cursor.skip(static_cast<quint32>(end - m_cursor.position()));
        return true;
    case PngExtent::Outcome::TooLarge:
        return refuse(Verdict::Damaged);
    case PngExtent::Outcome::Unknown:
        break;
    }
    return refuse(Verdict::Foreign);
}

bool VariantStreamWalk::cursor()
{
    if (!needsGuiApplication())
        return refuse(Verdict::Foreign);
    const qint16 shape = static_cast<qint16>(m_cursor.u16());
    if (shape != kBitmapCursor)
        return true;
    // A pixmap and its hot spot; or a bitmap and its mask, which Qt reads from wherever a
    // failing bitmap left it, guessing its format from the bytes there.
    if (m_cursor.u8() == 0)
        return refuse(Verdict::Foreign);
    return image() && fixed(kPointSize);
}

bool VariantStreamWalk::region()
{
    const int start = m_cursor.byteArray();
    switch (RegionCheck::check(m_cursor.bytes().mid(start, m_cursor.position() - start))) {
    case RegionCheck::Outcome::Safe:
        return true;
    case RegionCheck::Outcome::Damaged:
        return refuse(Verdict::Damaged);
    case RegionCheck::Outcome::Unsure:
        break;
    }
    return refuse(Verdict::Foreign);
}

bool VariantStreamWalk::textFormat()
{
    fixed(4); // format type
    return openEntries(Key::Number, kTextFormatLevelCost);
}

bool VariantStreamWalk::keySequence()
{
    const quint32 keys = m_cursor.u32();
    for (quint32 i = 0; i < qMin(keys, kMostKeys) && !m_cursor.atEnd(); ++i)
        fixed(4);
    return true;
}

bool VariantStreamWalk::points(int pointSize)
{
    StreamCursor::StatusScope scope(m_cursor);
    const quint32 count = m_cursor.u32();
    if (!m_cursor.canReserve(count, pointSize))
        return refuse(Verdict::Damaged);
    m_cursor.skip(count * static_cast<quint32>(pointSize));
    return true;
}

bool VariantStreamWalk::polygonF()
{
    // Qt reads as many points as the count says, whatever the stream's state.
    const quint32 count = m_cursor.u32();
    if (!m_cursor.canReserve(count, kPointFSize))
        return refuse(Verdict::Damaged);
    m_cursor.skip(count * kPointFSize);
    return true;
}

bool VariantStreamWalk::fixed(quint32 size)
{
    m_cursor.skip(size);
    return true;
}

bool VariantStreamWalk::refuse(Verdict verdict)
{
    m_verdict = verdict;
    return false;
}
