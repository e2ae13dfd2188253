#include "IniFileScan.h"

#include <QString>
#include <QTextCodec>

namespace {

int hexDigit(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return -1;
}

char namedEscape(char ch)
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
    default: return 0;
    }
}

bool isIniSpace(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\f' || ch == '\v';
}

// Drops trailing blanks written as such, not those that came from escapes (before limit).
void chopTrailingBlanks(QString& text, int limit)
{
    int n = text.size() - 1;
    while (n >= limit && (text.at(n) == QLatin1Char(' ') || text.at(n) == QLatin1Char('\t')))
        text.truncate(n--);
}

} // namespace

// Follows Qt's reader step by step: a check must see exactly the bytes Qt will deserialise.
QStringList IniFileScan::unescapedElements(const QByteArray& value, int from, int to, QTextCodec* codec)
{
    QStringList elements;
    QString current;
    bool inQuotes = false;
    bool currentQuoted = false;
    int chopLimit = 0;
    int i = from;
    const auto skipBlanks = [&] {
        while (i < to && (value.at(i) == ' ' || value.at(i) == '\t'))
            ++i;
        chopLimit = current.size();
    };
    skipBlanks();
    while (i < to) {
        const char ch = value.at(i);
        if (ch == '\\') {
            if (++i >= to)
                break;
            const char escaped = value.at(i++);
            if (namedEscape(escaped)) {
                current.append(QLatin1Char(namedEscape(escaped)));
            } else if (escaped == 'x' || (escaped >= '0' && escaped <= '7')) {
                const int base = escaped == 'x' ? 16 : 8;
                const bool digits = escaped != 'x' || (i < to && hexDigit(value.at(i)) >= 0);
                uint code = escaped == 'x' ? 0 : uint(escaped - '0');
                for (int digit; i < to && (digit = hexDigit(value.at(i))) >= 0 && digit < base; ++i)
                    code = code * uint(base) + uint(digit);
                if (digits)
                    current.append(QChar(ushort(code)));
            } else if ((escaped == '\n' || escaped == '\r') && i < to) {
                const char next = value.at(i);
                if ((next == '\n' || next == '\r') && next != escaped)
                    ++i;
            }
            chopLimit = current.size();
        } else if (ch == '"') {
            ++i;
            currentQuoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes)
                skipBlanks();
        } else if (ch == ',' && !inQuotes) {
            if (!currentQuoted)
                chopTrailingBlanks(current, chopLimit);
            elements.append(current);
            current.clear();
            currentQuoted = false;
            ++i;
            skipBlanks();
        } else {
            int j = i + 1;
            while (j < to && value.at(j) != '\\' && value.at(j) != '"' && value.at(j) != ',')
                ++j;
            current.append(codec ? codec->toUnicode(value.constData() + i, j - i)
                                 : QString::fromLatin1(value.constData() + i, j - i));
            i = j;
        }
    }
    if (!currentQuoted)
        chopTrailingBlanks(current, chopLimit);
    elements.append(current);
    return elements;
}

bool IniFileScan::nextLine(const QByteArray& data, int& position, Line& line)
{
    const int size = data.size();
    bool inQuotes = false;
    line.equals = -1;
    line.start = position;
    while (line.start < size && isIniSpace(data.at(line.start)))
        ++line.start;
    int i = line.start;
    while (i < size) {
        const char ch = data.at(i++);
        if (ch == '=') {
            if (!inQuotes && line.equals == -1)
                line.equals = i - 1;
        } else if (ch == '\n' || ch == '\r') {
            if (i == line.start + 1) {
                ++line.start;
            } else if (!inQuotes) {
                --i;
                break;
            }
        } else if (ch == '\\') {
            if (i < size) {
                const char escaped = data.at(i++);
                if (i < size) {
                    const char next = data.at(i);
                    if ((escaped == '\n' && next == '\r') || (escaped == '\r' && next == '\n'))
                        ++i;
                }
            }
        } else if (ch == '"') {
            inQuotes = !inQuotes;
        } else if (ch == ';') {
            if (i == line.start + 1) {
                while (i < size && data.at(i) != '\n' && data.at(i) != '\r')
                    ++i;
                while (i < size && isIniSpace(data.at(i)))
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
