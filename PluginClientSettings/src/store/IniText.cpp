#include "store/IniText.h"

#include "store/IniEscapes.h"
#include "store/IniVariantText.h"

#include <QSet>
#include <QTextCodec>

#include <algorithm>
#include <cstring>

namespace {

using Verdict = VariantStreamCheck::Verdict;

const char utf8Bom[] = "\xEF\xBB\xBF";
const int utf8BomSize = 3;
// Keys changed by one read beyond which rebuilding the maps is cheaper than patching them.
const int mostPatchedKeys = 64;

enum CharTrait { Space = 0x1, Special = 0x2 };

int charTraits(uchar ch)
{
    switch (ch) {
    case '\t':
    case ' ': return Space;
    case '\n':
    case '\r': return Space | Special;
    case '"':
    case ';':
    case '=':
    case '\\': return Special;
    default: return 0;
    }
}

struct CharTable {
    char traits[256];
    CharTable()
    {
        for (int ch = 0; ch < 256; ++ch)
            traits[ch] = char(charTraits(uchar(ch)));
    }
};

const CharTable& table()
{
    static const CharTable instance;
    return instance;
}

// Qt's line reader: a line runs to an unquoted line end or ';', a backslash takes the next character (a line end
// pair too) with it, leading blank lines and comment lines are skipped. Returns false when no line is left.
bool readLine(const QByteArray& data, int& pos, int& lineStart, int& lineLength, int& equalsPos)
{
    const char* traits = table().traits;
    const char* bytes = data.constData();
    const int size = data.size();
    bool inQuotes = false;
    equalsPos = -1;
    lineStart = pos;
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
            if (!inQuotes && equalsPos == -1)
                equalsPos = i - 1;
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
    lineLength = i - lineStart;
    return lineLength > 0;
}

QString sectionName(const QByteArray& data, int lineStart, int lineLength, bool* closed)
{
    const char* open = data.constData() + lineStart;
    const void* close = std::memchr(open, ']', size_t(lineLength));
    *closed = close != nullptr;
    const int nameLength = close ? int(static_cast<const char*>(close) - open) - 1 : lineLength - 1;
    const QByteArray name = data.mid(lineStart + 1, nameLength).trimmed();
    if (name.compare("general", Qt::CaseInsensitive) == 0)
        return QString();
    QString result;
    if (name.compare("%general", Qt::CaseInsensitive) == 0)
        result = QLatin1String(name.constData() + 1, name.size() - 1);
    else
        IniEscapes::appendUnescapedKey(name, 0, name.size(), result);
    return result + QLatin1Char('/');
}

void decodeKeyLine(const QByteArray& data, const QString& section, QTextCodec* codec, IniLine& line)
{
    int keyEnd = line.equals;
    while (keyEnd > line.start && (data.at(keyEnd - 1) == ' ' || data.at(keyEnd - 1) == '\t'))
        --keyEnd;
    line.key = section;
    IniEscapes::appendUnescapedKey(data, line.start, keyEnd, line.key);
    QString single;
    QStringList list;
    const bool isList =
        IniEscapes::unescapeStringList(data, line.equals + 1, line.start + line.length, codec, single, list);
    line.verdict = isList ? IniVariantText::fromTexts(list, &line.value) : IniVariantText::fromText(single, &line.value);
}

// Reads one parse from its bytes, taking over the lines of the previous parse that did not change.
class IniReader
{
public:
    IniReader(const QByteArray& content, const IniParse* previous) : m_previous(previous)
    {
        m_parse.content = content;
        m_parse.utf8 = content.startsWith(utf8Bom);
        if (m_parse.utf8)
            m_codec = QTextCodec::codecForName("UTF-8");
        if (m_previous && m_previous->utf8 == m_parse.utf8) {
            m_parse.sectionNames = m_previous->sectionNames;
            m_parse.sectionIndex = m_previous->sectionIndex;
        } else {
            m_previous = nullptr;
        }
        if (m_parse.sectionNames.isEmpty())
            addSection(QString());
    }

    IniParse run()
    {
        // A byte-order mark is skipped before the first line: Qt's reader leaves it in the first key.
        int pos = m_parse.utf8 ? utf8BomSize : 0;
        int section = 0;
        int reusedTail = -1;
        if (m_previous) {
            findCommonEnds();
            takePrefix(pos, section);
        }
        m_firstNew = m_parse.lines.size();
        reusedTail = scanUntilInSync(pos, section);
        m_lastNew = m_parse.lines.size();
        if (reusedTail >= 0)
            takeSuffix(reusedTail);
        if (m_previous && m_previous->uniqueKeys && patchMaps(reusedTail))
            return m_parse;
        rebuildMaps();
        return m_parse;
    }

private:
    int addSection(const QString& name)
    {
        const auto found = m_parse.sectionIndex.constFind(name);
        if (found != m_parse.sectionIndex.constEnd())
            return found.value();
        const int index = m_parse.sectionNames.size();
        m_parse.sectionNames.append(name);
        m_parse.sectionIndex.insert(name, index);
        return index;
    }

    void findCommonEnds()
    {
        const QByteArray& before = m_previous->content;
        const QByteArray& now = m_parse.content;
        const int shorter = std::min(before.size(), now.size());
        int prefix = 0;
        while (prefix < shorter && before.at(prefix) == now.at(prefix))
            ++prefix;
        int suffix = 0;
        const int suffixLimit = shorter - prefix;
        const char* beforeEnd = before.constData() + before.size();
        const char* nowEnd = now.constData() + now.size();
        while (suffix < suffixLimit && beforeEnd[-1 - suffix] == nowEnd[-1 - suffix])
            ++suffix;
        m_prefix = prefix;
        m_suffix = suffix;
        m_shift = now.size() - before.size();
    }

    void takePrefix(int& pos, int& section)
    {
        const QVector<IniLine>& old = m_previous->lines;
        int count = 0;
        while (count < old.size() && old.at(count).scanEnd < m_prefix)
            ++count;
        m_parse.lines.reserve(old.size() + 16);
        m_parse.lines.append(old.mid(0, count));
        m_oldMiddleBegin = count;
        if (count > 0) {
            const IniLine& last = old.at(count - 1);
            pos = last.scanEnd;
            section = last.isHeader() ? last.openedSection : last.section;
        }
    }

    // The old line that starts where the new one would, with the same bytes after it and the same section, or -1.
    int oldLineInSync(int pos, int section) const
    {
        if (!m_previous || pos < m_parse.content.size() - m_suffix)
            return -1;
        const QVector<IniLine>& old = m_previous->lines;
        const int oldPos = pos - m_shift;
        const auto found = std::lower_bound(old.cbegin() + m_oldMiddleBegin, old.cend(), oldPos,
                                            [](const IniLine& line, int at) { return line.scanFrom < at; });
        if (found == old.cend() || found->scanFrom != oldPos || found->section != section)
            return -1;
        return int(found - old.cbegin());
    }

    // Reads new lines from pos; returns the index of the old line from which on the rest is unchanged, or -1.
    int scanUntilInSync(int pos, int section)
    {
        const QByteArray& data = m_parse.content;
        for (;;) {
            const int inSync = oldLineInSync(pos, section);
            if (inSync >= 0)
                return inSync;
            IniLine line;
            line.scanFrom = pos;
            if (!readLine(data, pos, line.start, line.length, line.equals))
                return -1;
            line.scanEnd = pos;
            line.section = section;
            if (data.at(line.start) == '[') {
                bool closed = false;
                section = addSection(sectionName(data, line.start, line.length, &closed));
                line.openedSection = section;
                line.malformed = !closed;
            } else if (line.equals < 0) {
                line.malformed = data.at(line.start) != ';';
            } else {
                decodeKeyLine(data, m_parse.sectionNames.at(section), m_codec, line);
            }
            m_parse.lines.append(line);
        }
    }

    void takeSuffix(int from)
    {
        const QVector<IniLine>& old = m_previous->lines;
        for (int i = from; i < old.size(); ++i) {
            m_parse.lines.append(old.at(i));
            IniLine& line = m_parse.lines.last();
            line.scanFrom += m_shift;
            line.scanEnd += m_shift;
            line.start += m_shift;
            if (line.equals >= 0)
                line.equals += m_shift;
        }
    }

    QByteArray lineBytes(const IniLine& line) const { return m_parse.content.mid(line.start, line.length); }

    void place(const IniLine& line)
    {
        if (line.verdict == Verdict::Loadable)
            m_parse.values.insert(line.key, line.value);
        else if (line.verdict == Verdict::Foreign)
            m_parse.foreignLines.insert(line.key, lineBytes(line));
        else
            m_parse.damagedKeys.insert(
                std::lower_bound(m_parse.damagedKeys.begin(), m_parse.damagedKeys.end(), line.key), line.key);
    }

    void unplace(const QString& key)
    {
        if (m_parse.values.contains(key))
            m_parse.values.remove(key);
        if (m_parse.foreignLines.contains(key))
            m_parse.foreignLines.remove(key);
        m_parse.damagedKeys.removeOne(key);
    }

    bool wasPlaced(const QString& key) const
    {
        return m_previous->values.contains(key) || m_previous->foreignLines.contains(key)
            || std::binary_search(m_previous->damagedKeys.cbegin(), m_previous->damagedKeys.cend(), key);
    }

    // Updates the previous maps for the lines that changed, while no key comes from two lines. Returns false
    // when the change is too large or makes a key come from two lines: the maps are then rebuilt.
    bool patchMaps(int reusedTail)
    {
        const QVector<IniLine>& old = m_previous->lines;
        const int oldMiddleEnd = reusedTail >= 0 ? reusedTail : old.size();
        QHash<QString, int> removed;
        QHash<QString, int> added;
        int malformed = m_previous->malformedLines;
        for (int i = m_oldMiddleBegin; i < oldMiddleEnd; ++i) {
            malformed -= old.at(i).malformed ? 1 : 0;
            if (old.at(i).hasKey())
                ++removed[old.at(i).key];
        }
        for (int i = m_firstNew; i < m_lastNew; ++i) {
            malformed += m_parse.lines.at(i).malformed ? 1 : 0;
            if (m_parse.lines.at(i).hasKey())
                added[m_parse.lines.at(i).key] = i;
        }
        if (removed.size() + added.size() > mostPatchedKeys)
            return false;
        for (auto it = added.cbegin(); it != added.cend(); ++it) {
            const int before = wasPlaced(it.key()) ? 1 : 0;
            if (before - removed.value(it.key()) + addedCount(it.key()) > 1)
                return false;
        }
        m_parse.values = m_previous->values;
        m_parse.foreignLines = m_previous->foreignLines;
        m_parse.damagedKeys = m_previous->damagedKeys;
        for (auto it = removed.cbegin(); it != removed.cend(); ++it) {
            if (!added.contains(it.key()))
                unplace(it.key());
        }
        for (auto it = added.cbegin(); it != added.cend(); ++it) {
            unplace(it.key());
            place(m_parse.lines.at(it.value()));
        }
        m_parse.malformedLines = malformed;
        m_parse.wellFormed = malformed == 0;
        m_parse.uniqueKeys = true;
        return true;
    }

    int addedCount(const QString& key) const
    {
        int count = 0;
        for (int i = m_firstNew; i < m_lastNew; ++i)
            count += m_parse.lines.at(i).hasKey() && m_parse.lines.at(i).key == key ? 1 : 0;
        return count;
    }

    // Qt parses the sections in the order of their names, each one's lines in file order: the last wins.
    void rebuildMaps()
    {
        QVector<int> order(m_parse.sectionNames.size());
        QVector<int> rank(m_parse.sectionNames.size());
        for (int i = 0; i < order.size(); ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(),
                  [this](int a, int b) { return m_parse.sectionNames.at(a) < m_parse.sectionNames.at(b); });
        for (int i = 0; i < order.size(); ++i)
            rank[order.at(i)] = i;

        QVector<int> keyLines;
        int malformed = 0;
        for (int i = 0; i < m_parse.lines.size(); ++i) {
            malformed += m_parse.lines.at(i).malformed ? 1 : 0;
            if (m_parse.lines.at(i).hasKey())
                keyLines.append(i);
        }
        std::stable_sort(keyLines.begin(), keyLines.end(), [this, &rank](int a, int b) {
            return rank.at(m_parse.lines.at(a).section) < rank.at(m_parse.lines.at(b).section);
        });
        QHash<QString, int> winner;
        winner.reserve(keyLines.size());
        for (const int i : keyLines)
            winner.insert(m_parse.lines.at(i).key, i);
        m_parse.uniqueKeys = winner.size() == keyLines.size();
        for (auto it = winner.cbegin(); it != winner.cend(); ++it) {
            const IniLine& line = m_parse.lines.at(it.value());
            if (line.verdict == Verdict::Loadable)
                m_parse.values.insert(line.key, line.value);
            else if (line.verdict == Verdict::Foreign)
                m_parse.foreignLines.insert(line.key, lineBytes(line));
            else
                m_parse.damagedKeys.append(line.key);
        }
        std::sort(m_parse.damagedKeys.begin(), m_parse.damagedKeys.end());
        m_parse.malformedLines = malformed;
        m_parse.wellFormed = malformed == 0;
    }

    IniParse m_parse;
    const IniParse* m_previous;
    QTextCodec* m_codec = nullptr;
    int m_prefix = 0;
    int m_suffix = 0;
    int m_shift = 0;
    int m_oldMiddleBegin = 0;
    int m_firstNew = 0;
    int m_lastNew = 0;
};

QByteArray sectionHeader(const QString& section)
{
    QByteArray escaped;
    IniEscapes::appendEscapedKey(section, escaped);
    if (escaped.isEmpty())
        return "[General]";
    if (escaped.compare("general", Qt::CaseInsensitive) == 0)
        return "[%General]";
    return '[' + escaped + ']';
}

// Qt writes a list as one when it is a string list or a variant list of other than one element.
bool writtenAsList(const QVariant& value)
{
    return value.userType() == QMetaType::QStringList
        || (value.userType() == QMetaType::QVariantList && value.toList().size() != 1);
}

void appendValue(const QVariant& value, QByteArray& out)
{
    if (writtenAsList(value))
        IniEscapes::appendEscapedStringList(IniVariantText::toTexts(value.toList()), out);
    else
        IniEscapes::appendEscapedString(IniVariantText::toText(value), out);
}

} // namespace

IniParse IniText::read(const QByteArray& content, const IniParse* previous)
{
    if (previous && previous->content == content)
        return *previous;
    return IniReader(content, previous).run();
}

QByteArray IniText::write(const QSettings::SettingsMap& map, const char* lineEnd)
{
    // A key's section is what comes before its first '/'; of two keys that meet there, the later one is written.
    QMap<QString, QMap<QString, const QVariant*>> sections;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const int slash = it.key().indexOf(QLatin1Char('/'));
        if (slash < 0)
            sections[QString()].insert(it.key(), &it.value());
        else
            sections[it.key().left(slash)].insert(it.key().mid(slash + 1), &it.value());
    }
    QByteArray out;
    for (auto section = sections.cbegin(); section != sections.cend(); ++section) {
        if (section != sections.cbegin())
            out += lineEnd;
        out += sectionHeader(section.key());
        out += lineEnd;
        for (auto entry = section.value().cbegin(); entry != section.value().cend(); ++entry) {
            IniEscapes::appendEscapedKey(entry.key(), out);
            out += '=';
            appendValue(*entry.value(), out);
            out += lineEnd;
        }
    }
    return out;
}
