/*
 * Converts keys and values between QString and INI bytes, in both directions. The writers append
 * to a buffer that may already hold other text, so they touch only what lies after their own
 * start. Keys are escaped per character and read back in one pass. Values are read by
 * ValueUnescaper, which walks the bytes once, splits at unquoted commas and tracks which trailing
 * spaces may be dropped. Writer and reader depend on each other: a numeric escape has no fixed
 * length, so the writer must keep the next character from being taken as a digit.
 */
#include "store/IniEscapes.h"

#include <QTextCodec>

namespace {

// Room for more at the end of out, grown by at least half: the whole file is written into one buffer, and room
// made to measure at every value would move the buffer again at every value.
void reserveRoom(QByteArray& out, int more)
{
    const int needed = out.size() + more;
    if (needed > out.capacity())
        out.reserve(qMax(needed, out.capacity() + out.capacity() / 2));
}

const char hexDigits[] = "0123456789ABCDEF";

// ASCII only: an accented letter is not plain and gets a percent code.
bool isPlainKeyCharacter(uint ch)
{
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_'
        || ch == '-' || ch == '.';
}

bool isHexDigit(char ch)
{
    return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F') || (ch >= 'a' && ch <= 'f');
}

int hexValue(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    // Expects a hex digit. Setting bit 0x20 turns upper case into lower: 'B' (0x42) becomes 'b'
    // (0x62), which gives 1 + 10 = 11.
    return (ch | 0x20) - 'a' + 10;
}

// The single-character escapes the reader knows; any other escaped character is dropped.
char simpleEscape(char ch)
{
    switch (ch) {
    case 'a': return '\a';
    case 'b': return '\b';
    case 'f': return '\f';
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    case 'v': return '\v';
    case '"':
    case '?':
    case '\'':
    case '\\': return ch;
    // 0 means "not a simple escape", so the caller goes on to try \x, octal digits and line ends;
    // "\0" itself is read as octal.
    default: return 0;
    }
}

// Characters before limit stay even if they are blanks: they came from an escape or a quoted part,
// or were there before.
void chopTrailingSpaces(QString& text, int limit)
{
    int n = text.size();
    while (n > limit && (text.at(n - 1) == QLatin1Char(' ') || text.at(n - 1) == QLatin1Char('\t')))
        --n;
    text.truncate(n);
}

// Written without padding, so 1 gives "\x1". The reader takes hex digits for as long as they
// follow, which is why appendEscapedString must watch the next character.
void appendHexEscape(uint ch, QByteArray& out)
{
    out += "\\x";
    out += QByteArray::number(ch, 16);
}

// Reads value text as Qt's reader does: a small state machine over escapes, quotes and commas.
class ValueUnescaper
{
public:
    ValueUnescaper(const QByteArray& text, int from, int to, QTextCodec* codec, QString& single, QStringList& list)
        : m_text(text), m_at(from), m_to(to), m_codec(codec), m_single(single), m_list(list)
    {
    }

    bool run()
    {
        skipSpaces();
        // Marks how much of the current element is protected from chopping; it moves forward after
        // each escape and each closing quote.
        int chopLimit = m_single.size();
        while (m_at < m_to) {
            const char ch = m_text.at(m_at);
            if (ch == '\\') {
                if (!escape())
                    break;
                chopLimit = m_single.size();
            } else if (ch == '"') {
                ++m_at;
                // Stays set until the next comma, even after the quote closes, so the trailing
                // spaces of a partly quoted element are kept.
                m_currentQuoted = true;
                m_inQuotes = !m_inQuotes;
                if (!m_inQuotes) {
                    skipSpaces();
                    chopLimit = m_single.size();
                }
            } else if (ch == ',' && !m_inQuotes) {
                if (!m_currentQuoted)
                    chopTrailingSpaces(m_single, chopLimit);
                m_isList = true;
                m_list.append(m_single);
                m_single.clear();
                m_currentQuoted = false;
                ++m_at;
                skipSpaces();
                chopLimit = m_single.size();
            } else {
                plainRun();
            }
        }
        if (m_at >= m_to && !m_endedInEscape && !m_currentQuoted)
            chopTrailingSpaces(m_single, chopLimit);
        // The element after the last comma has no comma to add it, so it is added here: "a," gives
        // "a" and an empty text.
        if (m_isList)
            m_list.append(m_single);
        return m_isList;
    }

private:
    void skipSpaces()
    {
        while (m_at < m_to && (m_text.at(m_at) == ' ' || m_text.at(m_at) == '\t'))
            ++m_at;
    }

    // After a backslash. Returns false where the text ends inside the escape (Qt then keeps trailing spaces).
    bool escape()
    {
        ++m_at;
        if (m_at >= m_to)
            return stopInEscape();
        const char ch = m_text.at(m_at++);
        if (const char simple = simpleEscape(ch)) {
            m_single += QLatin1Char(simple);
            return true;
        }
        if (ch == 'x') {
            if (m_at >= m_to)
                return stopInEscape();
            // Without a digit after it, "\x" adds nothing and reading goes on at the next byte.
            if (isHexDigit(m_text.at(m_at)))
                return numericEscape(4, 16);
        } else if (ch >= '0' && ch <= '7') {
            // The first octal digit is already consumed and becomes the starting value, so
            // numericEscape clears the value only for base 16. "\101" goes 1, 8, 65, which is 'A'.
            m_escapeValue = char16_t(ch - '0');
            return numericEscape(3, 8);
        } else if (ch == '\n' || ch == '\r') {
            // A backslash before a line end joins the lines; "\r\n" or "\n\r" counts as one line
            // end.
            skipPairedLineEnd(ch);
        }
        return true;
    }

    // Digits of a \x or octal escape; the value wraps at 16 bits, as Qt's does.
    bool numericEscape(int shift, int base)
    {
        if (base == 16)
            m_escapeValue = 0;
        while (m_at < m_to) {
            const char ch = m_text.at(m_at);
            const bool digit = base == 16 ? isHexDigit(ch) : (ch >= '0' && ch <= '7');
            if (!digit) {
                m_single += QChar(m_escapeValue);
                return true;
            }
            // The cast keeps the low 16 bits: "\x12345" gives 0x2345.
            m_escapeValue = char16_t((m_escapeValue << shift) + hexValue(ch));
            ++m_at;
        }
        // The text ended among the digits: the character still counts, but run() is told to stop.
        m_single += QChar(m_escapeValue);
        return stopInEscape();
    }

    void skipPairedLineEnd(char first)
    {
        if (m_at < m_to) {
            const char second = m_text.at(m_at);
            if ((second == '\n' || second == '\r') && second != first)
                ++m_at;
        }
    }

    bool stopInEscape()
    {
        m_endedInEscape = true;
        return false;
    }

    void plainRun()
    {
        // Takes the first byte unchecked, since it may be a comma inside quotes; this also ensures
        // that each call moves forward.
        int end = m_at + 1;
        while (end < m_to) {
            const char ch = m_text.at(end);
            if (ch == '\\' || ch == '"' || ch == ',')
                break;
            ++end;
        }
        if (m_codec)
            m_single += m_codec->toUnicode(m_text.constData() + m_at, end - m_at);
        else
            m_single += QLatin1String(m_text.constData() + m_at, end - m_at);
        m_at = end;
    }

    const QByteArray& m_text;
    int m_at;
    const int m_to;
    QTextCodec* const m_codec;
    QString& m_single;
    QStringList& m_list;
    bool m_isList = false;
    bool m_inQuotes = false;
    bool m_currentQuoted = false;
    bool m_endedInEscape = false;
    char16_t m_escapeValue = 0;
};

// Where the bytes from "from" on that a key takes as they are end: at a separator's or a code's mark.
int endOfPlainKeyBytes(const QByteArray& key, int from, int to)
{
    int end = from;
    while (end < to && key.at(end) != '\\' && key.at(end) != '%')
        ++end;
    return end;
}

} // namespace

void IniEscapes::appendEscapedKey(const QString& key, QByteArray& out)
{
    reserveRoom(out, key.size() * 3 / 2);
    for (const QChar qch : key) {
        const uint ch = qch.unicode();
        if (ch == '/') {
            out += '\\';
        } else if (isPlainKeyCharacter(ch)) {
            out += char(ch);
        } else if (ch <= 0xFF) {
            out += '%';
            out += hexDigits[ch / 16];
            out += hexDigits[ch % 16];
        } else {
            // Four digits for one UTF-16 unit: U+20AC gives "%U20AC", and a surrogate pair gives
            // two such codes.
            out += "%U";
            for (int shift = 12; shift >= 0; shift -= 4)
                out += hexDigits[(ch >> shift) & 0xF];
        }
    }
}

void IniEscapes::appendUnescapedKey(const QByteArray& key, int from, int to, QString& out)
{
    // Every byte gives at most one character.
    out.reserve(out.size() + (to - from));
    int i = from;
    while (i < to) {
        const int plainEnd = endOfPlainKeyBytes(key, i, to);
        if (plainEnd > i) {
            out += QLatin1String(key.constData() + i, plainEnd - i);
            i = plainEnd;
            continue;
        }
        const uchar ch = uchar(key.at(i));
        if (ch == '\\') {
            out += QLatin1Char('/');
            ++i;
            continue;
        }
        // A '%' as the last byte has no digits after it and stands for itself.
        if (ch != '%' || i == to - 1) {
            out += QLatin1Char(char(ch));
            ++i;
            continue;
        }
        const bool wide = key.at(i + 1) == 'U';
        const int firstDigit = wide ? i + 2 : i + 1;
        const int digits = wide ? 4 : 2;
        bool ok = false;
        // A code that would run past to leaves ok false, like one with bad digits; then only the
        // '%' is taken literally and the bytes after it are read afresh.
        const int code = firstDigit + digits > to ? 0 : key.mid(firstDigit, digits).toInt(&ok, 16);
        if (!ok) {
            out += QLatin1Char('%');
            ++i;
            continue;
        }
        out += QChar(code);
        i = firstDigit + digits;
    }
}

void IniEscapes::appendEscapedString(const QString& text, QByteArray& out)
{
    bool needsQuotes = false;
    bool escapeNextIfHexDigit = false;
    const int start = out.size();
    reserveRoom(out, text.size() * 3 / 2);
    for (const QChar qch : text) {
        const uint ch = qch.unicode();
        if (ch == ';' || ch == ',' || ch == '=')
            needsQuotes = true;
        // A digit right after a numeric escape would be read as part of it.
        if (escapeNextIfHexDigit && ch < 0x80 && isHexDigit(char(ch))) {
            appendHexEscape(ch, out);
            continue;
        }
        escapeNextIfHexDigit = false;
        switch (ch) {
        case '\0':
            out += "\\0";
            escapeNextIfHexDigit = true;
            break;
        case '\a': out += "\\a"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\v': out += "\\v"; break;
        case '"':
        case '\\':
            out += '\\';
            out += char(ch);
            break;
        default:
            // Keeps the output pure ASCII, so it reads back the same through any ASCII-compatible
            // codec: 0xE9 becomes "\xe9".
            if (ch <= 0x1F || ch >= 0x7F) {
                appendHexEscape(ch, out);
                escapeNextIfHexDigit = true;
            } else {
                out += char(ch);
            }
        }
    }
    // Unquoted spaces at either end would be lost on reading. Tabs need no check, as they are
    // written as "\t". An empty text writes nothing, and the size test keeps at() from reading
    // past the end.
    if (needsQuotes || (start < out.size() && (out.at(start) == ' ' || out.at(out.size() - 1) == ' '))) {
        out.insert(start, '"');
        out += '"';
    }
}

void IniEscapes::appendEscapedStringList(const QStringList& texts, QByteArray& out)
{
    if (texts.isEmpty()) {
        out += "@Invalid()";
        return;
    }
    for (int i = 0; i < texts.size(); ++i) {
        if (i != 0)
            out += ", ";
        // Commas inside an element are quoted by this call, so only the separators split the list
        // on reading. A list of one gets no separator and reads back as a single text.
        appendEscapedString(texts.at(i), out);
    }
}

bool IniEscapes::unescapeStringList(const QByteArray& text, int from, int to, QTextCodec* codec, QString& single,
                                    QStringList& list)
{
    // Results are added to what single and list already hold, so both should come in empty. For a
    // list, single is left holding the last element.
    return ValueUnescaper(text, from, to, codec, single, list).run();
}
