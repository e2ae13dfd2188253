#include "SettingsFileGuard.h"

#include "TraceLog.h"
#include "VariantStreamCheck.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStringList>
#include <QtEndian>

#include <algorithm>

namespace {

constexpr char kVariantPrefix[] = "@Variant(";
constexpr char kDateTimePrefix[] = "@DateTime(";
constexpr quint32 kDateTimeType = 16;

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

// A value as Qt's INI reader unescapes it: quotes, backslash escapes, and commas
// outside quotes separating the elements of a list. Each element is then read on
// its own, "@Variant(...)" ones through the data stream.
QStringList unescapedElements(const QByteArray& value)
{
    QStringList elements;
    QString current;
    bool quoted = false;
    int i = 0;
    while (i < value.size() && (value.at(i) == ' ' || value.at(i) == '\t'))
        ++i;
    while (i < value.size()) {
        const char ch = value.at(i++);
        if (ch == '"') {
            quoted = !quoted;
        } else if (ch == ',' && !quoted) {
            elements.append(current.trimmed());
            current.clear();
        } else if (ch != '\\') {
            current.append(QLatin1Char(ch));
        } else if (i < value.size()) {
            const char escaped = value.at(i++);
            if (namedEscape(escaped)) {
                current.append(QLatin1Char(namedEscape(escaped)));
            } else if (escaped == 'x' || (escaped >= '0' && escaped <= '7')) {
                const int base = escaped == 'x' ? 16 : 8;
                uint code = escaped == 'x' ? 0 : uint(escaped - '0');
                for (int digit; i < value.size() && (digit = hexDigit(value.at(i))) >= 0 && digit < base; ++i)
                    code = code * uint(base) + uint(digit);
                current.append(QChar(ushort(code)));
            }
        }
    }
    elements.append(quoted ? current : current.trimmed());
    return elements;
}

bool elementIsLoadable(const QString& element)
{
    if (!element.startsWith(QLatin1Char('@')) || !element.endsWith(QLatin1Char(')')))
        return true;
    if (element.startsWith(QLatin1String(kVariantPrefix)))
        return VariantStreamCheck::isLoadable(element.mid(int(sizeof kVariantPrefix) - 1).toLatin1());
    if (element.startsWith(QLatin1String(kDateTimePrefix))) {
        // Only a date-time is ever stored this way; its layout holds no counts.
        const QByteArray stream = element.mid(int(sizeof kDateTimePrefix) - 1).toLatin1();
        return stream.size() >= 4 && qFromBigEndian<quint32>(stream.constData()) == kDateTimeType;
    }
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

    QList<QByteArray> lines = content.split('\n');
    const int before = lines.size();
    lines.erase(std::remove_if(lines.begin(), lines.end(), [](const QByteArray& line) { return !lineIsLoadable(line); }),
                lines.end());
    if (lines.size() == before)
        return false;

    if (keepCopy(fileName, "holds values that cannot be read safely").isEmpty())
        return false;
    QSaveFile repaired(fileName);
    if (!repaired.open(QIODevice::WriteOnly))
        return false;
    repaired.write(lines.join('\n'));
    return repaired.commit();
}

void SettingsFileGuard::keepCopyBeforeLossyRewrite(QSettings& settings)
{
    // Any access makes Qt read the file and learn whether it could parse it.
    settings.contains(QString());
    if (settings.status() == QSettings::FormatError && QFileInfo(settings.fileName()).isFile())
        keepCopy(settings.fileName(), "is not a valid settings file and would lose what Qt could not read");
}

bool SettingsFileGuard::lineIsLoadable(const QByteArray& line)
{
    // Qt ends a line at a carriage return as well.
    for (const QByteArray& part : line.split('\r')) {
        const int equals = part.indexOf('=');
        if (equals < 0 || part.startsWith(';') || part.startsWith('#') || part.startsWith('['))
            continue;
        for (const QString& element : unescapedElements(part.mid(equals + 1))) {
            if (!elementIsLoadable(element))
                return false;
        }
    }
    return true;
}

QString SettingsFileGuard::keepCopy(const QString& fileName, const char* reason)
{
    const QString copy = fileName + QStringLiteral(".damaged-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss-zzz"));
    if (!QFile::copy(fileName, copy))
        return QString();
    if (TraceLog::accepts(TraceLog::LevelWarning, TraceLocation::here()))
        TraceLog::writeAccepted("SettingsFileGuard, settings file (%s) %s; a copy is kept as %s.",
                                fileName.toLocal8Bit().constData(), reason, copy.toLocal8Bit().constData());
    return copy;
}
