#include "store/SettingsFileGate.h"

#include "store/ByteSet.h"
#include "store/IniFileScan.h"
#include "store/SettingsFileGuard.h"
#include "trace/TraceLog.h"
#include "store/VariantStreamCheck.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextCodec>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <cstring>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

constexpr char kVariantPrefix[] = "@Variant(";
constexpr char kDateTimePrefix[] = "@DateTime(";
// Where a shut-out object's names lead: below the file that is shut out, so never to a file.
const QString kShutOutFolder = QStringLiteral("/unreadable");
// A trace names this many removed keys, then only how many more there were.
constexpr int kMostKeysNamed = 10;
// Qt reads a whole file into memory, and a section it parses into some 150 bytes for every key and
// list element: beyond these the client's memory goes on one file. The client's own files stay far below.
constexpr qint64 kLargestFileSize = 12 * 1024 * 1024;
constexpr qint64 kMostEntries = 128 * 1024;

enum class FileRead { Read, Unreadable, NotRegular, TooLarge, CutOff };

#if defined(Q_OS_UNIX)
// The bytes from descriptor to its end, read straight into content: sized once from the size the
// file had when opened, grown only when another writer made it longer since.
FileRead readToEnd(int descriptor, qint64 openedSize, QByteArray* content)
{
    content->resize(static_cast<int>(openedSize) + 1);
    qint64 filled = 0;
    for (;;) {
        if (filled == content->size()) {
            if (filled > kLargestFileSize)
                return FileRead::TooLarge;
            content->resize(static_cast<int>(std::min(2 * filled, kLargestFileSize + 1)));
        }
        const ssize_t got = ::read(descriptor, content->data() + filled, static_cast<size_t>(content->size() - filled));
        if (got == 0)
            break;
        // Qt may read at a later try what this one could not: the file is not let through unread.
        if (got < 0 && errno != EINTR)
            return FileRead::CutOff;
        filled += std::max<ssize_t>(got, 0);
    }
    content->resize(static_cast<int>(filled));
    return FileRead::Read;
}
#endif

// The bytes of a regular file. Opened without waiting, so that a FIFO or device put in the file's
// place is found out, not waited on.
FileRead readRegularFile(const QString& fileName, QByteArray* content)
{
#if defined(Q_OS_UNIX)
    const int descriptor = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return FileRead::Unreadable;
    struct stat status;
    FileRead read = FileRead::NotRegular;
    if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode))
        read = status.st_size > kLargestFileSize ? FileRead::TooLarge : readToEnd(descriptor, status.st_size, content);
    ::close(descriptor);
    return read;
#else
    if (!QFileInfo(fileName).isFile())
        return FileRead::NotRegular;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return FileRead::Unreadable;
    if (file.size() > kLargestFileSize)
        return FileRead::TooLarge;
    *content = file.readAll();
    return FileRead::Read;
#endif
}

// What follows the prefix, without a copy.
QByteArray streamAfter(const QByteArray& element, int prefixSize)
{
    return QByteArray::fromRawData(element.constData() + prefixSize, element.size() - prefixSize);
}

bool elementIsLoadable(const QByteArray& element)
{
    if (!element.startsWith('@') || !element.endsWith(')'))
        return true;
    if (element.startsWith(kVariantPrefix))
        return VariantStreamCheck::isLoadable(streamAfter(element, int(sizeof kVariantPrefix) - 1));
    if (element.startsWith(kDateTimePrefix))
        return VariantStreamCheck::isLoadableDateTime(streamAfter(element, int(sizeof kDateTimePrefix) - 1));
    return true;
}

bool elementsAreLoadable(const QList<QByteArray>& elements)
{
    return std::all_of(elements.cbegin(), elements.cend(), elementIsLoadable);
}

bool holds(const char* bytes, size_t size, char wanted) { return std::memchr(bytes, wanted, size) != nullptr; }

// Only an element that starts with '@' once unescaped is deserialised, and only a written '@'
// or an escape can make one.
bool mayHoldSerialisedValues(const char* bytes, size_t size) { return holds(bytes, size, '@') || holds(bytes, size, '\\'); }

// Every key Qt keeps has its '=' and every further element of a list its ',': an upper bound that needs
// no parse, which would itself cost memory for every element.
bool mayHoldTooManyEntries(const QByteArray& content)
{
    static const ByteSet entryMarks{'=', ','};
    return entryMarks.count(content.constData(), content.size()) > kMostEntries;
}

// Qt decodes a file as UTF-8 once any file the same QSettings reads starts with a byte-order
// mark, and a file's sections are parsed once for every QSettings that reads it: the same
// bytes may be read either way, so a value must be loadable both ways. Returns where its line ends.
int checkValue(const QByteArray& content, int from, char* buffer, bool* loadable)
{
    const int plainEnd = IniFileScan::plainValueEnd(content, from);
    if (plainEnd >= 0) {
        *loadable = true;
        return plainEnd;
    }
    IniFileScan::ValueEnd end;
    *loadable = elementsAreLoadable(IniFileScan::valueElements(content, from, &end, buffer));
    if (*loadable && end.nonAscii &&
        mayHoldSerialisedValues(content.constData() + from, static_cast<size_t>(end.position - from))) {
        static QTextCodec* const utf8 = QTextCodec::codecForName("UTF-8");
        *loadable = elementsAreLoadable(IniFileScan::decodedElements(content, from, end.position, utf8));
    }
    return end.position;
}

QByteArray sectionOf(const QByteArray& content, const IniFileScan::Line& line)
{
    QByteArray section = content.mid(line.start + 1, line.end - line.start - 1);
    const int close = section.indexOf(']');
    if (close >= 0)
        section.truncate(close);
    section = section.trimmed();
    return qstricmp(section.constData(), "general") == 0 ? QByteArray() : section;
}

QString keyOf(const QByteArray& content, const IniFileScan::Line& line, const QByteArray& section)
{
    const QByteArray key = content.mid(line.start, line.equals - line.start).trimmed();
    return QString::fromLatin1(section.isEmpty() ? key : section + '/' + key);
}

// The content without the lines whose values Qt cannot load safely; their keys in removedKeys.
QByteArray withoutUnloadableValues(const QByteArray& content, QStringList* removedKeys)
{
    if (!mayHoldSerialisedValues(content.constData(), static_cast<size_t>(content.size())))
        return content;
    QByteArray kept;
    QByteArray section;
    QByteArray unescaped(content.size(), Qt::Uninitialized);
    int keptUpTo = 0;
    IniFileScan::Line line;
    for (int position = 0; IniFileScan::nextLine(content, position, line);) {
        if (content.at(line.start) == '[') {
            section = sectionOf(content, line);
            continue;
        }
        if (line.equals < 0)
            continue;
        bool loadable = true;
        position = line.end = checkValue(content, line.equals + 1, unescaped.data(), &loadable);
        if (loadable)
            continue;
        kept.append(content.constData() + keptUpTo, line.start - keptUpTo);
        keptUpTo = line.end;
        removedKeys->append(keyOf(content, line, section));
    }
    if (removedKeys->isEmpty())
        return content;
    kept.append(content.constData() + keptUpTo, content.size() - keptUpTo);
    return kept;
}

bool replaceContent(const QString& fileName, const QByteArray& content)
{
    QSaveFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit();
}

QString namedKeys(const QStringList& keys)
{
    QString named = keys.mid(0, kMostKeysNamed).join(QStringLiteral(", "));
    if (keys.size() > kMostKeysNamed)
        named += QStringLiteral(" and %1 more").arg(keys.size() - kMostKeysNamed);
    return named;
}

// Qt tells no settings folder. A QSettings for a fresh random name, for which nobody can have
// put a file in place, tells the first one in its file name without reading any file.
QStringList settingsFolders(QSettings::Format format, QString* extension)
{
    const QString probe = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString probeFile = QSettings(format, QSettings::SystemScope, probe, probe).fileName();
    const int at = probeFile.indexOf(probe);
    *extension = probeFile.mid(at + 2 * probe.size() + 1);
    const QString folder = probeFile.left(at);
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    // Where no path was set, Qt reads every XDG configuration folder but the user's.
    QStringList xdgFolders = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    if (!xdgFolders.isEmpty())
        xdgFolders.removeFirst();
    if (!xdgFolders.isEmpty() && folder == xdgFolders.first() + QLatin1Char('/')) {
        for (QString& xdgFolder : xdgFolders)
            xdgFolder += QLatin1Char('/');
        return xdgFolders;
    }
#endif
    return {folder};
}

// The names Qt forms below each settings folder, in its order.
QStringList namesBelowFolders(const QString& organization, const QString& application, const QString& extension)
{
    QStringList names;
    if (!application.isEmpty())
        names.append(organization + QLatin1Char('/') + application + extension);
    names.append(organization + extension);
    return names;
}

void trace(const QString& message)
{
    if (TraceLog::accepts(TraceLog::LevelWarning, TraceLocation::here()))
        TraceLog::writeAccepted("SettingsFileGate, settings file %s", message.toLocal8Bit().constData());
}

} // namespace

SettingsFileGate::SettingsFileGate(QSettings::Format format, const QString& organization, const QString& application)
    : m_format(format)
    , m_organization(organization)
    , m_application(application)
{
    if (!isFileFormat(format))
        return;
    QString extension;
    const QStringList folders = settingsFolders(format, &extension);
    for (const QString& name : namesBelowFolders(organization, application, extension)) {
        for (const QString& folder : folders) {
            if (!admit(folder + name)) {
                shutOut(name);
                return;
            }
        }
    }
}

QSettings::Format SettingsFileGate::format() const { return m_format; }

QSettings::Scope SettingsFileGate::scope() const { return QSettings::SystemScope; }

QString SettingsFileGate::organization() const { return m_organization; }

QString SettingsFileGate::application() const { return m_application; }

QStringList SettingsFileGate::filesQtReads(QSettings::Format format, const QString& organization,
                                           const QString& application)
{
    if (!isFileFormat(format))
        return QStringList();
    QString extension;
    const QStringList folders = settingsFolders(format, &extension);
    QStringList files;
    for (const QString& name : namesBelowFolders(organization, application, extension)) {
        for (const QString& folder : folders)
            files.append(folder + name);
    }
    return files;
}

bool SettingsFileGate::isFileFormat(QSettings::Format format)
{
#if defined(Q_OS_WIN) || defined(Q_OS_DARWIN)
    // The registry and property lists: no file of Qt's INI reader.
    return format != QSettings::NativeFormat;
#else
    Q_UNUSED(format);
    return true;
#endif
}

bool SettingsFileGate::admit(const QString& fileName)
{
    const QFileInfo info(fileName);
    // Qt reads an absent file, and a folder, as empty without waiting on it.
    if (!info.exists() || info.isDir())
        return true;
    QByteArray content;
    switch (readRegularFile(fileName, &content)) {
    case FileRead::Unreadable:
        return true;
    case FileRead::NotRegular:
        trace(QStringLiteral("(%1) is not a regular file; it is not opened, its settings read as absent and "
                             "nothing is written to it.")
                  .arg(fileName));
        return false;
    case FileRead::CutOff:
        trace(QStringLiteral("(%1) could not be read to its end; it is not read, its settings read as absent and "
                             "nothing is written to it.")
                  .arg(fileName));
        return false;
    case FileRead::TooLarge:
        trace(QStringLiteral("(%1) is larger than %2 bytes; it is not read, its settings read as absent and "
                             "nothing is written to it.")
                  .arg(fileName)
                  .arg(kLargestFileSize));
        return false;
    case FileRead::Read:
        break;
    }
    if (mayHoldTooManyEntries(content)) {
        trace(QStringLiteral("(%1) may hold more than %2 keys and list elements; it is not read, its settings read "
                             "as absent and nothing is written to it.")
                  .arg(fileName)
                  .arg(kMostEntries));
        return false;
    }
    QStringList removedKeys;
    const QByteArray loadable = withoutUnloadableValues(content, &removedKeys);
    if (removedKeys.isEmpty())
        return true;
    // Repaired even when no copy could be kept: Qt would abort the client reading these values.
    SettingsFileGuard::keepCopy(fileName, "holds values that cannot be read safely");
    if (!replaceContent(fileName, loadable)) {
        trace(QStringLiteral("(%1) holds values that cannot be read safely (%2) and cannot be repaired; it is not "
                             "read, its settings read as absent and nothing is written to it.")
                  .arg(fileName, namedKeys(removedKeys)));
        return false;
    }
    trace(QStringLiteral("(%1): removed %2, which Qt cannot read safely.").arg(fileName, namedKeys(removedKeys)));
    return true;
}

void SettingsFileGate::shutOut(const QString& name)
{
    // Qt forms every file name by appending to the organisation: with the shut-out file as a
    // folder on the way, each name it forms leads nowhere and nothing is opened.
    m_organization = name + kShutOutFolder;
}
