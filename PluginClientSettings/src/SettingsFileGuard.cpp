#include "SettingsFileGuard.h"

#include "TraceLog.h"
#include "VariantStreamCheck.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStringList>

namespace {

constexpr char kVariantPrefix[] = "@Variant(";
constexpr char kDateTimePrefix[] = "@DateTime(";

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

// A value as Qt's INI reader unescapes it: quotes, backslash escapes, and commas
// outside quotes separating the elements of a list. Each element is then read on
// its own, "@Variant(...)" ones through the data stream. This follows Qt's reader
// step by step: the check must see exactly the bytes Qt will deserialise.
QStringList unescapedElements(const QByteArray& value)
{
    QStringList elements;
    QString current;
    bool inQuotes = false;
    bool currentQuoted = false;
    int chopLimit = 0;
    int i = 0;
    const int to = value.size();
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
            current.append(QString::fromLatin1(value.constData() + i, j - i));
            i = j;
        }
    }
    if (!currentQuoted)
        chopTrailingBlanks(current, chopLimit);
    elements.append(current);
    return elements;
}

// One line as Qt's INI reader delimits it: quotes and escaped line ends keep a
// line going, an unquoted ';' ends it. Returns false at the end of the data.
struct IniLine
{
    int start = 0;
    int end = 0;
    int equals = -1;
};

bool nextIniLine(const QByteArray& data, int& position, IniLine& line)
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

bool elementIsLoadable(const QString& element)
{
    if (!element.startsWith(QLatin1Char('@')) || !element.endsWith(QLatin1Char(')')))
        return true;
    if (element.startsWith(QLatin1String(kVariantPrefix)))
        return VariantStreamCheck::isLoadable(element.mid(int(sizeof kVariantPrefix) - 1).toLatin1());
    if (element.startsWith(QLatin1String(kDateTimePrefix)))
        return VariantStreamCheck::isLoadableDateTime(element.mid(int(sizeof kDateTimePrefix) - 1).toLatin1());
    return true;
}

} // namespace

bool SettingsFileGuard::removeUnloadableValues(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray content = file.readAll();
    file.close();
    if (!content.contains(kVariantPrefix) && !content.contains(kDateTimePrefix))
        return false;

    QByteArray repairedContent;
    int kept = 0;
    bool removed = false;
    IniLine line;
    for (int position = 0; nextIniLine(content, position, line);) {
        if (lineIsLoadable(content, line.start, line.end, line.equals))
            continue;
        repairedContent.append(content.mid(kept, line.start - kept));
        kept = line.end;
        removed = true;
    }
    if (!removed)
        return false;
    repairedContent.append(content.mid(kept));

    // Repaired even when no copy could be kept: Qt would abort the client reading these values.
    keepCopy(fileName, "holds values that cannot be read safely");
    QSaveFile repaired(fileName);
    if (!repaired.open(QIODevice::WriteOnly))
        return false;
    repaired.write(repairedContent);
    return repaired.commit();
}

void SettingsFileGuard::keepCopyBeforeLossyRewrite(QSettings& settings)
{
    // Any access makes Qt read the file and learn whether it could parse it.
    settings.contains(QString());
    if (settings.status() == QSettings::FormatError && QFileInfo(settings.fileName()).isFile())
        keepCopy(settings.fileName(), "is not a valid settings file and would lose what Qt could not read");
}

bool SettingsFileGuard::lineIsLoadable(const QByteArray& content, int start, int end, int equals)
{
    if (content.at(start) == '[' || equals < 0)
        return true;
    for (const QString& element : unescapedElements(content.mid(equals + 1, end - equals - 1))) {
        if (!elementIsLoadable(element))
            return false;
    }
    return true;
}

QString SettingsFileGuard::keepCopy(const QString& fileName, const char* reason)
{
    const QString stem = fileName + QStringLiteral(".damaged-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss-zzz"));
    QString copy = stem;
    for (int n = 1; QFileInfo::exists(copy); ++n)
        copy = stem + QLatin1Char('-') + QString::number(n);
    if (!QFile::copy(fileName, copy))
        return QString();
    if (TraceLog::accepts(TraceLog::LevelWarning, TraceLocation::here()))
        TraceLog::writeAccepted("SettingsFileGuard, settings file (%s) %s; a copy is kept as %s.",
                                fileName.toLocal8Bit().constData(), reason, copy.toLocal8Bit().constData());
    return copy;
}
