/*
 * Holds the INI codec to the behaviour of QSettings by running both on the same input. Seeded
 * generators draw setting maps and INI-like bytes; QtIniFiles has Qt write or read them as real
 * files, and the comparison helpers return an empty string for a match or a description of the
 * first difference. The same generated files also test reading with an earlier parse at hand,
 * which must give what a fresh read gives. Fixed tables cover the Windows key order, edge-case
 * rectangles, the byte-order mark and serialised data that must be refused. The program has its
 * own main because some of the values need a GUI application.
 */
#include "IniParseDifference.h"
#include "store/IniKeyPlaces.h"
#include "store/IniText.h"

#include <QBitArray>
#include <QBrush>
#include <QColor>
#include <QDataStream>
#include <QDateTime>
#include <QEasingCurve>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QKeySequence>
#include <QLine>
#include <QLocale>
#include <QPen>
#include <QPolygon>
#include <QRandomGenerator>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QTransform>
#include <QUrl>
#include <QUuid>
#include <QVector3D>
#include <QtTest>

#include <functional>

// The plug-in's INI codec against Qt's own IniFormat: the same bytes written for the same values,
// the same values read from the same bytes.
class TestIniText : public QObject
{
    Q_OBJECT

private slots:
    void writesWhatQtWrites();
    void writesWindowsLineEnds();
    void writesInWindowsReadOrder_data();
    void writesInWindowsReadOrder();
    void rectanglesAtTheEdgesOfIntReadBackAsWritten_data();
    void rectanglesAtTheEdgesOfIntReadBackAsWritten();
    void readsWhatQtReads();
    void readsAByteOrderMarkedFileAsUtf8();
    void serialisedValuesPassTheCheck_data();
    void serialisedValuesPassTheCheck();
    void reuseGivesTheFreshResult_data();
    void reuseGivesTheFreshResult();
    void readsLargeFiles();
};

namespace {

template <typename T>
QString described(const T& thing)
{
    QString text;
    // The temporary QDebug ends with this statement and has then flushed its output into text, so
    // the string is complete when it is returned.
    QDebug(&text) << thing;
    return text;
}

// The keys Qt's QSettings API can reach as they are: no empty part between slashes.
bool isNormalKey(const QString& key)
{
    // QSettings tidies a key before it looks it up: outer slashes go and "a//b" becomes "a/b".
    // Asking it for such a key would give the value of another one, so those keys are left out of
    // the value comparison.
    return !key.isEmpty() && !key.startsWith(QLatin1Char('/')) && !key.endsWith(QLatin1Char('/'))
        && !key.contains(QLatin1String("//"));
}

// Files in a folder of the test's own, written and read by QSettings' IniFormat. Each content gets a file of
// its own: QSettings keeps what it read of a path and would not read the file again.
class QtIniFiles
{
public:
    QByteArray written(const QSettings::SettingsMap& map)
    {
        {
            // The inner block matters: QSettings writes its changes to disk at the latest when it
            // is destroyed, and the file is read only after that.
            QSettings settings(nextPath(), QSettings::IniFormat);
            for (auto it = map.cbegin(); it != map.cend(); ++it)
                settings.setValue(it.key(), it.value());
        }
        QFile file(m_path);
        file.open(QIODevice::ReadOnly);
        const QByteArray bytes = file.readAll();
        // The bytes are stored a second time under a new name. From here on path() names a file
        // that QSettings has not opened yet, so a caller that reads it gets Qt's parse of the
        // bytes and not the values just set.
        put(bytes);
        return bytes;
    }

    void put(const QByteArray& content)
    {
        // The local QFile is closed when the function returns, which flushes the content before
        // anyone opens path().
        QFile file(nextPath());
        file.open(QIODevice::WriteOnly);
        file.write(content);
    }

    // The last file written.
    QString path() const { return m_path; }

private:
    QString nextPath()
    {
        // The counter makes the names settings0.ini, settings1.ini and so on. The path is kept in
        // m_path, because written() needs it after the QSettings object that used it is gone.
        m_path = m_dir.filePath(QStringLiteral("settings%1.ini").arg(m_count++));
        return m_path;
    }

    // Removes the folder with the files in it when this object is destroyed.
    QTemporaryDir m_dir;
    QString m_path;
    int m_count = 0;
};

// Qt's reading of the file set against ours: the same keys, equal values where Qt's API reaches them.
QString differenceFromQt(const IniParse& parse, QSettings& settings)
{
    const QStringList qtKeys = settings.allKeys();
    // Qt lists keys whose values the codec sets aside, so the three groups are joined before the
    // comparison. A key that stood in two groups would appear twice here and show up as a
    // difference. The list is sorted because joining leaves it in no useful order.
    QStringList ours = parse.values.keys() + parse.foreignLines.keys() + parse.damagedKeys;
    std::sort(ours.begin(), ours.end());
    if (ours != qtKeys)
        return QStringLiteral("keys %1 against Qt's %2").arg(ours.join(QLatin1Char('|')), qtKeys.join(QLatin1Char('|')));
    // Each value as a lookup finds it: a map built out of order walks through every key but misses some by key.
    for (const QString& key : parse.values.keys()) {
        const QVariant found = parse.values.value(key);
        if (isNormalKey(key) && !sameIniValue(found, settings.value(key)))
            return QStringLiteral("value of %1: %2 against Qt's %3")
                .arg(key, described(found), described(settings.value(key)));
    }
    // Qt reports a malformed file through its status while still giving the keys it could read, so
    // the flag is compared on its own, after keys and values.
    if (parse.wellFormed != (settings.status() == QSettings::NoError))
        return QStringLiteral("well-formed %1 against Qt's status %2").arg(parse.wellFormed).arg(settings.status());
    return QString();
}

bool keysDifferInLowerCase(const QSettings::SettingsMap& map)
{
    // Keys that differ only in case fold to one entry. With "Ab" and "aB" the set holds 1 and the
    // map 2, so the answer is false; true means that no two keys of the map meet without case.
    QSet<QString> folded;
    for (const QString& key : map.keys())
        folded.insert(key.toLower());
    return folded.size() == map.size();
}

// Values of every kind QSettings writes, drawn from a seeded generator.
class ValueMaker
{
public:
    // The same seed gives the same run of draws, so a round that fails can be repeated. Adding a
    // draw anywhere shifts the values that come after it.
    explicit ValueMaker(quint32 seed) : m_random(seed) {}

    // Gives 0 to n - 1. The callers lean on that upper limit when they use the result as an index
    // or add an offset to it.
    int below(int n) { return int(m_random.bounded(quint32(n))); }

    QString text()
    {
        // The literal is split after \x7f because a hex escape takes in as many hex digits as
        // follow, and a, b and c are such digits. The last character before the brackets lies
        // beyond 16 bits and fills two places in the pool, so a draw can yield half of a surrogate
        // pair.
        static const QString pool = QStringLiteral(" ,;=\"\\@%/\t\n\r\a\x01\x1f\x7f" "abcXYZ019 \u00e9\u00ff\u0100\u20ac\U0001F600[]#");
        QString result;
        const int length = below(12);
        for (int i = 0; i < length; ++i) {
            // About one character in twenty is a NUL, which tests that nothing treats the text as
            // zero-terminated. With a length of 0 to 11 the text may also be empty.
            if (below(20) == 0)
                result += QChar(0);
            else
                result += pool.at(below(pool.size()));
        }
        return result;
    }

    QString key()
    {
        // The pool has no slash and each part has 1 to 5 characters, so slashes come only from the
        // join and isNormalKey holds for each key made here.
        static const QString pool = QStringLiteral("abAB09_-. %=;\\\u00e9\u0101#[]");
        QStringList parts;
        const int depth = 1 + below(3);
        for (int p = 0; p < depth; ++p) {
            QString part;
            const int length = 1 + below(5);
            for (int i = 0; i < length; ++i)
                part += pool.at(below(pool.size()));
            // One part in eight is "general", the name that collides with the [General] header of
            // the top level. Qt writes a real section of that name as [%General], and the codec
            // has to do the same.
            parts.append(below(8) == 0 ? QStringLiteral("general") : part);
        }
        return parts.join(QLatin1Char('/'));
    }

    QDateTime dateTime()
    {
        // Years run from 1900 to 2099, and days stop at 28 so that the date exists in each month.
        const QDate date(1900 + below(200), 1 + below(12), 1 + below(28));
        const QTime time(below(24), below(60), below(60), below(1000));
        switch (below(4)) {
        case 0: return QDateTime(date, time, Qt::LocalTime);
        case 1: return QDateTime(date, time, Qt::UTC);
        // below(49) - 24 lies between -24 and 24, which in steps of 1800 seconds gives offsets
        // from -12 to +12 hours by the half hour.
        case 2: return QDateTime(date, time, Qt::OffsetFromUTC, (below(49) - 24) * 1800);
        default: return QDateTime(date, time, QTimeZone("Europe/Berlin"));
        }
    }

    QVariant value(int depth = 0)
    {
        // One maker per kind of value; only the one chosen at the end runs and draws numbers. The
        // list and map makers call value() again with depth + 1 and give a plain int once depth is
        // above 1, so containers nest two deep and the recursion ends. Taking mid() at a random
        // index shortens a list from the front: three texts with index 3 leave an empty list.
        const std::function<QVariant()> makers[] = {
            [&] { return QVariant(text()); },
            [&] { return QVariant(QStringLiteral("@") + text()); },
            [&] { return QVariant(int(m_random.generate())); },
            [&] { return QVariant(m_random.generateDouble() * 1e6 - 5e5); },
            [&] { return QVariant(below(2) == 0); },
            [&] { return QVariant(qlonglong(m_random.generate64())); },
            [&] { return QVariant(QStringList{text(), text(), text()}.mid(below(4))); },
            [&] { return depth > 1 ? QVariant(1) : QVariant(QVariantList{value(depth + 1), value(depth + 1)}.mid(below(3))); },
            [&] { return depth > 1 ? QVariant(2) : QVariant(QVariantMap{{text(), value(depth + 1)}}); },
            [&] {
                QByteArray bytes;
                for (int i = 0; i < below(40); ++i)
                    bytes += char(below(256));
                return QVariant(bytes);
            },
            [&] { return QVariant(dateTime()); },
            [&] { return QVariant(dateTime().date()); },
            [&] { return QVariant(dateTime().time()); },
            [&] { return QVariant(QRect(below(100) - 50, below(100), below(100), below(100))); },
            [&] { return QVariant(QRectF(0.5, below(9), 2.25, 3)); },
            [&] { return QVariant(QSize(below(100), below(100) - 50)); },
            [&] { return QVariant(QSizeF(1.5, below(9))); },
            [&] { return QVariant(QPoint(below(100) - 50, below(100))); },
            [&] { return QVariant(QPointF(-1.5, below(9))); },
            [&] { return QVariant(QUrl(QStringLiteral("https://example.org/a b?") + text())); },
            [&] { return QVariant(QUuid::createUuidV5(QUuid(), text())); },
            [&] { return QVariant(QBitArray(below(20), below(2) == 0)); },
            [&] { return QVariant::fromValue(QByteArrayList{text().toUtf8(), "x"}); },
            [&] { return QVariant(QEasingCurve(QEasingCurve::Type(below(40)))); },
            [&] { return QVariant(QJsonObject{{text(), below(9)}, {QStringLiteral("a"), QJsonArray{1, text()}}}); },
            [&] { return QVariant(QJsonArray{text(), 2.5, true}); },
            [&] { return QVariant(QJsonValue(text())); },
            [&] { return QVariant(QLine(1, 2, below(9), 4)); },
            [&] { return QVariant(QLineF(1.5, 2, 3, below(9))); },
            [&] { return QVariant(QLocale(below(2) == 0 ? QStringLiteral("de_DE") : QStringLiteral("fr_CA"))); },
            [&] { return QVariant(QFont(QStringLiteral("Sans"), 5 + below(20))); },
            [&] { return QVariant(QBrush(QColor(below(256), 10, 20))); },
            [&] { return QVariant(QPen(QColor(Qt::red), below(5))); },
            [&] { return QVariant(QColor(below(256), below(256), below(256), below(256))); },
            [&] { return QVariant(QPolygon(QVector<QPoint>{{1, 2}, {below(9), 4}})); },
            [&] { return QVariant(QTransform(1, 2, 3, 4, 5, below(9))); },
            [&] { return QVariant(QVector3D(1.5f, 2, float(below(9)))); },
            [&] { return QVariant(QKeySequence(QStringLiteral("Ctrl+Shift+%1").arg(QChar('A' + below(26))))); },
            [&] { return QVariant(); },
        };
        // The range comes from the array itself, so a maker added to the list is drawn without a
        // change here.
        return makers[below(int(std::size(makers)))]();
    }

    QSettings::SettingsMap map()
    {
        QSettings::SettingsMap result;
        // Up to 11 entries are inserted. Equal keys replace one another, so the map can end up
        // smaller than count, and it may be empty.
        const int count = below(12);
        for (int i = 0; i < count; ++i)
            result.insert(key(), value());
        if (below(3) == 0) {
            // The layout QSettings uses for its arrays: a size entry and elements numbered from 1.
            // One map in three gets it on top of the random keys.
            result.insert(QStringLiteral("list/size"), 2);
            result.insert(QStringLiteral("list/1/name"), text());
            result.insert(QStringLiteral("list/2/name"), text());
        }
        return result;
    }

private:
    QRandomGenerator m_random;
};

// INI-like bytes: pieces of real INI syntax, escapes and garbage, never a serialised value of random bytes
// (Qt itself would crash on some).
class IniBytesMaker
{
public:
    // The value maker is seeded with the next number, so its draws don't run in step with those
    // that shape the file: seed 7 here means 8 there.
    explicit IniBytesMaker(quint32 seed) : m_random(seed), m_values(seed + 1) {}

    QByteArray file()
    {
        QByteArray result;
        // Between 0 and 15 rounds, so empty files occur. A quarter of the rounds add a header, a
        // quarter three loose pieces and half a key line. Loose pieces need not end a line, so
        // what follows may run into them.
        const int lines = int(m_random.bounded(16u));
        for (int i = 0; i < lines; ++i) {
            switch (m_random.bounded(4u)) {
            case 0: result += pick(headers) + pick(lineEnds); break;
            case 1: result += piece() + piece() + piece(); break;
            default: result += keyLine();
            }
        }
        return result;
    }

    // The same file with one piece changed, inserted or removed somewhere.
    QByteArray edited(const QByteArray& content)
    {
        // Picks a place inside the content and drops 0 to 5 bytes there; mid() past the end gives
        // nothing, so a cut near the end is simply shorter. A third of the edits put nothing in, a
        // third a key line and a third a piece. With a cut of 0 and nothing put in, one edit in 18
        // leaves the content unchanged, which reuse must handle as well.
        const int at = content.isEmpty() ? 0 : int(m_random.bounded(quint32(content.size())));
        const int cut = int(m_random.bounded(6u));
        return content.left(at) + (m_random.bounded(3u) == 0 ? QByteArray() : m_random.bounded(2u) == 0 ? keyLine() : piece()) + content.mid(at + cut);
    }

private:
    template <std::size_t count>
    QByteArray pick(const char* const (&pool)[count])
    {
        // The pool's size is deduced from the array reference, so the draw follows a table when
        // entries are added to it.
        const char* chosen = pool[m_random.bounded(quint32(count))];
        // An entry that starts with a zero byte comes out as one NUL byte. QByteArray made from
        // the pointer would stop at that byte and be empty, so NUL bytes could not get into the
        // generated files.
        return chosen[0] == 0 ? QByteArray(1, '\0') : QByteArray(chosen);
    }

    // Keys and sections that meet: "a\\x" at the top level and "x" in section "a" are the same key.
    QByteArray keyLine()
    {
        QByteArray line = pick(keys) + pick(blanks) + "=" + pick(blanks);
        // Zero to three pieces are joined without a separator, so escapes, quotes and commas from
        // separate entries meet in one value. One piece in eight is a well-formed serialised
        // value.
        const int pieces = int(m_random.bounded(4u));
        for (int i = 0; i < pieces; ++i)
            line += m_random.bounded(8u) == 0 ? serialisedValue() : pick(values);
        return line + pick(lineEnds);
    }

    // One piece in ten is a serialised value standing outside a key line, where a reader has to
    // treat its bytes as ordinary text.
    QByteArray piece() { return m_random.bounded(10u) == 0 ? serialisedValue() : pick(garbage); }

    // Spellings that a reader has to tell apart or bring together: general in two cases with and
    // without the percent sign, a section name in both cases, escaped names, text after the
    // closing bracket and a bracket that is never closed.
    static constexpr const char* headers[] = {"[General]", "[general]", "[%General]", "[%general]", "[a]", "[A]",
        " [a] ", "[b]", "[a b]", "[a\\b]", "[a%2Fb]", "[%U00e9t%C3]", "[a]junk", "[a];c", "[unclosed", "[]", "[/]"};
    // Several spellings of the same key are in here on purpose: x, %78 and %U0078 are one key, so
    // generated files often define a key more than once and the order of lines counts.
    static constexpr const char* keys[] = {"x", "y", "a\\x", "a/x", "a%5Cx", "b\\a\\x", "%78", "%U0078", "k%ZZ",
        "%", "%U12", " key ", "a b", "\xe9", "\xc3\xa9", "", ";x", "\"x\"", "x\"y"};
    static constexpr const char* blanks[] = {"", " ", "\t", "  "};
    // Mixes complete typed forms with ones that lack numbers or a closing bracket, such as @Rect(1
    // 2) beside @Rect(1 2 3 4). Hex and octal escapes come in valid, overlong and broken forms.
    static constexpr const char* values[] = {"value", "1", "2.5", "true", " ", "\t", "\"", "\\", "\\\n", ",", ", ",
        "\"a,b\"", "\"q\" r", "@@at", "@ByteArray(bytes)", "@ByteArray(a", "@String(s\\0t)", "@Rect(1 2 3 4)",
        "@Rect(1 2)", "@Size(5 6)", "@Point(7 8)", "@Point(7)", "@Invalid()", "@", "@x", "\\x41", "\\x4g", "\\xffff1",
        "\\x20", "\\40", "\\0", "\\101", "\\777", "\\q", "\\n\\t\\\"", "\\x", "\xe9", "\xff",
        "\xc3\xa9", "", ";", "=", "[x]"};
    // A backslash before the newline carries the value on to the next line, so two generated key
    // lines can turn out to be one.
    static constexpr const char* lineEnds[] = {"\n", "\r\n", "\r", "\n\r", "", " ;c\n", "\\\n", "\n\n"};
    static constexpr const char* garbage[] = {"\n", "\r\n", "\r", " ", "\t", "=", ";", "; comment\n", "\"", "\\",
        "\\\n", "\\\r\n", ",", "[", "]", "key", "value", "@", "\xe9", "", "k=\"open\n", "x=1\n"};

    // A value as Qt writes one, serialised values included.
    QByteArray serialisedValue()
    {
        // Serialised data comes from the writer itself and never from random bytes, so Qt can read
        // it back.
        const QByteArray written = IniText::write({{QStringLiteral("s"), m_values.value()}});
        // The writer gives a header line and then the one key. Neither "[General]" nor "s" holds
        // an equals sign, so the first one found ends the key even if the value holds more. For
        // the value 5 the text is "[General]\ns=5\n"; what is left after the cut and without the
        // final newline is "5".
        return written.mid(written.indexOf('=') + 1).chopped(1);
    }

    QRandomGenerator m_random;
    ValueMaker m_values;
};

// What reading content after previous gives, with previous shared and with previous handed over, set
// against reading content alone.
QString reuseDifference(const QByteArray& content, const QByteArray& previous)
{
    const IniParse fresh = IniText::read(content);
    // This parse is lent by pointer below and must come through that read with the same keys. The
    // handed-over case therefore gets a second parse of the same bytes, which the reader is free
    // to take apart.
    const IniParse shared = IniText::read(previous);
    QString difference = iniParseDifference(IniText::read(content, &shared), fresh);
    if (difference.isEmpty())
        difference = iniParseDifference(IniText::read(content, IniText::read(previous)), fresh);
    if (difference.isEmpty() && shared.values.keys() != IniText::read(previous).values.keys())
        difference = QStringLiteral("the shared previous parse changed");
    // An empty result means no difference was found. Otherwise the bytes of both files are added,
    // as the outcome depends on the pair and not on the content alone.
    return difference.isEmpty() ? difference
                                : difference + QStringLiteral(" reading ") + described(content)
            + QStringLiteral(" after ") + described(previous);
}

} // namespace

void TestIniText::writesWhatQtWrites()
{
    QtIniFiles file;
    ValueMaker maker(20261230);
    for (int round = 0; round < 300; ++round) {
        const QSettings::SettingsMap map = maker.map();
        // Must run before path() is used below, since it leaves the fresh copy of these bytes
        // there for Qt to read.
        const QByteArray qtBytes = file.written(map);
        const QByteArray ours = IniText::write(map);
        // Compared byte for byte, so the order of sections and keys, escapes, quoting and blank
        // lines all have to agree. The read-order writer gets the same check only if no two keys
        // meet without case, because it treats such a pair as one key while Qt's plain format
        // keeps both.
        QCOMPARE(ours, qtBytes);
        // On Windows a file Qt did not read is written in the same order: every key is new there.
        if (keysDifferInLowerCase(map))
            QCOMPARE(IniText::writeInReadOrder(map, IniKeyPlaces(), "\n"), qtBytes);
        // Closes the circle: the bytes just found equal are parsed by both sides, and keys and
        // values are compared again.
        QSettings settings(file.path(), QSettings::IniFormat);
        const QString difference = differenceFromQt(IniText::read(ours), settings);
        QVERIFY2(difference.isEmpty(), qPrintable(difference + QStringLiteral(" in\n") + QString::fromLatin1(ours)));
    }
}

void TestIniText::writesWindowsLineEnds()
{
    // One top-level key and one in a section are enough to show each kind of line: header, key and
    // the blank line between sections. All of them must end in the line end passed in.
    const QSettings::SettingsMap map{{QStringLiteral("a"), 1}, {QStringLiteral("s/b"), QStringLiteral("x")}};
    QCOMPARE(IniText::write(map, "\r\n"), QByteArray("[General]\r\na=1\r\n\r\n[s]\r\nb=x\r\n"));
}

// Each step is what the client changed before one write: an invalid value removes the key. Keys are
// compared with case as the store compares them; the bytes expected are the last write's, as Qt's own format on
// Windows orders them after its read of the file (keys by the count of lines before their first line, each
// header counting twice; what was set since first; the top level at 0 wherever its header stands).
void TestIniText::writesInWindowsReadOrder_data()
{
    // The columns are the file as read, the changes before each write and the bytes of the last
    // write. Rows use plain newlines; the test turns them into Windows ones before it compares.
    QTest::addColumn<QByteArray>("read");
    QTest::addColumn<QVariantList>("steps");
    QTest::addColumn<QByteArray>("written");

    // An invalid QVariant as the value in a step stands for removing that key.
    const QVariant removed;
    QTest::newRow("keys read keep the order of the file")
        << QByteArray("[zeta]\nb=1\na=2\n[alpha]\nd=3\nc=4\n")
        << QVariantList{QVariantMap{{"zeta/b", 5}}}
        << QByteArray("[zeta]\nb=5\na=2\n\n[alpha]\nd=3\nc=4\n");
    QTest::newRow("keys set since come first in their section, sorted")
        << QByteArray("[s]\nb=1\na=2\n")
        << QVariantList{QVariantMap{{"s/d", 3}, {"s/c", 4}}}
        << QByteArray("[s]\nc=4\nd=3\nb=1\na=2\n");
    QTest::newRow("sections set since come first, sorted")
        << QByteArray("[b]\nx=1\n[a]\ny=2\n")
        << QVariantList{QVariantMap{{"c/k", 1}, {"t", 2}}}
        << QByteArray("[General]\nt=2\n\n[c]\nk=1\n\n[b]\nx=1\n\n[a]\ny=2\n");
    QTest::newRow("a section read keeps its place with a key set in it")
        << QByteArray("[b]\nx=1\n[a]\ny=2\n")
        << QVariantList{QVariantMap{{"a/z", 3}}}
        << QByteArray("[b]\nx=1\n\n[a]\nz=3\ny=2\n");
    QTest::newRow("the top level comes first wherever its header stands")
        << QByteArray("[s]\nx=1\n[General]\na=1\n[r]\ny=1\n")
        << QVariantList{QVariantMap{{"r/y", 2}}}
        << QByteArray("[General]\na=1\n\n[s]\nx=1\n\n[r]\ny=2\n");
    // The line a\z under [General] names the key a/z. The top level counts as 0, so z comes ahead
    // of y although its line stands later in the file.
    QTest::newRow("a key of a section written at the top level takes its place there")
        << QByteArray("[a]\ny=1\n[General]\na\\z=2\n")
        << QVariantList{QVariantMap{{"a/y", 3}}}
        << QByteArray("[a]\nz=2\ny=3\n");
    QTest::newRow("a section headed twice is one, where it was first")
        << QByteArray("[t]\ny=1\n[s]\nz=1\n[t]\nx=1\n")
        << QVariantList{QVariantMap{{"s/z", 2}}}
        << QByteArray("[t]\ny=1\nx=1\n\n[s]\nz=2\n");
    QTest::newRow("a section headed in two cases is one, in the first's case")
        << QByteArray("[Sec]\na=1\n[SEC]\nB=2\n")
        << QVariantList{QVariantMap{{"Sec/a", 3}}}
        << QByteArray("[Sec]\na=3\nB=2\n");
    // Without the case, sec/b would belong to [Sec]. As a new key it keeps its own spelling, and
    // its section is new and so comes first.
    QTest::newRow("a key set since in another case of its section's name opens a section of its own")
        << QByteArray("[Sec]\na=1\n")
        << QVariantList{QVariantMap{{"sec/b", 2}}}
        << QByteArray("[sec]\nb=2\n\n[Sec]\na=1\n");
    QTest::newRow("a key set in another case is the key read, in its case")
        << QByteArray("[Sec]\nKey=1\nOther=2\n")
        << QVariantList{QVariantMap{{"sec/key", 5}}}
        << QByteArray("[Sec]\nKey=5\nOther=2\n");
    QTest::newRow("a key read in two cases: the first's case and place, the last's value")
        << QByteArray("Foo=1\nBar=2\nfoo=3\n")
        << QVariantList{QVariantMap{{"Bar", 4}}}
        << QByteArray("[General]\nFoo=3\nBar=4\n");
    // The map holds Foo=4 beside the foo=3 read from the file. The value that was changed is the
    // one written, though foo stood later in the file.
    QTest::newRow("a key read in two cases set in the first")
        << QByteArray("Foo=1\nfoo=3\n")
        << QVariantList{QVariantMap{{"Foo", 4}}}
        << QByteArray("[General]\nFoo=4\n");
    // The first write goes out without b, and noting it makes the writer forget b's place. Set
    // again, b counts as new and moves ahead of c and a; with both changes in one step it would
    // have kept its place.
    QTest::newRow("a key removed at one write and set at the next is new")
        << QByteArray("[s]\nc=1\nb=2\na=3\n")
        << QVariantList{QVariantMap{{"s/b", removed}}, QVariantMap{{"s/b", 2}}}
        << QByteArray("[s]\nb=2\nc=1\na=3\n");
    // After the first step the map holds Foo=1 and foo=2, and 2 is written. The second step
    // changes Foo to 3, which must win over the foo=2 still in the map.
    QTest::newRow("after a write of another case, the case set next counts")
        << QByteArray("Foo=1\n")
        << QVariantList{QVariantMap{{"foo", 2}}, QVariantMap{{"Foo", 3}}}
        << QByteArray("[General]\nFoo=3\n");
    // Here the second step touches neither spelling. The 2 written last must stay, and the old
    // Foo=1, which is still in the map, must not come back.
    QTest::newRow("after a write of another case, its value stays")
        << QByteArray("Foo=1\n")
        << QVariantList{QVariantMap{{"foo", 2}}, QVariantMap{{"Bar", 1}}}
        << QByteArray("[General]\nBar=1\nFoo=2\n");
    // s/New is not in the file, yet its spelling from the first write is kept when s/new is set.
    // It also stays ahead of k, as a write alone doesn't give a key a place among those read.
    QTest::newRow("a key new at a write keeps its case and stays new")
        << QByteArray("[s]\nk=1\n")
        << QVariantList{QVariantMap{{"s/New", 1}}, QVariantMap{{"s/new", 2}}}
        << QByteArray("[s]\nNew=2\nk=1\n");
}

void TestIniText::writesInWindowsReadOrder()
{
    QFETCH(QByteArray, read);
    QFETCH(QVariantList, steps);
    QFETCH(QByteArray, written);

    const IniParse parse = IniText::read(read);
    // The places are taken from the parse before any change, because they describe the file as it
    // was read; the map below is a separate copy that the steps alter.
    IniKeyPlaces places = IniKeyPlaces::of(parse);
    QSettings::SettingsMap map = parse.values;
    QByteArray bytes;
    for (const QVariant& step : qAsConst(steps)) {
        const QVariantMap changes = step.toMap();
        for (auto change = changes.cbegin(); change != changes.cend(); ++change) {
            if (change->isValid())
                map.insert(change.key(), *change);
            else
                map.remove(change.key());
        }
        // Each write uses the places left by the one before, and noteWritten has to follow it with
        // the same map. Called earlier, it would take the new changes for ones already written.
        // Only the bytes of the last step are compared.
        bytes = IniText::writeInReadOrder(map, places, "\r\n");
        places.noteWritten(map);
    }
    QCOMPARE(bytes, written.replace("\n", "\r\n"));
}

void TestIniText::rectanglesAtTheEdgesOfIntReadBackAsWritten_data()
{
    QTest::addColumn<QByteArray>("text");
    // Qt stores the right edge as x + width - 1. For this row that is 2147483647 + 10 - 1 =
    // 2147483656, which wraps to -2147483640. The width taken back from the edges wraps again and
    // gives 10, so the text can survive. The other two rows go past the lower end of int in the
    // same way.
    QTest::newRow("right edge past int") << QByteArray("@Rect(2147483647 0 10 2)");
    QTest::newRow("left edge past int") << QByteArray("@Rect(-2147483648 -2147483648 -5 -1)");
    QTest::newRow("widest") << QByteArray("@Rect(-2147483648 0 -1 1)");
}

// Qt computes a rectangle's edges in int and lets them wrap; the text must survive a read and a write.
void TestIniText::rectanglesAtTheEdgesOfIntReadBackAsWritten()
{
    QFETCH(QByteArray, text);
    const QByteArray file = "[General]\nr=" + text + "\n";
    // Goes through the parsed map, so both the reader's and the writer's arithmetic must wrap
    // alike for the text to come back unchanged.
    QCOMPARE(IniText::write(IniText::read(file).values), file);
}

void TestIniText::readsWhatQtReads()
{
    QtIniFiles file;
    IniBytesMaker maker(7);
    // Empty for the first round, so reading after an empty file is covered too.
    QByteArray previous;
    for (int round = 0; round < 3000; ++round) {
        QByteArray content = maker.file();
        // A byte-order mark is the one case where the codec means to differ from Qt, and it has
        // its own test. Dropping the first byte breaks the mark, so the comparison with Qt stays
        // valid.
        if (content.startsWith("\xEF\xBB\xBF"))
            content.remove(0, 1);
        file.put(content);
        const IniParse parse = IniText::read(content);
        QSettings settings(file.path(), QSettings::IniFormat);
        const QString difference = differenceFromQt(parse, settings);
        QVERIFY2(difference.isEmpty(), qPrintable(difference + QStringLiteral(" in ") + described(content)));

        // The two reuse checks differ in kind: here the earlier parse is of an unrelated file,
        // below it is of nearly the same content, where large parts can be taken over.
        const QString reuse = reuseDifference(content, previous);
        QVERIFY2(reuse.isEmpty(), qPrintable(reuse));
        const QString afterEdit = reuseDifference(maker.edited(content), content);
        QVERIFY2(afterEdit.isEmpty(), qPrintable(afterEdit));
        previous = content;
    }
}

// Qt keeps the byte-order mark in the first section's bytes and so loses the first key; the file is meant
// as UTF-8 and reads as Qt reads it without the mark and with the UTF-8 codec.
void TestIniText::readsAByteOrderMarkedFileAsUtf8()
{
    const QByteArray body("first=caf\xC3\xA9\n[s]\nk=\xE2\x82\xAC, x\nkey\xC3\xA9=1\n");
    // Only the codec gets the mark. Qt gets the body without it further down, so the two read
    // different bytes and must still agree.
    const IniParse parse = IniText::read("\xEF\xBB\xBF" + body);
    QCOMPARE(parse.values.value(QStringLiteral("first")), QVariant(QStringLiteral("caf\u00e9")));
    QCOMPARE(parse.values.value(QStringLiteral("s/k")), QVariant(QStringList{QStringLiteral("\u20ac"), QStringLiteral("x")}));

    QtIniFiles file;
    file.put(body);
    QSettings settings(file.path(), QSettings::IniFormat);
    // The codec has to be set before the first key is asked for, since QSettings decodes values
    // with the codec that is in force when it reads them.
    settings.setIniCodec("UTF-8");
    const QString difference = differenceFromQt(parse, settings);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    // The mark is not carried over: the values of a marked file are written without it.
    QVERIFY(!IniText::write(parse.values).startsWith("\xEF\xBB\xBF"));
}

void TestIniText::serialisedValuesPassTheCheck_data()
{
    // Each row is a file and the list of keys that must be reported as damaged. The same refused
    // bytes appear as a whole value, as one element of a list and in a date-time form, so the
    // check has to reach each of these ways in.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("damaged");
    // A list of a billion strings: Qt would reserve room for all of them.
    const QByteArray hugeList("@Variant(\\0\\0\\0\\v\\x7f\\xff\\xff\\xff)");
    QTest::newRow("variant") << QByteArray("v=") + hugeList + "\nok=1\n" << QStringList{QStringLiteral("v")};
    QTest::newRow("list element") << QByteArray("l=a, ") + hugeList + "\n" << QStringList{QStringLiteral("l")};
    QTest::newRow("date-time form holding a list") << QByteArray("[s]\nd=@DateTime(\\0\\0\\0\\t\\0\\x7f\\xff\\xff\\xff)\n")
                                                   << QStringList{QStringLiteral("s/d")};
    // The refused value is replaced by the second line for v, so nothing of it may be left and the
    // list of damaged keys is empty.
    QTest::newRow("later line wins") << QByteArray("v=") + hugeList + "\nv=2\n" << QStringList();
}

void TestIniText::serialisedValuesPassTheCheck()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, damaged);
    const IniParse parse = IniText::read(content);
    // A damaged key must be listed, be missing from the values and not be counted among the
    // foreign lines. A caller can therefore tell that the key was in the file though it has no
    // value to offer.
    QCOMPARE(parse.damagedKeys, damaged);
    for (const QString& key : damaged)
        QVERIFY(!parse.values.contains(key));
    QVERIFY(parse.foreignLines.isEmpty());
}

void TestIniText::reuseGivesTheFreshResult_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    // Section a appears twice with b between, so an edit in one part can affect keys that are read
    // from another. The rows change one thing at a time in this text, or undo such a change.
    const QByteArray base("top=1\n[a]\nx=1\ny=two\n[b]\nz=3\n[a]\nw=4\n");
    QTest::newRow("value") << base << QByteArray(base).replace("y=two", "y=three");
    QTest::newRow("line inserted") << base << QByteArray(base).replace("z=3\n", "z=3\nn=5\n");
    QTest::newRow("line removed") << base << QByteArray(base).replace("x=1\n", "");
    QTest::newRow("header renamed") << base << QByteArray(base).replace("[b]", "[c]");
    // Without its header, z=3 falls to the section before it and becomes a/z, so an unchanged line
    // gets another key.
    QTest::newRow("header removed") << base << QByteArray(base).replace("[b]\n", "");
    // The open quote runs over the line end, so the lines after it become part of the value of x.
    // Lines whose bytes are unchanged must not be taken over from the earlier parse. The next row
    // goes the other way.
    QTest::newRow("quote swallows") << base << QByteArray(base).replace("x=1", "x=\"1");
    QTest::newRow("quote closed") << QByteArray(base).replace("x=1", "x=\"1") << base;
    // The backslash joins the line [b] to the value of y. The header is gone with that, and z=3
    // belongs to section a.
    QTest::newRow("continuation") << base << QByteArray(base).replace("y=two", "y=two\\");
    QTest::newRow("at start") << base << "[z]\n" + base;
    QTest::newRow("at end") << base << base + "tail=9";
    // The text ends in "w=4" and a newline; without its last three bytes only "w" is left, a line
    // with no equals sign.
    QTest::newRow("end cut") << base << base.left(base.size() - 3);
    QTest::newRow("duplicate key made") << base << QByteArray(base).replace("w=4", "x=4");
    // The earlier parse holds a/x with the later value 4. Once that line is gone, the 1 from the
    // first line has to come back, although that line itself did not change.
    QTest::newRow("duplicate key gone") << QByteArray(base).replace("w=4", "x=4") << base;
    QTest::newRow("byte-order mark") << base << "\xEF\xBB\xBF" + base;
    QTest::newRow("comment") << base << QByteArray(base).replace("z=3", ";z=3");
    // A line without an equals sign makes the file malformed, and that flag must come out as in a
    // fresh read.
    QTest::newRow("malformed") << base << QByteArray(base).replace("z=3", "z3");
    QTest::newRow("empty") << base << QByteArray();
}

void TestIniText::reuseGivesTheFreshResult()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    // The content to read comes first and the earlier one second, the reverse of the order of the
    // columns.
    const QString difference = reuseDifference(after, before);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestIniText::readsLargeFiles()
{
    QSettings::SettingsMap map;
    // Dividing by 100 gives 3000 sections, s0 to s2999, of 100 keys each. The last key is
    // therefore s2999/k299999.
    for (int i = 0; i < 300000; ++i)
        map.insert(QStringLiteral("s%1/k%2").arg(i / 100).arg(i), i);
    // A single value of 20 Mi characters, to load the path for long values as well as the one for
    // many keys.
    map.insert(QStringLiteral("big"), QString(20 * 1024 * 1024, QLatin1Char('v')));
    const QByteArray content = IniText::write(map);
    const IniParse parse = IniText::read(content);
    QCOMPARE(parse.values.size(), map.size());
    // Numbers are written as plain text and come back as strings, hence the string on the right
    // side.
    QCOMPARE(parse.values.value(QStringLiteral("s2999/k299999")), QVariant(QStringLiteral("299999")));
    QCOMPARE(parse.values.value(QStringLiteral("big")).toString().size(), 20 * 1024 * 1024);
}

int main(int argc, char** argv)
{
    // Must be set before the application object is made, because that is when Qt picks its
    // platform plug-in. The offscreen one lets the test run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Fonts among the generated values need a QGuiApplication, so the application object has to
    // exist before the tests run.
    QGuiApplication app(argc, argv);
    TestIniText test;
    // qExec returns the number of failed tests, so the exit code is 0 only when all of them pass.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_initext.moc"
