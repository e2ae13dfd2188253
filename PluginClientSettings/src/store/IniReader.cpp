#include "store/IniReader.h"

#include "store/IniEscapes.h"
#include "store/IniVariantText.h"

#include <QTextCodec>

#include <algorithm>
#include <utility>
#include <cstring>

namespace {

const char utf8Bom[] = "\xEF\xBB\xBF";
const int utf8BomSize = 3;
// Changed keys beyond which building the maps again is cheaper than patching them.
const int mostPatchedKeys = 64;
// Bytes compared at once while looking for the first and last difference.
const int compareBlock = 4096;

enum CharTrait { Space = 0x1, Special = 0x2 };

struct CharTraits {
    char of[256] = {};
    CharTraits()
    {
        of[uchar('\t')] = of[uchar(' ')] = Space;
        of[uchar('\n')] = of[uchar('\r')] = Space | Special;
        of[uchar('"')] = of[uchar(';')] = of[uchar('=')] = of[uchar('\\')] = Special;
    }
};

const char* charTraits()
{
    static const CharTraits traits;
    return traits.of;
}

// Qt's line reader: a line runs to an unquoted line end or ';', a backslash takes the next character (a line end
// pair too) with it, leading blank lines and comment lines are skipped. Returns false when no line is left.
bool readLine(const QByteArray& data, int& pos, IniLine& line)
{
    const char* traits = charTraits();
    const char* bytes = data.constData();
    const int size = data.size();
    bool inQuotes = false;
    line.equals = -1;
    int lineStart = pos;
    while (lineStart < size && (traits[uchar(bytes[lineStart])] & Space))
        ++lineStart;
    int i = lineStart;
    while (i < size) {
        while (!(traits[uchar(bytes[i])] & Special)) {
            if (++i == size)
                goto done;
        }
        const char ch = bytes[i++];
        if (ch == '=') {
            if (!inQuotes && line.equals == -1)
                line.equals = i - 1;
        } else if (ch == '\n' || ch == '\r') {
            if (i == lineStart + 1) {
                ++lineStart;
            } else if (!inQuotes) {
                --i;
                goto done;
            }
        } else if (ch == '\\') {
            if (i < size) {
                const char escaped = bytes[i++];
                if (i < size) {
                    const char next = bytes[i];
                    if ((escaped == '\n' && next == '\r') || (escaped == '\r' && next == '\n'))
                        ++i;
                }
            }
        } else if (ch == '"') {
            inQuotes = !inQuotes;
        } else if (i == lineStart + 1) { // ';' opening a comment line
            while (i < size && bytes[i] != '\n' && bytes[i] != '\r')
                ++i;
            while (i < size && (traits[uchar(bytes[i])] & Space))
                ++i;
            lineStart = i;
        } else if (!inQuotes) {
            --i;
            goto done;
        }
    }
done:
    pos = i;
    line.start = lineStart;
    line.length = i - lineStart;
    return line.length > 0;
}

QString sectionName(const QByteArray& data, const IniLine& line, bool* closed)
{
    const char* open = data.constData() + line.start;
    const void* close = std::memchr(open, ']', size_t(line.length));
    *closed = close != nullptr;
    const int nameLength = close ? int(static_cast<const char*>(close) - open) - 1 : line.length - 1;
    const QByteArray name = data.mid(line.start + 1, nameLength).trimmed();
    if (name.compare("general", Qt::CaseInsensitive) == 0)
        return QString();
    QString result;
    if (name.compare("%general", Qt::CaseInsensitive) == 0)
        result = QLatin1String(name.constData() + 1, name.size() - 1);
    else
        IniEscapes::appendUnescapedKey(name, 0, name.size(), result);
    return result + QLatin1Char('/');
}

int commonPrefix(const char* a, const char* b, int size)
{
    int at = 0;
    while (at + compareBlock <= size && std::memcmp(a + at, b + at, compareBlock) == 0)
        at += compareBlock;
    while (at < size && a[at] == b[at])
        ++at;
    return at;
}

// a and b point just past the ends compared.
int commonSuffix(const char* aEnd, const char* bEnd, int size)
{
    int length = 0;
    while (length + compareBlock <= size
           && std::memcmp(aEnd - length - compareBlock, bEnd - length - compareBlock, compareBlock) == 0)
        length += compareBlock;
    while (length < size && aEnd[-1 - length] == bEnd[-1 - length])
        ++length;
    return length;
}

// The winners by key: the maps built in this order have their nodes in memory as Qt walks them at every read.
QVector<QHash<QString, int>::const_iterator> inKeyOrder(const QHash<QString, int>& winner)
{
    QVector<QHash<QString, int>::const_iterator> ordered;
    ordered.reserve(winner.size());
    for (auto it = winner.cbegin(); it != winner.cend(); ++it)
        ordered.append(it);
    std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.key() < b.key(); });
    return ordered;
}

} // namespace

IniReader::IniReader(const QByteArray& content, IniParse previous)
{
    const bool utf8 = content.startsWith(utf8Bom);
    // Lines decoded with another codec are of no use.
    if (previous.utf8 == utf8)
        m_parse = std::move(previous);
    m_oldContent = m_parse.content;
    m_parse.content = content;
    m_parse.utf8 = utf8;
    if (utf8)
        m_codec = QTextCodec::codecForName("UTF-8");
    if (m_parse.sectionNames.isEmpty())
        addSection(QString());
}

IniParse IniReader::run()
{
    // A byte-order mark is skipped before the first line: Qt's reader leaves it in the first key.
    int pos = m_parse.utf8 ? utf8BomSize : 0;
    int section = 0;
    findCommonEnds();
    m_oldMiddleBegin = takePrefix(pos, section);
    const int reusedTail = scanUntilInSync(pos, section);
    const int oldMiddleEnd = reusedTail >= 0 ? reusedTail : m_parse.lines.size();
    const bool patchable = m_parse.uniqueKeys && !m_parse.lines.isEmpty();
    int malformedRemoved = 0;
    const QHash<QString, int> removed = patchable ? removedKeys(oldMiddleEnd, &malformedRemoved) : QHash<QString, int>();
    splice(oldMiddleEnd);
    if (!patchable || !patchMaps(removed, malformedRemoved))
        rebuildMaps();
    return std::move(m_parse);
}

int IniReader::addSection(const QString& name)
{
    const auto found = m_parse.sectionIndex.constFind(name);
    if (found != m_parse.sectionIndex.constEnd())
        return found.value();
    const int index = m_parse.sectionNames.size();
    m_parse.sectionNames.append(name);
    m_parse.sectionIndex.insert(name, index);
    return index;
}

void IniReader::findCommonEnds()
{
    const QByteArray& now = m_parse.content;
    const int shorter = std::min(m_oldContent.size(), now.size());
    m_prefix = commonPrefix(m_oldContent.constData(), now.constData(), shorter);
    m_suffix = commonSuffix(m_oldContent.constData() + m_oldContent.size(), now.constData() + now.size(),
                            shorter - m_prefix);
    m_shift = now.size() - m_oldContent.size();
}

// The number of old lines the new bytes begin with; pos and section are left where the next line starts.
int IniReader::takePrefix(int& pos, int& section) const
{
    const QVector<IniLine>& old = m_parse.lines;
    // A line is the same where every byte the reader looked at is the same.
    const auto end = std::partition_point(old.cbegin(), old.cend(),
                                          [this](const IniLine& line) { return line.scanEnd < m_prefix; });
    const int count = int(end - old.cbegin());
    if (count > 0) {
        const IniLine& last = old.at(count - 1);
        pos = last.scanEnd;
        section = last.isHeader() ? last.openedSection : last.section;
    }
    return count;
}

// The old line that starts where the new one would, with the same bytes after it and the same section, or -1.
int IniReader::oldLineInSync(int pos, int section) const
{
    if (pos < m_parse.content.size() - m_suffix)
        return -1;
    const QVector<IniLine>& old = m_parse.lines;
    const int oldPos = pos - m_shift;
    const auto found = std::lower_bound(old.cbegin() + m_oldMiddleBegin, old.cend(), oldPos,
                                        [](const IniLine& line, int at) { return line.scanFrom < at; });
    if (found == old.cend() || found->scanFrom != oldPos || found->section != section)
        return -1;
    return int(found - old.cbegin());
}

// Reads new lines from pos; returns the index of the old line from which on the rest is unchanged, or -1.
int IniReader::scanUntilInSync(int pos, int section)
{
    for (;;) {
        const int inSync = oldLineInSync(pos, section);
        if (inSync >= 0 || !nextLine(pos, section))
            return inSync;
    }
}

bool IniReader::nextLine(int& pos, int& section)
{
    const QByteArray& data = m_parse.content;
    IniLine line;
    line.scanFrom = pos;
    if (!readLine(data, pos, line))
        return false;
    line.scanEnd = pos;
    line.section = section;
    Decoded decoded;
    if (data.at(line.start) == '[') {
        bool closed = false;
        section = addSection(sectionName(data, line, &closed));
        line.openedSection = section;
        line.malformed = !closed;
    } else if (line.equals < 0) {
        line.malformed = data.at(line.start) != ';';
    } else {
        decoded.key = lineKey(data, m_parse.sectionNames.at(line.section), line);
        decoded.verdict = valueOf(line, &decoded.value);
    }
    m_fresh.append(line);
    m_decoded.append(std::move(decoded));
    return true;
}

// The keys of the old lines about to be replaced, decoded from the old bytes: the parse keeps no key per line.
QHash<QString, int> IniReader::removedKeys(int oldMiddleEnd, int* malformedRemoved) const
{
    QHash<QString, int> removed;
    for (int i = m_oldMiddleBegin; i < oldMiddleEnd && removed.size() <= mostPatchedKeys; ++i) {
        const IniLine& line = m_parse.lines.at(i);
        *malformedRemoved += line.malformed ? 1 : 0;
        if (line.hasKey())
            ++removed[lineKey(m_oldContent, m_parse.sectionNames.at(line.section), line)];
    }
    return removed;
}

// Replaces the old lines between the unchanged ends with the fresh ones and moves the lines after them.
void IniReader::splice(int oldMiddleEnd)
{
    QVector<IniLine>& lines = m_parse.lines;
    const int oldCount = oldMiddleEnd - m_oldMiddleBegin;
    const int newCount = m_fresh.size();
    if (newCount > oldCount)
        lines.insert(m_oldMiddleBegin, newCount - oldCount, IniLine());
    else if (newCount < oldCount)
        lines.remove(m_oldMiddleBegin, oldCount - newCount);
    IniLine* data = lines.data();
    std::copy(m_fresh.cbegin(), m_fresh.cend(), data + m_oldMiddleBegin);
    if (m_shift != 0) {
        for (int i = m_oldMiddleBegin + newCount; i < lines.size(); ++i)
            data[i].shift(m_shift);
    }
    m_firstNew = m_oldMiddleBegin;
}

QString IniReader::lineKey(const QByteArray& data, const QString& section, const IniLine& line)
{
    int keyEnd = line.equals;
    while (keyEnd > line.start && (data.at(keyEnd - 1) == ' ' || data.at(keyEnd - 1) == '\t'))
        --keyEnd;
    QString key = section;
    IniEscapes::appendUnescapedKey(data, line.start, keyEnd, key);
    return key;
}

QString IniReader::keyOf(const IniLine& line) const
{
    return lineKey(m_parse.content, m_parse.sectionNames.at(line.section), line);
}

IniReader::Verdict IniReader::valueOf(const IniLine& line, QVariant* value) const
{
    QString single;
    QStringList list;
    const bool isList = IniEscapes::unescapeStringList(m_parse.content, line.equals + 1, line.start + line.length,
                                                       m_codec, single, list);
    return isList ? IniVariantText::fromTexts(list, value) : IniVariantText::fromText(single, value);
}

const IniReader::Decoded* IniReader::decodedNew(int line) const
{
    const int index = line - m_firstNew;
    return index >= 0 && index < m_decoded.size() ? &m_decoded.at(index) : nullptr;
}

// Updates the previous maps for the lines that changed, while no key comes from two lines. Returns false
// when the change is too large or makes a key come from two lines: the maps are then built again.
bool IniReader::patchMaps(const QHash<QString, int>& removed, int malformedRemoved)
{
    QHash<QString, int> added;
    int malformedAdded = 0;
    for (int i = 0; i < m_fresh.size(); ++i) {
        malformedAdded += m_fresh.at(i).malformed ? 1 : 0;
        if (m_fresh.at(i).hasKey())
            ++added[m_decoded.at(i).key];
    }
    if (removed.size() > mostPatchedKeys || added.size() > mostPatchedKeys || !keysStayUnique(removed, added))
        return false;
    for (auto it = removed.cbegin(); it != removed.cend(); ++it) {
        if (!added.contains(it.key()))
            unplace(it.key());
    }
    for (int i = 0; i < m_fresh.size(); ++i) {
        IniLine& line = m_parse.lines[m_firstNew + i];
        if (!line.hasKey())
            continue;
        const Decoded& decoded = m_decoded.at(i);
        unplace(decoded.key);
        place(decoded.key, decoded.verdict, decoded.value, line);
        line.winner = true;
    }
    std::sort(m_parse.damagedKeys.begin(), m_parse.damagedKeys.end());
    m_parse.malformedLines += malformedAdded - malformedRemoved;
    m_parse.wellFormed = m_parse.malformedLines == 0;
    return true;
}

bool IniReader::keysStayUnique(const QHash<QString, int>& removed, const QHash<QString, int>& added) const
{
    for (auto it = added.cbegin(); it != added.cend(); ++it) {
        const int before = isPlaced(it.key()) ? 1 : 0;
        if (before - removed.value(it.key()) + it.value() > 1)
            return false;
    }
    return true;
}

// Qt parses the sections in the order of their names, each one's lines in file order: the last line of a key
// wins. A winner that won before keeps its value from the previous maps; the rest is decoded.
void IniReader::rebuildMaps()
{
    const QSettings::SettingsMap oldValues = m_parse.values;
    const QMap<QString, QByteArray> oldForeign = m_parse.foreignLines;
    m_parse.values.clear();
    m_parse.foreignLines.clear();
    m_parse.damagedKeys.clear();
    const QVector<int> keyLines = keyLinesInQtOrder();
    QHash<QString, int> winner;
    winner.reserve(keyLines.size());
    for (const int i : keyLines) {
        const Decoded* decoded = decodedNew(i);
        winner.insert(decoded ? decoded->key : keyOf(m_parse.lines.at(i)), i);
    }
    m_parse.uniqueKeys = winner.size() == keyLines.size();
    for (const auto& it : inKeyOrder(winner)) {
        const IniLine& line = m_parse.lines.at(it.value());
        const Decoded* decoded = decodedNew(it.value());
        QVariant value;
        Verdict verdict = Verdict::Loadable;
        if (decoded) {
            value = decoded->value;
            verdict = decoded->verdict;
        } else if (line.winner && oldValues.contains(it.key())) {
            value = oldValues.value(it.key());
        } else if (line.winner && !oldForeign.contains(it.key())) {
            verdict = Verdict::Damaged;
        } else {
            verdict = valueOf(line, &value);
        }
        placeLast(it.key(), verdict, value, line);
    }
    int malformed = 0;
    for (IniLine& line : m_parse.lines) {
        malformed += line.malformed ? 1 : 0;
        line.winner = false;
    }
    for (auto it = winner.cbegin(); it != winner.cend(); ++it)
        m_parse.lines[it.value()].winner = true;
    std::sort(m_parse.damagedKeys.begin(), m_parse.damagedKeys.end());
    m_parse.malformedLines = malformed;
    m_parse.wellFormed = malformed == 0;
}

QVector<int> IniReader::keyLinesInQtOrder() const
{
    QVector<int> order(m_parse.sectionNames.size());
    for (int i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(),
              [this](int a, int b) { return m_parse.sectionNames.at(a) < m_parse.sectionNames.at(b); });
    QVector<int> rank(order.size());
    for (int i = 0; i < order.size(); ++i)
        rank[order.at(i)] = i;
    QVector<int> keyLines;
    for (int i = 0; i < m_parse.lines.size(); ++i) {
        if (m_parse.lines.at(i).hasKey())
            keyLines.append(i);
    }
    std::stable_sort(keyLines.begin(), keyLines.end(), [this, &rank](int a, int b) {
        return rank.at(m_parse.lines.at(a).section) < rank.at(m_parse.lines.at(b).section);
    });
    return keyLines;
}

void IniReader::place(const QString& key, Verdict verdict, const QVariant& value, const IniLine& line)
{
    if (verdict == Verdict::Loadable)
        m_parse.values.insert(key, value);
    else if (verdict == Verdict::Foreign)
        m_parse.foreignLines.insert(key, m_parse.content.mid(line.start, line.length));
    else
        m_parse.damagedKeys.append(key); // sorted once all are placed
}

void IniReader::placeLast(const QString& key, Verdict verdict, const QVariant& value, const IniLine& line)
{
    if (verdict == Verdict::Loadable)
        m_parse.values.insert(m_parse.values.cend(), key, value);
    else
        place(key, verdict, value, line);
}

void IniReader::unplace(const QString& key)
{
    if (m_parse.values.contains(key))
        m_parse.values.remove(key);
    if (m_parse.foreignLines.contains(key))
        m_parse.foreignLines.remove(key);
    m_parse.damagedKeys.removeOne(key);
}

bool IniReader::isPlaced(const QString& key) const
{
    return m_parse.values.contains(key) || m_parse.foreignLines.contains(key)
        || std::binary_search(m_parse.damagedKeys.cbegin(), m_parse.damagedKeys.cend(), key);
}
