#include "SettingsFileGuard.h"

#include "TraceLog.h"
#include "VariantStreamCheck.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStringList>

#if !defined(Q_OS_WIN)
#include <fcntl.h>
#endif

namespace {

const QString kCopyInfix = QStringLiteral(".damaged-");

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
    // Qt parses a section only when it is first used, so its status cannot tell about the later ones:
    // the file is read here as Qt's reader delimits it.
    QFile file(settings.fileName());
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly))
        return;
    if (holdsLinesQtDrops(file.readAll()))
        keepCopy(settings.fileName(), "is not a valid settings file and would lose what Qt could not read");
}

bool SettingsFileGuard::holdsLinesQtDrops(const QByteArray& content)
{
    IniLine line;
    for (int position = 0; nextIniLine(content, position, line);) {
        const bool section = content.at(line.start) == '[';
        if (section ? content.indexOf(']', line.start) < 0 || content.indexOf(']', line.start) >= line.end
                    : line.equals < 0)
            return true;
    }
    return false;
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
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray content = file.readAll();
    file.close();
    QString copy = copyHolding(fileName, content);
    const bool kept = !copy.isEmpty();
    if (!kept)
        copy = writeOwnerOnlyCopy(fileName, content);
    if (copy.isEmpty() || !TraceLog::accepts(TraceLog::LevelWarning, TraceLocation::here()))
        return copy;
    TraceLog::writeAccepted(kept ? "SettingsFileGuard, settings file (%s) %s; its copy %s is kept from before."
                                 : "SettingsFileGuard, settings file (%s) %s; a copy is kept as %s.",
                            fileName.toLocal8Bit().constData(), reason, copy.toLocal8Bit().constData());
    return copy;
}

QString SettingsFileGuard::copyHolding(const QString& fileName, const QByteArray& content)
{
    const QFileInfo info(fileName);
    const QFileInfoList copies = info.dir().entryInfoList({info.fileName() + kCopyInfix + QLatin1Char('*')}, QDir::Files);
    for (const QFileInfo& copy : copies) {
        if (copy.size() != content.size())
            continue;
        QFile kept(copy.filePath());
        if (kept.open(QIODevice::ReadOnly) && kept.readAll() == content)
            return copy.filePath();
    }
    return QString();
}

QString SettingsFileGuard::writeOwnerOnlyCopy(const QString& fileName, const QByteArray& content)
{
    const QString stem =
        fileName + kCopyInfix + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss-zzz"));
    QString copyName = stem;
    for (int n = 1; QFileInfo::exists(copyName); ++n)
        copyName = stem + QLatin1Char('-') + QString::number(n);
    // It may hold the remembered password: created readable by its owner alone, before anything is in it.
    QFile copy;
#if defined(Q_OS_WIN)
    copy.setFileName(copyName);
    if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
        !copy.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return QString();
#else
    const int fd = ::open(QFile::encodeName(copyName).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 || !copy.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle))
        return QString();
#endif
    if (copy.write(content) != content.size() || !copy.flush()) {
        copy.remove();
        return QString();
    }
    return copyName;
}
