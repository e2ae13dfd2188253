#include "store/IniFormat.h"

#include "store/IniEscapes.h"
#include "store/IniKeyPlaces.h"
#include "store/IniText.h"
#include "store/OsText.h"
#include "store/QtAnswerGeneration.h"
#include "store/SettingsFileGuard.h"
#include "trace/TraceLog.h"

#include "os/FileSystem.h"
#include "os/Platform.h"
#include "os/System.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSaveFile>

#include <new>

namespace {

constexpr const char* kLineEnd = os::kWindows ? "\r\n" : "\n";
// Case-sensitive on Windows too, where Qt's own format is not: a registered format that compares without case is
// handed its keys in lower case to write, and a key set since the read would lose its case for good. The writer
// makes one key of the spellings that differ only in case instead, as Qt's format there holds them.
constexpr Qt::CaseSensitivity kKeyCase = Qt::CaseSensitive;

// What the format knows of one file: its last parse, whose unchanged lines the next read reuses, and the file
// as Qt last read or wrote it.
struct FileRecord
{
    IniParse parse;
    FileIdentity seen;
    bool found = false;
    // Its last read did not fit in memory: Qt holds nothing of it, and a write would replace it with that.
    bool unreadable = false;
    // A write since the last read left out what that read found damaged or could not read.
    bool writtenSinceRead = false;
    // A sync found the file other than seen: Qt holds seen's content no more, or not yet.
    bool otherSinceSeen = false;
    // On Windows, what Qt's own format would remember of the keys, which its writer orders by; and the same after
    // the write the format made last, for once Qt has replaced the file.
    IniKeyPlaces places;
    IniKeyPlaces placesOnceWritten;
};

struct Records
{
    QMutex mutex;
    QHash<QString, FileRecord> files;
    // The write the store asked for; Qt writes one file at a time, on the store's thread.
    IniFormat::WriteGrant* grant = nullptr;
};

Records& records()
{
    static Records table;
    return table;
}

void traceLeftOut(const QString& fileName, const IniParse& parse)
{
    if (parse.damagedKeys.isEmpty() && parse.foreignLines.isEmpty())
        return;
    if (!TraceLog::accepts(TraceLog::LevelWarning, TraceLocation::here()))
        return;
    const QString damaged = parse.damagedKeys.join(QStringLiteral(", "));
    const QString foreign = QStringList(parse.foreignLines.keys()).join(QStringLiteral(", "));
    TraceLog::writeAccepted("IniFormat, settings file (%s): values left out in memory, the file keeps them: "
                            "damaged: [%s], not readable in this process: [%s].",
                            fileName.toLocal8Bit().constData(), damaged.toLocal8Bit().constData(),
                            foreign.toLocal8Bit().constData());
}

void traceUnreadable(const QString& fileName)
{
    if (TraceLog::accepts(TraceLog::LevelWarning, TraceLocation::here()))
        TraceLog::writeAccepted("IniFormat, settings file (%s) does not fit in memory; its settings read as absent "
                                "and nothing is written to it.",
                                fileName.toLocal8Bit().constData());
}

void traceRefusedWrite(const QString& fileName)
{
    if (TraceLog::accepts(TraceLog::LevelWarning, TraceLocation::here()))
        TraceLog::writeAccepted("IniFormat, settings file (%s): a write the store did not ask for is not made.",
                                fileName.toLocal8Bit().constData());
}

// What a read left out as damaged, and lines Qt's reader skips, the first write after it drops: the file is kept
// first.
void keepCopyBeforeDropping(const QString& fileName, const FileRecord& record)
{
    if (record.writtenSinceRead)
        return;
    if (!record.parse.damagedKeys.isEmpty())
        SettingsFileGuard::keepCopy(fileName, "holds values that cannot be read safely, which this write drops");
    else if (!record.parse.wellFormed)
        SettingsFileGuard::keepCopy(fileName, "is not a valid settings file and would lose what Qt could not read");
}

IniParse parseWithPrevious(const QString& fileName, const QByteArray& content)
{
    Records& table = records();
    const QMutexLocker locker(&table.mutex);
    const auto known = table.files.constFind(fileName);
    const bool reusable = known != table.files.constEnd() && !known->parse.content.isEmpty();
    return IniText::read(content, reusable ? &known->parse : nullptr);
}

// Takes the file's last parse over, so that its unchanged lines are kept in place rather than copied.
IniParse reparse(const QString& fileName, const QByteArray& content)
{
    Records& table = records();
    IniParse previous;
    {
        const QMutexLocker locker(&table.mutex);
        const auto known = table.files.find(fileName);
        if (known != table.files.end())
            previous = std::move(known->parse);
    }
    return previous.content.isEmpty() ? IniText::read(content) : IniText::read(content, std::move(previous));
}

// Values this process could not read, kept as their lines stood, each under a section header of its own key:
// Qt reads a section named twice as one.
void appendForeignLines(const QMap<QString, QByteArray>& foreignLines, const QSettings::SettingsMap& written,
                        QByteArray& bytes)
{
    for (auto line = foreignLines.constBegin(); line != foreignLines.constEnd(); ++line) {
        if (written.contains(line.key()))
            continue;
        const int slash = line.key().indexOf(QLatin1Char('/'));
        const QString section = slash < 0 ? QString() : line.key().left(slash);
        QByteArray header;
        IniEscapes::appendEscapedKey(section, header);
        if (header.isEmpty())
            header = "General";
        else if (header.compare("general", Qt::CaseInsensitive) == 0)
            header.prepend('%');
        if (!bytes.isEmpty())
            bytes += kLineEnd;
        bytes += '[' + header + ']' + kLineEnd;
        IniEscapes::appendEscapedKey(line.key().mid(slash + 1), bytes);
        bytes += line->mid(line->indexOf('=')) + kLineEnd;
    }
}

// Qt forgets what it read of a file it found missing or empty; it writes such a file only when it has looked at it.
IniKeyPlaces placesForWrite(const QString& fileName, const FileRecord& record)
{
    return QFileInfo(fileName).size() > 0 ? record.places : IniKeyPlaces();
}

QByteArray bytesFor(const QSettings::SettingsMap& map, const IniKeyPlaces& places)
{
    return os::kWindows ? IniText::writeInReadOrder(map, places, kLineEnd) : IniText::write(map, kLineEnd);
}

bool syncedToDisk(QFileDevice& file) { return file.flush() && os::syncFile(os::nativeHandleOf(file.handle())); }

} // namespace

QSettings::Format IniFormat::ini()
{
    static const QSettings::Format format = QSettings::registerFormat(QStringLiteral("ini"), &read, &write, kKeyCase);
    return format;
}

QSettings::Format IniFormat::conf()
{
    static const QSettings::Format format = QSettings::registerFormat(QStringLiteral("conf"), &read, &write, kKeyCase);
    return format;
}

FileIdentity IniFormat::lastSeen(const QString& fileName)
{
    Records& table = records();
    const QMutexLocker locker(&table.mutex);
    return table.files.value(fileName).seen;
}

bool IniFormat::hasSeen(const QString& fileName)
{
    Records& table = records();
    const QMutexLocker locker(&table.mutex);
    return table.files.value(fileName).found;
}

void IniFormat::noteWritten(const QString& fileName, const FileIdentity& written)
{
    Records& table = records();
    const QMutexLocker locker(&table.mutex);
    FileRecord& record = table.files[fileName];
    record.seen = written;
    record.found = true;
    record.writtenSinceRead = true;
    record.otherSinceSeen = false;
    record.places = std::move(record.placesOnceWritten);
    record.placesOnceWritten = IniKeyPlaces();
}

void IniFormat::noteFoundAfterSync(const QString& fileName, const FileIdentity& found)
{
    Records& table = records();
    const QMutexLocker locker(&table.mutex);
    FileRecord& record = table.files[fileName];
    if (found != record.seen)
        record.otherSinceSeen = true;
}

bool IniFormat::isAsQtHolds(const QString& fileName, const FileIdentity& now)
{
    Records& table = records();
    const QMutexLocker locker(&table.mutex);
    const auto record = table.files.constFind(fileName);
    if (record == table.files.constEnd())
        return !now.exists;
    return !record->otherSinceSeen && record->seen == now;
}

bool IniFormat::readStored(const QString& fileName, QSettings::SettingsMap* values)
{
    QFile file(fileName);
    if (!QFileInfo(fileName).exists()) {
        values->clear();
        return QFileInfo(QFileInfo(fileName).absolutePath()).isDir();
    }
    if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    *values = parseWithPrevious(fileName, file.readAll()).values;
    return true;
}

bool IniFormat::read(QIODevice& device, QSettings::SettingsMap& map)
{
    auto* file = qobject_cast<QFile*>(&device);
    if (!file)
        return false;
    const QString fileName = file->fileName();
    const FileIdentity seen = FileIdentity::ofOpen(*file);
    IniParse parse;
    IniKeyPlaces places;
    bool unreadable = false;
    try {
        parse = reparse(fileName, device.readAll());
        if (os::kWindows)
            places = IniKeyPlaces::of(parse);
    } catch (const std::bad_alloc&) {
        parse = IniParse();
        places = IniKeyPlaces();
        unreadable = true;
        traceUnreadable(fileName);
    }
    traceLeftOut(fileName, parse);
    map = parse.values;
    const bool wellFormed = parse.wellFormed && !unreadable;
    Records& table = records();
    const QMutexLocker locker(&table.mutex);
    FileRecord& record = table.files[fileName];
    record.parse = std::move(parse);
    record.seen = seen;
    record.found = true;
    record.unreadable = unreadable;
    record.writtenSinceRead = false;
    record.otherSinceSeen = false;
    record.places = std::move(places);
    record.placesOnceWritten = IniKeyPlaces();
    // Whichever QSettings asked, every one of this file in the process answers from this read once Qt takes it in.
    // Moved on before Qt takes the map in, which is safe: Qt holds the file's mutex over its read and every answer.
    QtAnswerGeneration::advance();
    return wellFormed;
}

bool IniFormat::write(QIODevice& device, const QSettings::SettingsMap& map)
{
    auto* file = qobject_cast<QSaveFile*>(&device);
    const QString fileName = file ? file->fileName() : QString();
    Records& table = records();
    WriteGrant* grant = table.grant;
    if (!file || !grant || grant->m_fileName != fileName) {
        traceRefusedWrite(fileName);
        return false;
    }
    grant->m_asked = true;
    const FileIdentity folder = FileIdentity::of(QFileInfo(fileName).absolutePath());
    if (folder.device != grant->m_folder.device || folder.inode != grant->m_folder.inode) {
        grant->m_folderReplaced = true;
        grant->m_failure = QStringLiteral("its folder was replaced during the write");
        return false;
    }
    FileRecord kept;
    {
        const QMutexLocker locker(&table.mutex);
        kept = table.files.value(fileName);
    }
    if (kept.unreadable) {
        grant->m_failure = QStringLiteral("it does not fit in memory to be read");
        return false;
    }
    keepCopyBeforeDropping(fileName, kept);
    IniKeyPlaces places = os::kWindows ? placesForWrite(fileName, kept) : IniKeyPlaces();
    QByteArray bytes = bytesFor(map, places);
    appendForeignLines(kept.parse.foreignLines, map, bytes);
    if (file->write(bytes) != bytes.size() || !syncedToDisk(*file)) {
        grant->m_failure = OsText::message(os::lastSystemError());
        return false;
    }
    if (os::kWindows) {
        places.noteWritten(map);
        const QMutexLocker locker(&table.mutex);
        table.files[fileName].placesOnceWritten = std::move(places);
    }
    grant->m_writtenIdentity = FileIdentity::ofOpen(*file);
    grant->m_written = true;
    return true;
}

IniFormat::WriteGrant::WriteGrant(const QString& fileName, const FileIdentity& folder)
    : m_fileName(fileName)
    , m_folder(folder)
{
    records().grant = this;
}

IniFormat::WriteGrant::~WriteGrant() { records().grant = nullptr; }

bool IniFormat::WriteGrant::asked() const { return m_asked; }

bool IniFormat::WriteGrant::written() const { return m_written; }

const FileIdentity& IniFormat::WriteGrant::writtenIdentity() const { return m_writtenIdentity; }

QString IniFormat::WriteGrant::failure() const { return m_failure; }

bool IniFormat::WriteGrant::folderReplaced() const { return m_folderReplaced; }
