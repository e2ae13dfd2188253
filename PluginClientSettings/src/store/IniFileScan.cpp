#include "store/IniFileScan.h"

#include "store/ByteSet.h"

#include <QString>
#include <QTextCodec>

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace {

// Per-byte answers of Qt's escape rules, looked up rather than worked out: values the plug-in
// writes are mostly escapes.
struct EscapeTables
{
    EscapeTables()
    {
        for (int ch = 0; ch < 256; ++ch)
            hexDigit[ch] = -1;
        for (int digit = 0; digit < 10; ++digit)
            hexDigit['0' + digit] = static_cast<signed char>(digit);
        for (int digit = 0; digit < 6; ++digit) {
            hexDigit['a' + digit] = static_cast<signed char>(10 + digit);
            hexDigit['A' + digit] = static_cast<signed char>(10 + digit);
        }
        const char named[][2] = {{'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'}, {'r', '\r'}, {'t', '\t'},
                                 {'v', '\v'}, {'"', '"'},  {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
        for (const auto& escape : named)
            namedEscape[static_cast<unsigned char>(escape[0])] = escape[1];
    }
    signed char hexDigit[256];
    // The character a named escape ("\\n") stands for; 0 for other characters.
    char namedEscape[256] = {};
};

const EscapeTables kEscapes;

int hexDigit(char ch) { return kEscapes.hexDigit[static_cast<unsigned char>(ch)]; }

char namedEscape(char ch) { return kEscapes.namedEscape[static_cast<unsigned char>(ch)]; }

bool isIniSpace(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\f' || ch == '\v';
}

// The characters that end a run of plain text in a line, as in Qt's reader.
const ByteSet kLineSpecials{'=', '\n', '\r', '\\', '"', ';'};
// What ends a plain value: its line's end, or a character that makes it more than plain text.
const ByteSet kPlainValueStops{'\n', '\r', ';', '\\', '"', '@'};

bool endsLine(char ch) { return ch == '\n' || ch == '\r' || ch == ';'; }

// What a byte of a value is to Qt's unescaping, which depends on whether it stands in quotes and,
// outside them, on whether the value runs to its line's end. Looked up once per byte: a
// serialised value is mostly escapes and one-byte runs between them.
enum class ValueByte : unsigned char { Text, Backslash, Quote, Comma, LineEnd };

struct ValueByteTables
{
    ValueByteTables()
    {
        for (const char ch : {'\\', '"'}) {
            const ValueByte kind = ch == '\\' ? ValueByte::Backslash : ValueByte::Quote;
            for (ValueByte* table : {inQuotes, outsideQuotes, outsideQuotesToLineEnd})
                table[static_cast<unsigned char>(ch)] = kind;
        }
        outsideQuotes[static_cast<unsigned char>(',')] = ValueByte::Comma;
        outsideQuotesToLineEnd[static_cast<unsigned char>(',')] = ValueByte::Comma;
        for (const char ch : {'\n', '\r', ';'})
            outsideQuotesToLineEnd[static_cast<unsigned char>(ch)] = ValueByte::LineEnd;
    }
    ValueByte inQuotes[256] = {};
    ValueByte outsideQuotes[256] = {};
    ValueByte outsideQuotesToLineEnd[256] = {};
};

const ValueByteTables kValueBytes;

bool isOctalDigit(char ch) { return ch >= '0' && ch <= '7'; }

// One element as Qt unescapes it, kept as the Latin-1 bytes Qt hands its data stream. Without a
// codec every raw byte is one character; a character beyond Latin-1 becomes '?', as in toLatin1().
// Unescaped text is never longer than what it comes from, so the elements of a value are written
// one after the other into a buffer as long as the data; each is handed out as a view of it.
class Latin1Element
{
public:
    explicit Latin1Element(char* buffer) : m_start(buffer), m_end(buffer) {}
    void appendCharacter(ushort code) { *m_end++ = code > 0xFF ? '?' : static_cast<char>(code); }
    void appendRaw(const char* raw, int size)
    {
        for (const char* byte = raw; byte != raw + size; ++byte)
            appendRawByte(*byte);
    }
    // Text and the escapes Qt writes most ("\0", "\x" with one or two digits, named ones) from i
    // on, in one loop with few branches; stops before anything else, which the caller reads, and
    // where an escape could run past to. Returns where it stopped; chopLimit follows the escapes.
    int appendTextAndCommonEscapes(const char* value, int i, int to, const ValueByte* kinds, int& chopLimit)
    {
        // The longest escape read here and the byte after it.
        constexpr int kLookahead = 5;
        const int last = to - kLookahead;
        char* const before = m_end;
        char* afterLastEscape = before;
        while (i <= last) {
            const char* const at = value + i;
            if (*at != '\\') {
                if (kinds[static_cast<unsigned char>(*at)] != ValueByte::Text)
                    break;
                appendRawByte(*at);
                ++i;
                continue;
            }
            if (at[1] == '0') {
                if (isOctalDigit(at[2]))
                    break;
                *m_end++ = 0;
                i += 2;
            } else if (at[1] == 'x') {
                const int high = hexDigit(at[2]);
                const int low = hexDigit(at[3]);
                if (high < 0 || (low >= 0 && hexDigit(at[4]) >= 0))
                    break;
                *m_end++ = static_cast<char>(low < 0 ? high : high * 16 + low);
                i += low < 0 ? 3 : 4;
            } else if (const char named = namedEscape(at[1])) {
                *m_end++ = named;
                i += 2;
            } else {
                break;
            }
            afterLastEscape = m_end;
        }
        if (afterLastEscape != before)
            chopLimit = static_cast<int>(afterLastEscape - m_start);
        return i;
    }
    int size() const { return static_cast<int>(m_end - m_start); }
    bool endsWithBlank() const { return m_end != m_start && (m_end[-1] == ' ' || m_end[-1] == '\t'); }
    void chop() { --m_end; }
    QByteArray take()
    {
        const QByteArray element = QByteArray::fromRawData(m_start, size());
        m_start = m_end;
        return element;
    }
    bool sawNonAscii() const { return (m_rawBits & 0x80) != 0; }

private:
    void appendRawByte(char byte)
    {
        m_rawBits |= static_cast<unsigned char>(byte);
        *m_end++ = byte;
    }

    char* m_start;
    char* m_end;
    unsigned char m_rawBits = 0;
};

// The same through a codec: raw bytes are decoded a run at a time, as Qt decodes them.
class DecodedElement
{
public:
    explicit DecodedElement(QTextCodec* codec) : m_codec(codec) {}
    void appendCharacter(ushort code) { m_text.append(QChar(code)); }
    void appendRaw(const char* raw, int size) { m_text.append(m_codec->toUnicode(raw, size)); }
    // Decoded text is read a run at a time, so there is nothing to read ahead of the caller.
    int appendTextAndCommonEscapes(const char*, int i, int, const ValueByte*, int&) { return i; }
    int size() const { return m_text.size(); }
    bool endsWithBlank() const { return m_text.endsWith(QLatin1Char(' ')) || m_text.endsWith(QLatin1Char('\t')); }
    void chop() { m_text.chop(1); }
    QByteArray take() { return std::exchange(m_text, QString()).toLatin1(); }

private:
    QTextCodec* m_codec;
    QString m_text;
};

// Drops trailing blanks written as such, not those that came from escapes (before limit).
template <typename Element>
void chopTrailingBlanks(Element& element, int limit)
{
    while (element.size() > limit && element.endsWithBlank())
        element.chop();
}

// The escape after a backslash, from i on (just past the backslash), which it advances.
template <typename Element>
void appendEscape(const char* value, int& i, int to, Element& current)
{
    const char escaped = value[i++];
    if (escaped == '0' && (i == to || !isOctalDigit(value[i]))) {
        // "\\0", the most frequent escape in a serialised value.
        current.appendCharacter(0);
    } else if (const char named = namedEscape(escaped)) {
        current.appendCharacter(static_cast<unsigned char>(named));
    } else if (escaped == 'x' || isOctalDigit(escaped)) {
        const int base = escaped == 'x' ? 16 : 8;
        const bool digits = escaped != 'x' || (i < to && hexDigit(value[i]) >= 0);
        uint code = escaped == 'x' ? 0 : uint(escaped - '0');
        for (int digit; i < to && (digit = hexDigit(value[i])) >= 0 && digit < base; ++i)
            code = code * uint(base) + uint(digit);
        if (digits)
            current.appendCharacter(ushort(code));
    } else if ((escaped == '\n' || escaped == '\r') && i < to) {
        const char next = value[i];
        if ((next == '\n' || next == '\r') && next != escaped)
            ++i;
    }
}

// Follows Qt's reader step by step: a check must see exactly the bytes Qt will deserialise. With
// toLineEnd, to is the end of the data and the value ends where Qt ends its line: at a line end or
// ';' outside quotes (quotes and escapes are read alike for both); to is then set there.
template <bool toLineEnd, typename Element>
QList<QByteArray> unescapedElements(const QByteArray& data, int from, int& to, Element& current)
{
    QList<QByteArray> elements;
    const char* value = data.constData();
    const ValueByte* const unquoted = toLineEnd ? kValueBytes.outsideQuotesToLineEnd : kValueBytes.outsideQuotes;
    const ValueByte* kinds = unquoted;
    bool currentQuoted = false;
    int chopLimit = 0;
    int i = from;
    const auto skipBlanks = [&] {
        while (i < to && (value[i] == ' ' || value[i] == '\t'))
            ++i;
        chopLimit = current.size();
    };
    const auto kindAt = [&](int at) { return kinds[static_cast<unsigned char>(value[at])]; };
    skipBlanks();
    while (i < to) {
        i = current.appendTextAndCommonEscapes(value, i, to, kinds, chopLimit);
        if (i == to)
            break;
        switch (kindAt(i)) {
        case ValueByte::LineEnd:
            to = i;
            break;
        case ValueByte::Backslash:
            if (++i < to) {
                appendEscape(value, i, to, current);
                chopLimit = current.size();
            }
            break;
        case ValueByte::Quote:
            ++i;
            currentQuoted = true;
            kinds = kinds == unquoted ? kValueBytes.inQuotes : unquoted;
            if (kinds == unquoted)
                skipBlanks();
            break;
        case ValueByte::Comma:
            if (!currentQuoted)
                chopTrailingBlanks(current, chopLimit);
            elements.append(current.take());
            currentQuoted = false;
            ++i;
            skipBlanks();
            break;
        case ValueByte::Text: {
            int j = i + 1;
            while (j < to && kindAt(j) == ValueByte::Text)
                ++j;
            current.appendRaw(value + i, j - i);
            i = j;
            break;
        }
        }
    }
    if (!currentQuoted)
        chopTrailingBlanks(current, chopLimit);
    elements.append(current.take());
    if (toLineEnd)
        to = std::min(i, to);
    return elements;
}

} // namespace

int IniFileScan::plainValueEnd(const QByteArray& data, int from)
{
    const char* bytes = data.constData();
    const int size = data.size();
    const int i = kPlainValueStops.findFirst(bytes, from, size);
    return i == size || endsLine(bytes[i]) ? i : -1;
}

QList<QByteArray> IniFileScan::valueElements(const QByteArray& data, int from, ValueEnd* end, char* buffer)
{
    Latin1Element element(buffer);
    end->position = data.size();
    const QList<QByteArray> elements = unescapedElements<true>(data, from, end->position, element);
    end->nonAscii = element.sawNonAscii();
    return elements;
}

QList<QByteArray> IniFileScan::decodedElements(const QByteArray& data, int from, int to, QTextCodec* codec)
{
    DecodedElement element(codec);
    return unescapedElements<false>(data, from, to, element);
}

bool IniFileScan::nextLine(const QByteArray& data, int& position, Line& line)
{
    const int size = data.size();
    const char* bytes = data.constData();
    bool inQuotes = false;
    line.equals = -1;
    line.start = position;
    while (line.start < size && isIniSpace(bytes[line.start]))
        ++line.start;
    int i = line.start;
    while ((i = kLineSpecials.findFirst(bytes, i, size)) < size) {
        const char ch = bytes[i++];
        if (ch == '=') {
            if (!inQuotes && line.equals == -1) {
                line.equals = i - 1;
                // A section header is read whole; a value by valueElements, which finds where the line ends.
                if (bytes[line.start] != '[') {
                    position = i;
                    line.end = -1;
                    return true;
                }
            }
        } else if (ch == '\n' || ch == '\r') {
            if (i == line.start + 1) {
                ++line.start;
            } else if (!inQuotes) {
                --i;
                break;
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
        } else if (ch == ';') {
            if (i == line.start + 1) {
                while (i < size && bytes[i] != '\n' && bytes[i] != '\r')
                    ++i;
                while (i < size && isIniSpace(bytes[i]))
                    ++i;
                line.start = i;
            } else if (!inQuotes) {
                --i;
                break;
            }
        }
    }
    position = i;
    line.end = i;
    return line.end > line.start;
}
