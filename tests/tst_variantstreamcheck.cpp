/*
 * Turns Qt values into QDataStream bytes, has VariantStreamCheck judge them, and compares the
 * verdict with what each kind of stream deserves: Loadable, Foreign or Damaged. Valid streams come
 * from Qt itself through streamed(), while forged ones are put together with fields() or made by
 * overwriting a count in a valid one. A stream judged Loadable is in most tests also passed to
 * useAsTheStoreDoes, so a verdict that is too generous shows up when the bytes are decoded.
 * Further tests cover the separate date-time form, nesting against the stack left, and isStorable
 * for values not yet written. Builds with and without WITH_GUI_APPLICATION expect different
 * verdicts for the pixmap kinds.
 */
#include "store/VariantStreamCheck.h"
#include "StoredValueUse.h"

#include <QBitArray>
#include <QBuffer>
#include <QCborArray>
#include <QCborMap>
#include <QEasingCurve>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLine>
#include <QLocale>
#include <QRegExp>
#include <QRegularExpression>
#include <QThread>
#include <QTimeZone>
#include <QUuid>
#include <QtTest>
#include <QtGui>

#if defined(WITH_GUI_APPLICATION)
#include <QSizePolicy>
#endif

#include <zlib.h>

// A value in Qt's serialised form is read only when the check finds it safe: each
// kind Qt writes must pass, each count or nesting Qt would trust beyond the data must not.
class TestVariantStreamCheck : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before the other slots. A slot ending in _data is not a test itself: it
    // fills the rows for the slot of the same name, which then runs once per row.
    void initTestCase();
    void everyKindQtWritesIsLoadable_data();
    void everyKindQtWritesIsLoadable();
    void pixmapKindsNeedAGuiApplication_data();
    void pixmapKindsNeedAGuiApplication();
    void kindsThisProcessCannotCheckAreForeign_data();
    void kindsThisProcessCannotCheckAreForeign();
    void countsBeyondTheDataAreDamaged_data();
    void countsBeyondTheDataAreDamaged();
    void dateTimeFormHoldingAnotherTypeIsDamaged();
    void dateTimesReadAsQtWritesThem_data();
    void dateTimesReadAsQtWritesThem();
    void everyPrefixAndByteChangeJudgedLoadableDecodes();
    void nestingFollowsTheStackLeft_data();
    void nestingFollowsTheStackLeft();
    void nestingOnASmallerThreadStack();
    void storableIsWhatReadsBack_data();
    void storableIsWhatReadsBack();
};

namespace {

using Verdict = VariantStreamCheck::Verdict;

// More levels than an 8 MB stack lets Qt read; fewer than Qt itself can build and destroy.
constexpr int kDeeperThanTheStack = 30000;
constexpr quint32 kQt4ImageType = 70;
const char kKnownZone[] = "Europe/Paris";
// For streams of a Qt 4 version, Qt 5 writes the core kinds from VoidStar upwards with 97 added to
// their number: VoidStar is 31 in QMetaType and 128 in the stream. Hand-made streams must add the
// same shift, or the bytes would name another kind.
constexpr quint32 kQt4CborArrayType = QMetaType::QCborArray + 97;

// Stands for a type an application defines itself. Qt can stream it once its operators are
// registered, yet the check has no way to know its layout.
struct Waypoint
{
    qint32 order = 0;
};

QDataStream& operator<<(QDataStream& stream, const Waypoint& waypoint)
{
    return stream << waypoint.order;
}

QDataStream& operator>>(QDataStream& stream, Waypoint& waypoint)
{
    return stream >> waypoint.order;
}

} // namespace

// The macro specialises a template of Qt's and so must stand at global scope, which is why the
// unnamed namespace is closed before it and opened again after it. Verdict is declared as well
// because it is used as a test data column.
Q_DECLARE_METATYPE(Waypoint)
Q_DECLARE_METATYPE(VariantStreamCheck::Verdict)

namespace {

// As QSettings writes a value it cannot write as text, the closing parenthesis included.
QByteArray streamed(const QVariant& value, QDataStream::Version version = QDataStream::Qt_4_0)
{
    QByteArray bytes;
    QDataStream writer(&bytes, QIODevice::WriteOnly);
    // The version changes the layout as well as the type numbers. At Qt_4_0 the value follows its
    // 4-byte type number directly, so a list's count is at offset 4; at Qt_5_6 a null flag of one
    // byte comes between them, which kSpecOffset allows for.
    writer.setVersion(version);
    writer << value;
    return bytes + ')';
}

// Writes the arguments one after another with no type number in front. Each argument's static type
// sets its width, so the casts at the call sites are part of the format: quint8 takes one byte,
// qint16 two, 1.0 eight. A QByteArray argument gets a 4-byte length in front; bytes that must go
// in raw are therefore joined with + instead of being passed.
template <typename... Fields>
QByteArray fields(const Fields&... values)
{
    QByteArray bytes;
    QDataStream writer(&bytes, QIODevice::WriteOnly);
    writer.setVersion(QDataStream::Qt_4_0);
    (writer << ... << values);
    return bytes;
}

// Overwrites four bytes in place, big-endian as QDataStream writes by default. The stream keeps
// its length, so only the announced count is wrong. The offset must leave at least four bytes
// before the end.
void setCount(QByteArray* stream, int offset, quint32 count)
{
    qToBigEndian(count, stream->data() + offset);
}

QImage smallImage()
{
    QImage image(5, 3, QImage::Format_ARGB32);
    image.fill(QColor(10, 200, 30, 128));
    image.setPixel(1, 1, qRgba(1, 2, 3, 4));
    return image;
}

// What QImage's operator<< writes: a marker, then the PNG.
QByteArray imagePayload(const QImage& image)
{
    QByteArray bytes;
    QDataStream writer(&bytes, QIODevice::WriteOnly);
    writer.setVersion(QDataStream::Qt_4_0);
    writer << image;
    return bytes;
}

// The pixmap kinds in the bytes Qt writes for them, made without a QPixmap: their
// layout is that of an image.
// QColor's layout: colour model, alpha, red, green, blue, padding.
QByteArray opaqueRed()
{
    // Eleven bytes in all, one for the model and five components of two bytes each. The same 11 is
    // part of the offset in the "gradient stops" row.
    return fields(qint8(QColor::Rgb), quint16(0xFFFF), quint16(0xFFFF), quint16(0), quint16(0), quint16(0));
}

// Each entry is a type number, the payload and the closing parenthesis. For a bitmap cursor the
// quint8 after the shape tells what follows: 1 means one pixmap and then the hot spot, while 0,
// used in a row for the foreign kinds, means a bitmap and a mask.
QMap<QString, QByteArray> pixmapKindStreams()
{
    const QByteArray image = imagePayload(smallImage());
    return {
        {"pixmap", fields(quint32(QMetaType::QPixmap)) + image + ')'},
        {"bitmap", fields(quint32(QMetaType::QBitmap)) + image + ')'},
        {"icon", fields(quint32(QMetaType::QIcon)) + image + ')'},
        {"cursor", fields(quint32(QMetaType::QCursor), qint16(Qt::WaitCursor)) + ')'},
        {"bitmap cursor", fields(quint32(QMetaType::QCursor), qint16(Qt::BitmapCursor), quint8(1)) + image + fields(QPoint(2, 1)) + ')'},
        {"texture brush", fields(quint32(QMetaType::QBrush), quint8(Qt::TexturePattern)) + opaqueRed() + image + ')'},
    };
}

// Writes the nesting as a flat run of bytes, so its depth is not limited by the stack the way
// building or streaming a real value is. Each level takes 8 bytes, a type number and a count of 1;
// depth 2 gives 2 * 8, plus 8 for the innermost int, plus the parenthesis, 25 bytes.
QByteArray nestedListStream(int depth)
{
    QByteArray stream;
    for (int i = 0; i < depth; ++i)
        stream += fields(quint32(QMetaType::QVariantList), quint32(1));
    return stream + fields(quint32(QMetaType::Int), qint32(7)) + ')';
}

// Wraps the value once per turn, so building it takes no recursion, but streaming and destroying
// it go one call deeper per level. That is why the depths used with it stay far below those given
// to nestedListStream.
QVariant nestedLists(int depth)
{
    QVariant value = 1;
    for (int i = 0; i < depth; ++i)
        value = QVariantList{value};
    return value;
}

// Sample values of the QtCore kinds, chosen to reach different layouts of the same kind. The keys
// become row names and must be unique, since a repeated key keeps one value only. The null string
// and null byte array matter because Qt writes 0xFFFFFFFF as their length, which must be read as
// null and not as a huge count.
QVariantMap everyCoreKind()
{
    QEasingCurve elastic(QEasingCurve::OutElastic);
    // Setting an amplitude gives the curve parameters of its own, which are streamed after the
    // type; the InQuad curve below has none and covers the shorter layout.
    elastic.setAmplitude(1.5);
    // A bit array's count is in bits, not bytes: 13 bits take (13 + 7) / 8 = 2 bytes. A length
    // that is no multiple of 8 shows whether the check rounds up.
    QBitArray bits(13);
    bits.setBit(0);
    bits.setBit(12);
    QCborMap cborMap;
    cborMap[QStringLiteral("a")] = QCborArray{1, 2.5, QStringLiteral("x"), QByteArray("y")};
    return {
        {"invalid", QVariant()},
        {"bool", true},
        {"int", -7},
        {"uint", 7u},
        {"long long", -(Q_INT64_C(1) << 40)},
        {"unsigned long long", Q_UINT64_C(1) << 60},
        {"double", 2.5},
        {"float", QVariant::fromValue(1.25f)},
        {"char", QVariant::fromValue(char('c'))},
        {"signed char", QVariant::fromValue(static_cast<signed char>(-3))},
        {"unsigned char", QVariant::fromValue(static_cast<unsigned char>(250))},
        {"short", QVariant::fromValue(short(-300))},
        {"unsigned short", QVariant::fromValue(static_cast<unsigned short>(60000))},
        {"long", QVariant::fromValue(-70000L)},
        {"unsigned long", QVariant::fromValue(70000UL)},
        {"QChar", QChar(0x263A)},
        {"string", QStringLiteral("text, \"quoted\"")},
        {"null string", QString()},
        {"byte array", QByteArray("\x01\x02\xFF", 3)},
        {"bit array", bits},
        {"date", QDate(2026, 12, 30)},
        {"time", QTime(15, 30, 1, 250)},
        {"date-time", QDateTime(QDate(2026, 12, 30), QTime(15, 30), Qt::UTC)},
        {"url", QUrl("https://example.invalid/path?q=1")},
        {"uuid", QUuid("{67c8770b-44f1-410a-ab9a-f9b5446f13ee}")},
        {"locale", QLocale(QLocale::French, QLocale::Canada)},
        {"rect", QRect(1, 2, 3, 4)},
        {"rectF", QRectF(1.5, 2, 3, 4)},
        {"size", QSize(3, 4)},
        {"sizeF", QSizeF(3.5, 4)},
        {"line", QLine(1, 2, 3, 4)},
        {"lineF", QLineF(1.5, 2, 3, 4)},
        {"point", QPoint(5, 6)},
        {"pointF", QPointF(5.5, 6)},
        {"reg exp", QRegExp("a*b", Qt::CaseInsensitive, QRegExp::Wildcard)},
        {"regular expression", QRegularExpression("ab+c", QRegularExpression::CaseInsensitiveOption)},
        {"linear easing", QEasingCurve(QEasingCurve::InQuad)},
        {"elastic easing", elastic},
        {"map", QVariantMap{{"k", 1}, {"l", QVariantList{2, "three"}}}},
        {"list", QVariantList{1, "two", QVariantMap{{"three", 3}}}},
        {"hash", QVariantHash{{"k", 1}, {"m", QVariantHash{{"n", 2}}}}},
        {"string list", QStringList{"a", QString(), "c"}},
        {"byte array list", QVariant::fromValue(QByteArrayList{"a", QByteArray(), "c"})},
        {"JSON value", QJsonValue(QJsonArray{1, "two", QJsonObject{{"three", 3}}})},
        {"JSON string", QJsonValue(QStringLiteral("s"))},
        {"JSON object", QJsonObject{{"a", QJsonArray{1, 2}}, {"b", true}}},
        {"JSON array", QJsonArray{1, QJsonArray{2, QJsonArray{3}}}},
        {"JSON document", QJsonDocument(QJsonObject{{"a", 1}})},
        {"CBOR value", QVariant::fromValue(QCborValue(QCborArray{1, QCborMap{{2, "x"}}}))},
        {"CBOR array", QVariant::fromValue(QCborArray{1, 2, QCborArray{3}})},
        {"CBOR map", QVariant::fromValue(cborMap)},
        {"CBOR simple type", QVariant::fromValue(QCborSimpleType::Null)},
        {"null pointer", QVariant::fromValue(nullptr)},
        {"variant in a variant", QVariant::fromValue(QVariant(5))},
    };
}

// Sample values of the QtGui kinds. The three gradients differ in the numbers that follow their
// stops, the dash pattern gives the pen a counted list, and the text format holds variants, so the
// check has to descend into it.
QVariantMap everyGuiKind()
{
    QLinearGradient linear(0, 0, 10, 10);
    linear.setColorAt(0, Qt::red);
    linear.setColorAt(1, Qt::blue);
    QRadialGradient radial(5, 5, 3, 4, 4);
    radial.setColorAt(0.5, Qt::green);
    QConicalGradient conical(5, 5, 45);
    conical.setColorAt(0.25, Qt::yellow);
    QPen pen(QBrush(linear), 2.5, Qt::DashLine, Qt::RoundCap);
    pen.setDashPattern({1, 2, 3, 4});
    QTextCharFormat format;
    format.setFontWeight(QFont::Bold);
    format.setForeground(QBrush(Qt::darkCyan));
    format.setProperty(QTextFormat::UserProperty, QVariantList{1, "x"});
    QMatrix4x4 matrix;
    matrix.rotate(30, 0, 0, 1);
    QVariantMap kinds{
        {"font", QFont("Sans", 11, QFont::Bold, true)},
        {"brush", QBrush(Qt::red, Qt::Dense3Pattern)},
        {"linear gradient", QBrush(linear)},
        {"radial gradient", QBrush(radial)},
        {"conical gradient", QBrush(conical)},
        {"colour", QColor(10, 20, 30, 40)},
        {"HSV colour", QColor::fromHsv(200, 100, 50)},
        {"invalid colour", QColor()},
        {"palette", QPalette(Qt::darkBlue, Qt::white)},
        {"image", smallImage()},
        {"null image", QImage()},
        {"polygon", QPolygon(QVector<QPoint>{{1, 2}, {3, 4}, {5, 0}})},
        {"polygonF", QPolygonF(QVector<QPointF>{{1.5, 2}, {3, 4}})},
        {"region", QRegion(QRect(0, 0, 10, 10)).united(QRect(5, 5, 10, 10))},
        {"empty region", QRegion()},
        {"key sequence", QKeySequence("Ctrl+Shift+K, Alt+X")},
        {"pen", pen},
        {"text length", QTextLength(QTextLength::PercentageLength, 50)},
        {"text format", QTextFormat(format)},
        {"matrix", QMatrix(1, 2, 3, 4, 5, 6)},
        {"transform", QTransform().rotate(30).scale(2, 3)},
        {"4x4 matrix", matrix},
        {"2D vector", QVector2D(1, 2)},
        {"3D vector", QVector3D(1, 2, 3)},
        {"4D vector", QVector4D(1, 2, 3, 4)},
        {"quaternion", QQuaternion(1, 2, 3, 4)},
        {"colour space", QColorSpace(QColorSpace::SRgb)},
    };
#if defined(WITH_GUI_APPLICATION)
    // QPixmap and the kinds built on it need a QGuiApplication, and QSizePolicy comes from
    // QtWidgets, so these samples exist only in the build that starts a GUI application.
    kinds.insert("size policy", QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed, QSizePolicy::PushButton));
    const QPixmap pixmap = QPixmap::fromImage(smallImage());
    kinds.insert("pixmap", pixmap);
    kinds.insert("bitmap", QBitmap::fromImage(smallImage().convertToFormat(QImage::Format_Mono)));
    kinds.insert("icon", QIcon(pixmap));
    kinds.insert("cursor", QCursor(Qt::WaitCursor));
    kinds.insert("pixmap cursor", QCursor(pixmap, 2, 1));
    kinds.insert("texture brush", QBrush(pixmap));
#endif
    return kinds;
}

// Joins both sets. A GUI key equal to a core key would replace that entry, so names must be unique
// across the two functions.
QVariantMap everyKind()
{
    QVariantMap kinds = everyCoreKind();
    kinds.insert(everyGuiKind());
    return kinds;
}

// Messages Qt prints for streams it stops reading; the tests feed it many on purpose.
void dropMessage(QtMsgType, const QMessageLogContext&, const QString&)
{
}

// Takes a valid PNG of 5 x 3 pixels and changes the size its header announces, leaving the pixel
// data as it was. The header chunk starts after the 8-byte signature with its length and type, 4
// bytes each, so width is at offset 16 and height at 20.
QByteArray pngWithSize(quint32 width, quint32 height)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    smallImage().save(&buffer, "PNG");
    constexpr int kHeaderChunk = 8;
    constexpr int kHeaderData = kHeaderChunk + 8;
    qToBigEndian(width, png.data() + kHeaderData);
    qToBigEndian(height, png.data() + kHeaderData + 4);
    // The checksum covers the chunk type and its 13 data bytes, 17 bytes from offset 12, and is
    // stored behind them at offset 29. Without a matching one the header would be rejected as
    // corrupt, and the announced size would never come into play.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(png.constData() + kHeaderChunk + 4), 4 + 13);
    qToBigEndian(quint32(crc), png.data() + kHeaderData + 13);
    return png;
}

// Gives the offset just past the first occurrence of the marker. The marker must be present:
// indexOf() returns -1 otherwise, and the result would be an offset that has nothing to do with
// it.
int offsetAfter(const QByteArray& stream, const QByteArray& marker)
{
    return stream.indexOf(marker) + marker.size();
}

} // namespace

// Registers the stream operators so that Qt can write a Waypoint inside a QVariant. The rows that
// expect Foreign or not storable for it therefore test the check's own decision, not a value Qt
// was unable to write.
void TestVariantStreamCheck::initTestCase()
{
    qRegisterMetaTypeStreamOperators<Waypoint>("Waypoint");
}

void TestVariantStreamCheck::everyKindQtWritesIsLoadable_data()
{
    QTest::addColumn<QVariant>("value");
    const QVariantMap kinds = everyKind();
    for (auto kind = kinds.cbegin(); kind != kinds.cend(); ++kind)
        QTest::newRow(qPrintable(kind.key())) << kind.value();
    QTest::newRow("every kind in a map") << QVariant(kinds);
    QTest::newRow("every kind in a list") << QVariant(kinds.values());
    QTextFormat format(QTextFormat::CharFormat);
    int property = QTextFormat::UserProperty;
    // Gives each kind a property number of its own, counting up from UserProperty. The invalid
    // variant drops out, because setProperty() clears a property when it is given an invalid
    // value.
    for (const QVariant& kind : kinds)
        format.setProperty(property++, kind);
    QTest::newRow("every kind in a text format") << QVariant(format);
}

void TestVariantStreamCheck::everyKindQtWritesIsLoadable()
{
    QFETCH(QVariant, value);
    // A wrong idea of where a value ends does no harm at the end of a stream, so the value is also
    // placed in front of others, in lists and in maps, at two depths. If the check used too few or
    // too many bytes, it would take the following type number or key from the wrong place.
    const QVariantList inLists{value, QVariantList{value, "after"}, "after"};
    const QVariantMap inMaps{{"a", value}, {"b", QVariantMap{{"c", value}}}, {"z", "after"}};
    for (const QVariant& written : {value, QVariant(inLists), QVariant(inMaps)}) {
        const QByteArray stream = streamed(written);
        QCOMPARE(VariantStreamCheck::checkVariant(stream), Verdict::Loadable);
        QVERIFY(useAsTheStoreDoes(stream, QDataStream::Qt_4_0));
    }
    // The check finds where the value ends: a forged count right after it is seen.
    QByteArray followed = streamed(QVariantList{value, QVariantList{}});
    // The empty list is the last element and ends with its 4-byte count, so the count starts 4
    // bytes before the closing parenthesis. It is reached only if the value in front of it was
    // measured exactly.
    setCount(&followed, followed.size() - 1 - 4, 0x7FFFFFFF);
    QCOMPARE(VariantStreamCheck::checkVariant(followed), Verdict::Damaged);
}

void TestVariantStreamCheck::pixmapKindsNeedAGuiApplication_data()
{
    QTest::addColumn<QByteArray>("stream");
    const QMap<QString, QByteArray> streams = pixmapKindStreams();
    for (auto kind = streams.cbegin(); kind != streams.cend(); ++kind)
        QTest::newRow(qPrintable(kind.key())) << kind.value();
}

void TestVariantStreamCheck::pixmapKindsNeedAGuiApplication()
{
    QFETCH(QByteArray, stream);
#if defined(WITH_GUI_APPLICATION)
    // The bytes are the same in both builds, made without a QPixmap. What differs is whether the
    // process can create pixmaps at all, and the expected verdict follows that.
    QCOMPARE(VariantStreamCheck::checkVariant(stream), Verdict::Loadable);
    QVERIFY(useAsTheStoreDoes(stream, QDataStream::Qt_4_0));
#else
    QCOMPARE(VariantStreamCheck::checkVariant(stream), Verdict::Foreign);
#endif
}

void TestVariantStreamCheck::kindsThisProcessCannotCheckAreForeign_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::newRow("user type by name") << streamed(QVariant::fromValue(Waypoint{3}));
    QTest::newRow("user type in a list") << streamed(QVariantList{1, QVariant::fromValue(Waypoint{3}), 2});
    QTest::newRow("type without stream operators") << fields(quint32(QMetaType::VoidStar + 97), quint64(0)) + ')';
    QTest::newRow("type number nothing has") << fields(quint32(120), quint32(0)) + ')';
    QTest::newRow("image that is not a PNG") << fields(kQt4ImageType, quint32(1)) + QByteArray("GIF89a\x01\x00\x01\x00", 10) + ')';
    QTest::newRow("region from an ellipse")
        << fields(quint32(QMetaType::QRegion), fields(qint32(2), QRect(0, 0, 100000, 100000))) + ')';
    // Qt goes on reading counts from wherever a PNG that fails half-way leaves it.
    const QByteArray image = imagePayload(smallImage());
    // In streams of a Qt 4 version, the kinds from QKeySequence up to QQuaternion are numbered one
    // higher than in Qt 5's QMetaType, because QSizePolicy stood before them. The pen needs this
    // shift; pixmap, bitmap, icon, cursor and brush come earlier and keep their numbers.
    constexpr quint32 kQt4PenType = QMetaType::QPen + 1;
    QTest::newRow("textured pen")
        << fields(kQt4PenType, quint8(Qt::SolidLine), 1.0, quint8(Qt::TexturePattern)) + opaqueRed() + image + fields(2.0, quint32(0)) + ')';
    QTest::newRow("bitmap and mask cursor")
        << fields(quint32(QMetaType::QCursor), qint16(Qt::BitmapCursor), quint8(0)) + image + image + fields(QPoint(1, 1)) + ')';
    QTest::newRow("nesting deeper than the stack") << nestedListStream(200000);
    // Fills 800,000 bytes with zeros and replaces each group of four with the type number of a
    // variant, which gives 200,000 levels at 4 bytes each. A limit based on the amount of data
    // would be far too lenient here.
    QTest::newRow("variants in variants deeper than the stack")
        << QByteArray(200000 * 4, '\0').replace(QByteArray(4, '\0'), fields(quint32(QMetaType::QVariant + 97))) + ')';
}

void TestVariantStreamCheck::kindsThisProcessCannotCheckAreForeign()
{
    QFETCH(QByteArray, stream);
    QCOMPARE(VariantStreamCheck::checkVariant(stream), Verdict::Foreign);
}

void TestVariantStreamCheck::countsBeyondTheDataAreDamaged_data()
{
    QTest::addColumn<QByteArray>("stream");
    constexpr quint32 kForged = 0x7FFFFFFF;
    // Streams a valid value and then overwrites the count at the given offset. 0x7FFFFFFF is the
    // largest count that is still positive as a signed int, so a check for negative numbers alone
    // would not stop it.
    const auto forged = [](const QVariant& value, int offset) {
        QByteArray stream = streamed(value);
        setCount(&stream, offset, kForged);
        return stream;
    };
    QTest::newRow("list") << forged(QVariantList{1, 2}, 4);
    QTest::newRow("map") << forged(QVariantMap{{"a", 1}}, 4);
    QTest::newRow("hash") << forged(QVariantHash{{"a", 1}}, 4);
    QTest::newRow("string list") << forged(QStringList{"a"}, 4);
    QTest::newRow("byte array list") << forged(QVariant::fromValue(QByteArrayList{"a"}), 4);
    QTest::newRow("polygon") << forged(QPolygon(QVector<QPoint>{{1, 2}}), 4);
    // Qt 4 had no built-in number for QPolygonF, so it is written as a user type, with its name in
    // front of the data. The name is stored with its terminating zero, and the 1 steps over that
    // to reach the count.
    QTest::newRow("polygonF") << forged(QPolygonF(QVector<QPointF>{{1, 2}}), offsetAfter(streamed(QPolygonF()), "QPolygonF") + 1);
    // The count of the stops comes after the type number (4), the brush style (1), the colour (11)
    // and the gradient type (4), so at offset 20.
    QTest::newRow("gradient stops") << forged(QBrush(QLinearGradient(0, 0, 1, 1)), 4 + 1 + 11 + 4);
    QPen dashed(Qt::DashLine);
    dashed.setDashPattern({3, 5});
    const QByteArray pen = streamed(dashed);
    // The two dashes are searched for as doubles, which avoids adding up the pen's fields before
    // them; the count of the pattern is the 4 bytes in front.
    QTest::newRow("dash pattern") << forged(dashed, pen.indexOf(fields(3.0, 5.0)) - 4);
    QTest::newRow("text format properties") << forged(QTextFormat(QTextFormat::CharFormat), 4 + 4);
    // The marker is the key "k" as it appears in the stream, with its length. The 4 added after it
    // step over the inner list's type number, so the forged count lies two levels down.
    QTest::newRow("list in a map in a list")
        << forged(QVariantList{QVariantMap{{"k", QVariantList{}}}}, offsetAfter(streamed(QVariantList{QVariantMap{{"k", QVariantList{}}}}), fields(QString("k"))) + 4);
    QTest::newRow("bit array") << forged(QBitArray(8, true), 4);
    // The inner fields() result is passed on as a QByteArray, so a correct length precedes the
    // region's data. Only the number of rectangles inside it is wrong: one is present.
    QTest::newRow("region rectangles")
        << fields(quint32(QMetaType::QRegion), fields(qint32(10), quint32(kForged), QRect(1, 2, 3, 4))) + ')';
    QTest::newRow("CBOR array count")
        << fields(kQt4CborArrayType, QByteArray("\x9a\x00\x0f\xff\xff\x01", 6)) + ')';
    QTest::newRow("CBOR arrays announcing a million each")
        << fields(kQt4CborArrayType, QByteArray("\x9a\x00\x0f\xff\xff", 5).repeated(1000)) + ')';
    QTest::newRow("CBOR string length") << fields(kQt4CborArrayType, QByteArray("\x81\x5a\x7f\xff\xff\xff", 6)) + ')';
    QTest::newRow("image larger than its data") << fields(kQt4ImageType, quint32(1)) + pngWithSize(60000, 60000) + ')';
}

void TestVariantStreamCheck::countsBeyondTheDataAreDamaged()
{
    QFETCH(QByteArray, stream);
    QCOMPARE(VariantStreamCheck::checkVariant(stream), Verdict::Damaged);
}

// The list is well formed at the stream version used for date-times, so the type number alone must
// bring about the verdict.
void TestVariantStreamCheck::dateTimeFormHoldingAnotherTypeIsDamaged()
{
    // Qt writes only date-times in this form, and decodes whatever type it finds there at that version.
    QCOMPARE(VariantStreamCheck::checkDateTime(streamed(QVariantList{1}, QDataStream::Qt_5_6)), Verdict::Damaged);
}

void TestVariantStreamCheck::dateTimesReadAsQtWritesThem_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<Verdict>("verdict");
    const QDate day(2026, 12, 30);
    QTest::newRow("local") << QVariant(QDateTime(day, QTime(9, 0))) << Verdict::Loadable;
    QTest::newRow("UTC") << QVariant(QDateTime(day, QTime(9, 0), Qt::UTC)) << Verdict::Loadable;
    QTest::newRow("offset") << QVariant(QDateTime(day, QTime(9, 0), Qt::OffsetFromUTC, 3600)) << Verdict::Loadable;
    QTest::newRow("named zone") << QVariant(QDateTime(day, QTime(9, 0), QTimeZone(kKnownZone))) << Verdict::Loadable;
    QTest::newRow("offset zone") << QVariant(QDateTime(day, QTime(9, 0), QTimeZone("UTC+05:00"))) << Verdict::Loadable;
    QTest::newRow("custom zone")
        << QVariant(QDateTime(day, QTime(9, 0), QTimeZone("Site/Local", 5400, "Site", "SIT", QLocale::AnyCountry, "")))
        << Verdict::Loadable;
    QTest::newRow("null") << QVariant(QDateTime()) << Verdict::Loadable;
}

void TestVariantStreamCheck::dateTimesReadAsQtWritesThem()
{
    QFETCH(QVariant, value);
    QFETCH(Verdict, verdict);
    const QByteArray stream = streamed(value, QDataStream::Qt_5_6);
    QCOMPARE(VariantStreamCheck::checkDateTime(stream), verdict);
    QVERIFY(useAsTheStoreDoes(stream, QDataStream::Qt_5_6));
    // Specs Qt does not write: harmless, unless their low bits say "zone" without one.
    constexpr int kSpecOffset = 4 + 1 + 8 + 4;
    QByteArray strangeSpec = stream;
    // The low two bits of 4 are 0, the value of Qt::LocalTime, and those of 0xFF are 3, the value
    // of Qt::TimeZone. For rows with an offset or a zone, the bytes belonging to it now remain
    // unread behind the value, and the verdict is still expected to be Loadable.
    strangeSpec[kSpecOffset] = 4;
    QCOMPARE(VariantStreamCheck::checkDateTime(strangeSpec), Verdict::Loadable);
    QVERIFY(useAsTheStoreDoes(strangeSpec, QDataStream::Qt_5_6));
    strangeSpec[kSpecOffset] = static_cast<char>(0xFF);
    QCOMPARE(VariantStreamCheck::checkDateTime(strangeSpec), Verdict::Damaged);
    // A zone this system does not know reads as a null zone, which Qt dereferences writing it back.
    QByteArray unknownZone = stream;
    const QByteArray known = fields(QString(kKnownZone));
    // Only the "named zone" row contains this name. The replacement has the same number of
    // letters, so length and layout stay the same and the zone's name is the sole difference.
    if (unknownZone.contains(known)) {
        unknownZone.replace(known, fields(QString(kKnownZone).replace("Paris", "Nerys")));
        QCOMPARE(VariantStreamCheck::checkDateTime(unknownZone), Verdict::Damaged);
    }
}

// Cuts each valid stream at each length and changes each byte in turn. No particular verdict is
// expected for the results; the rule tested is that whatever is judged Loadable must also pass
// useAsTheStoreDoes.
void TestVariantStreamCheck::everyPrefixAndByteChangeJudgedLoadableDecodes()
{
    const QVariantMap kinds = everyKind();
    QVector<QByteArray> valid;
    for (const QVariant& kind : kinds)
        valid.append(streamed(QVariantList{kind, "after"}));
    valid.append(streamed(QVariantMap{{"nested", QVariantList{QVariantMap{{"deep", QVariantList{1, "x"}}}}}}));
    valid.append(pixmapKindStreams().values().toVector());
    const QtMessageHandler previous = qInstallMessageHandler(dropMessage);
    int decoded = 0;
    for (const QByteArray& stream : qAsConst(valid)) {
        for (int size = 0; size < stream.size(); ++size) {
            const QByteArray prefix = stream.left(size);
            if (VariantStreamCheck::checkVariant(prefix) == Verdict::Loadable) {
                QVERIFY(useAsTheStoreDoes(prefix, QDataStream::Qt_4_0));
                ++decoded;
            }
        }
        for (int at = 0; at < stream.size(); ++at) {
            for (const quint8 change : {quint8(0x00), quint8(0xFF), quint8(0x01), quint8(0x80)}) {
                QByteArray changed = stream;
                // 0x00 and 0xFF replace the byte, while 0x01 and 0x80 flip its lowest or highest
                // bit. A byte of 0x09 becomes 0x00, 0xFF, 0x08 and 0x89, which gives counts both
                // slightly and hugely wrong.
                changed[at] = static_cast<char>(change == 0x01 || change == 0x80 ? stream.at(at) ^ change : change);
                if (VariantStreamCheck::checkVariant(changed) == Verdict::Loadable) {
                    QVERIFY(useAsTheStoreDoes(changed, QDataStream::Qt_4_0));
                    ++decoded;
                }
            }
        }
    }
    qInstallMessageHandler(previous);
    // Were each altered stream rejected, the loops would pass without decoding anything; at least
    // one has to have been judged Loadable.
    QVERIFY(decoded > 0);
}

// 20,000 levels on 8 MB leave about 419 bytes of stack per level, 200,000 only about 42. The same
// 20,000 levels must be refused in nestingOnASmallerThreadStack, so a fixed limit on depth cannot
// satisfy both tests.
void TestVariantStreamCheck::nestingFollowsTheStackLeft_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<Verdict>("verdict");
    QTest::newRow("20,000 deep") << nestedListStream(20000) << Verdict::Loadable;
    QTest::newRow("20,000 deep, written by Qt") << streamed(nestedLists(20000)) << Verdict::Loadable;
    QTest::newRow("200,000 deep") << nestedListStream(200000) << Verdict::Foreign;
}

// On the main thread's 8 MB.
void TestVariantStreamCheck::nestingFollowsTheStackLeft()
{
    QFETCH(QByteArray, stream);
    QFETCH(Verdict, verdict);
    QCOMPARE(VariantStreamCheck::checkVariant(stream), verdict);
    if (verdict == Verdict::Loadable)
        QVERIFY(useAsTheStoreDoes(stream, QDataStream::Qt_4_0));
}

void TestVariantStreamCheck::nestingOnASmallerThreadStack()
{
    constexpr uint kThreadStack = 1024 * 1024;
    // Both start with a verdict that neither comparison expects, so a thread that never ran the
    // checks makes the test fail.
    Verdict shallow = Verdict::Damaged;
    Verdict deep = Verdict::Damaged;
    // The lambda only records verdicts, since QCOMPARE on failure would return from the lambda and
    // not from the test. It holds references to local variables, which wait() makes valid to read
    // afterwards.
    QScopedPointer<QThread> thread(QThread::create([&] {
        shallow = VariantStreamCheck::checkVariant(nestedListStream(1000));
        deep = VariantStreamCheck::checkVariant(nestedListStream(20000));
    }));
    // Must come before start(), as a running thread keeps the stack it was given. With 1 MB, 1000
    // levels have about 1048 bytes each and 20,000 only about 52.
    thread->setStackSize(kThreadStack);
    thread->start();
    QVERIFY(thread->wait());
    QCOMPARE(shallow, Verdict::Loadable);
    QCOMPARE(deep, Verdict::Foreign);
}

// Here the values themselves are judged, before anything is written. A value that is refused must
// also make a list or map holding it refused, so the too-deep value and the user type each appear
// alone and inside a container.
void TestVariantStreamCheck::storableIsWhatReadsBack_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("storable");
    const QVariantMap kinds = everyKind();
    QTest::newRow("every kind in a map") << QVariant(kinds) << true;
    QTest::newRow("every kind as list elements") << QVariant(kinds.values()) << true;
    QTest::newRow("nested 1000 deep") << nestedLists(1000) << true;
    QTest::newRow("nested deeper than the stack") << nestedLists(kDeeperThanTheStack) << false;
    QTest::newRow("too deep as a list element") << QVariant(QVariantList{1, nestedLists(kDeeperThanTheStack)}) << false;
    QTest::newRow("user type") << QVariant::fromValue(Waypoint{1}) << false;
    QTest::newRow("user type in a map") << QVariant(QVariantMap{{"w", QVariant::fromValue(Waypoint{1})}}) << false;
    QTest::newRow("date-time in a zone") << QVariant(QDateTime(QDate(2026, 1, 1), QTime(), QTimeZone("UTC+05:00"))) << true;
}

void TestVariantStreamCheck::storableIsWhatReadsBack()
{
    QFETCH(QVariant, value);
    QFETCH(bool, storable);
    QCOMPARE(VariantStreamCheck::isStorable(value), storable);
}

#if defined(WITH_GUI_APPLICATION)
// Must follow the same macro as the samples in everyGuiKind and the verdicts in
// pixmapKindsNeedAGuiApplication: QTEST_MAIN creates the application object pixmaps need, the
// guiless variant only a QCoreApplication.
QTEST_MAIN(TestVariantStreamCheck)
#else
QTEST_GUILESS_MAIN(TestVariantStreamCheck)
#endif
#include "tst_variantstreamcheck.moc"
