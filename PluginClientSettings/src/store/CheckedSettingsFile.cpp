#include "store/CheckedSettingsFile.h"

#include "store/SettingsFileGate.h"

#include "store/FileLock.h"
#include "trace/TraceLog.h"

#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include <cstdio>

#if defined(Q_OS_WIN)
#include <QDateTime>
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#endif

namespace {

const QString kPreviousSuffix = QStringLiteral(".previous");
const QString kUpdateLockSuffix = QStringLiteral(".update-lock");
// As long as an update waits: a writer waits behind the updates of other clients.
constexpr int kLockWaitMs = 10000;
// Qt's QSaveFile follows a chain of links this long to the file it replaces.
constexpr int kLinkDepth = 128;
// With less than this free after a write, the disk may have filled up during it.
constexpr qint64 kNearlyFullBytes = 64 * 1024 * 1024;

// The file a write replaces: QSaveFile writes a link's final target and keeps the link, so the previous file is
// kept, checked and put back there.
QString writtenFileName(const QString& fileName)
{
#if !defined(Q_OS_WIN)
    // Mostly it is no link: one look, once for every write, without QFileInfo's.
    struct stat status {};
    if (::lstat(QFile::encodeName(fileName).constData(), &status) != 0 || !S_ISLNK(status.st_mode))
        return fileName;
#endif
    QFileInfo file(fileName);
    for (int depth = 1; depth < kLinkDepth && file.isSymLink(); ++depth)
        file.setFile(file.symLinkTarget());
    return file.isSymLink() ? fileName : file.filePath();
}

// A second name for the file's content where none is there yet; costs no space, so it works on a full disk.
bool linkAnew(const QString& target, const QString& link)
{
#if defined(Q_OS_WIN)
    return CreateHardLinkW(reinterpret_cast<const wchar_t*>(link.utf16()),
                           reinterpret_cast<const wchar_t*>(target.utf16()), nullptr);
#else
    return ::link(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0;
#endif
}

// Where the file system has no second names, a copy serves.
bool keepUnderSecondName(const QString& target, const QString& link)
{
    QFile::remove(link);
    return linkAnew(target, link) || QFile::copy(target, link);
}

// Replaces target, as rename(2) does; QFile::rename refuses an existing target.
bool replaceFile(const QString& source, const QString& target)
{
#if defined(Q_OS_WIN)
    return MoveFileExW(reinterpret_cast<const wchar_t*>(source.utf16()),
                       reinterpret_cast<const wchar_t*>(target.utf16()), MOVEFILE_REPLACE_EXISTING);
#else
    return std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0;
#endif
}

// Qt writes one "key=value" line per key, after the "[section]" line of its group.
int keyLineCount(const QByteArray& content)
{
    int keyLines = 0;
    for (int start = 0; start < content.size();) {
        int end = content.indexOf('\n', start);
        if (end < 0)
            end = content.size();
        const int equals = content.indexOf('=', start);
        if (content.at(start) != '[' && equals >= 0 && equals < end)
            ++keyLines;
        start = end + 1;
    }
    return keyLines;
}

QByteArray contentOf(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

qint64 fileSizeLimit()
{
#if defined(Q_OS_WIN)
    return -1;
#else
    struct rlimit limit {};
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0)
        return 0;
    return limit.rlim_cur == RLIM_INFINITY ? -1 : qint64(limit.rlim_cur);
#endif
}

bool fileSizeLimitReached(qint64 size)
{
    const qint64 limit = fileSizeLimit();
    return limit >= 0 && size >= limit;
}

#if !defined(Q_OS_WIN)
bool isNearlyFull(int looked, const struct statvfs& disk)
{
    return looked != 0 || quint64(disk.f_bavail) * disk.f_frsize < quint64(kNearlyFullBytes);
}
#endif

bool diskNearlyFull(const QString& folder)
{
#if defined(Q_OS_WIN)
    ULARGE_INTEGER available{};
    return !GetDiskFreeSpaceExW(reinterpret_cast<const wchar_t*>(folder.utf16()), &available, nullptr, nullptr) ||
           available.QuadPart < quint64(kNearlyFullBytes);
#else
    struct statvfs disk {};
    return isNearlyFull(statvfs(QFile::encodeName(folder).constData(), &disk), disk);
#endif
}

// What the end of a written file tells: whether it ends its last line, and whether its disk is nearly full, so
// that the write may have been cut at a line's end.
struct WrittenEnd
{
    bool endsWithLineEnd = false;
    bool diskNearlyFull = true;
};

WrittenEnd endOfWritten(const QString& fileName, qint64 size)
{
    WrittenEnd end;
    char last = 0;
#if defined(Q_OS_WIN)
    QFile file(fileName);
    end.endsWithLineEnd = file.open(QIODevice::ReadOnly) && file.seek(size - 1) && file.getChar(&last) && last == '\n';
    end.diskNearlyFull = diskNearlyFull(QFileInfo(fileName).absolutePath());
#else
    // Once for every write: one opening, without QFile's own checks.
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return end;
    end.endsWithLineEnd = ::pread(fd, &last, 1, off_t(size - 1)) == 1 && last == '\n';
    struct statvfs disk {};
    end.diskNearlyFull = isNearlyFull(::fstatvfs(fd, &disk), disk);
    ::close(fd);
#endif
    return end;
}

// The keys of a file Qt wrote, as written: "[section]" and "key=" text. Read from the file itself, not through a
// QSettings, which would share the parsed copy, and the changes pending in it, of the store's own QSettings.
QSet<QByteArray> writtenKeysOf(const QString& fileName)
{
    QSet<QByteArray> keys;
    QByteArray section;
    for (const QByteArray& line : contentOf(fileName).split('\n')) {
        const int equals = line.indexOf('=');
        if (line.startsWith('['))
            section = line;
        else if (equals >= 0)
            keys.insert(section + line.left(equals));
    }
    return keys;
}

// What a writer that stopped before checking its write left: whole when it ends its last line and holds every key
// of the file before it. A write that removed keys is undone with the torn ones: only a write known whole is kept.
bool isWholeWriteAfter(const QString& fileName, qint64 size, const QString& earlier)
{
    return (size == 0 || endOfWritten(fileName, size).endsWithLineEnd) &&
           writtenKeysOf(fileName).contains(writtenKeysOf(earlier));
}

} // namespace

CheckedSettingsFile::CheckedSettingsFile(Format format, Scope scope, const QString& organization,
                                         const QString& application, QObject* parent)
    : QSettings(format, scope, organization, application, parent)
{
    // Qt has read the file's text already: reload it if it was put back, once the gate has seen it too.
    if (recoverInterruptedWrite(fileName()) && SettingsFileGate::admit(fileName()))
        sync();
}

CheckedSettingsFile::~CheckedSettingsFile()
{
    // Retried here, checked, rather than unchecked by QSettings when it goes. Changes that could not have the
    // lock are written without it: QSettings would write them without it, and unchecked.
    if (m_changesUnwritten)
        writeWithLock(m_lockRefused ? LockRefusal::WriteAnyway : LockRefusal::DoNotWrite);
}

CheckedSettingsFile::Outcome CheckedSettingsFile::writeChecked()
{
    const Outcome outcome = writeWithLock(LockRefusal::DoNotWrite);
    m_changesUnwritten = outcome == Outcome::NotWritten;
    return outcome;
}

CheckedSettingsFile::Outcome CheckedSettingsFile::writeWithLock(LockRefusal refusal)
{
    const QString name = writtenFileName(fileName());
    // After one wait in vain, later writes only try: each would stop the client as long again.
    const FileLock lock(updateLockFileName(), m_lockRefused ? 0 : kLockWaitMs);
    m_lockRefused = lock.state() == FileLock::State::Refused;
    if (m_lockRefused && refusal == LockRefusal::DoNotWrite) {
        m_writeFailure = QStringLiteral("cannot be written: its lock cannot be had: %1").arg(lock.problem());
        return Outcome::NotWritten;
    }
    const QString previous = name + kPreviousSuffix;
    FileIdentity before = FileIdentity::of(name);
    const bool keptPrevious = keepPrevious(name, previous, &before);
    sync();
    const FileIdentity written = FileIdentity::of(name);
    if (!written.regular || written.holdsTheSameAs(before)) {
        if (keptPrevious)
            QFile::remove(previous);
        m_writeFailure = QStringLiteral("cannot be written: %1").arg(whyNotWritten());
        return Outcome::NotWritten;
    }
    if (isWhole(written)) {
        if (keptPrevious)
            QFile::remove(previous);
        m_writeFailure.clear();
        m_written = written;
        if (lock.state() != FileLock::State::Held)
            traceWrittenWithoutLock(lock.problem());
        return Outcome::Written;
    }
    m_writeFailure = QStringLiteral("could not be written completely: %1").arg(whyCutShort(written));
    if (keptPrevious)
        replaceFile(previous, name);
    else if (!before.regular)
        QFile::remove(name);
    return Outcome::CutShort;
}

bool CheckedSettingsFile::keepPrevious(const QString& name, const QString& previous, FileIdentity* before)
{
    // Mostly there is no previous file, and the link made anew shows it.
    if (before->regular && linkAnew(name, previous))
        return true;
    // One there was left by a writer that stopped.
    if (QFileInfo::exists(previous) && recoverFromPrevious(name))
        *before = FileIdentity::of(name);
    return before->regular && keepUnderSecondName(name, previous);
}

QString CheckedSettingsFile::writeProblem() const
{
    return m_writeFailure.isEmpty() ? QString() : fileName() + QLatin1Char(' ') + m_writeFailure;
}

QString CheckedSettingsFile::writeFailure() const { return m_writeFailure; }

const FileIdentity& CheckedSettingsFile::writtenIdentity() const { return m_written; }

QString CheckedSettingsFile::updateLockFileName() const { return fileName() + kUpdateLockSuffix; }

bool CheckedSettingsFile::event(QEvent* event)
{
    // Qt's deferred write of pending changes; every change is written by writeChecked() instead.
    if (event->type() == QEvent::UpdateRequest)
        return true;
    return QSettings::event(event);
}

void CheckedSettingsFile::traceWrittenWithoutLock(const QString& problem) const
{
    if (TraceLog::accepts(TraceLog::LevelWarning, TraceLocation::here()))
        TraceLog::writeAccepted("CheckedSettingsFile, settings file (%s) is written without its lock, which cannot "
                                "be had: %s.",
                                fileName().toLocal8Bit().constData(), problem.toLocal8Bit().constData());
}

bool CheckedSettingsFile::recoverInterruptedWrite(const QString& fileName)
{
    const QString written = writtenFileName(fileName);
    const QString previous = written + kPreviousSuffix;
    if (!QFileInfo::exists(previous))
        return false;
    // Refused: the writer that kept it is alive and finishes its own write.
    const FileLock lock(fileName + kUpdateLockSuffix, kLockWaitMs);
    return lock.state() != FileLock::State::Refused && QFileInfo::exists(previous) && recoverFromPrevious(written);
}

bool CheckedSettingsFile::recoverFromPrevious(const QString& fileName)
{
    // Called with the lock held: the writer that kept this previous file has stopped.
    const QString previous = fileName + kPreviousSuffix;
    const FileIdentity kept = FileIdentity::of(previous);
    if (!kept.regular)
        return false;
    const FileIdentity current = FileIdentity::of(fileName);
    if (current.holdsTheSameAs(kept) || (current.regular && isWholeWriteAfter(fileName, current.size, previous))) {
        QFile::remove(previous);
        return false;
    }
    if (!replaceFile(previous, fileName))
        return false;
    if (TraceLog::accepts(TraceLog::LevelWarning, TraceLocation::here()))
        TraceLog::writeAccepted("CheckedSettingsFile, settings file (%s) was left cut short by a writer that "
                                "stopped; the file before that write is put back.",
                                fileName.toLocal8Bit().constData());
    return true;
}

bool CheckedSettingsFile::isWhole(const FileIdentity& written)
{
    if (written.size == 0)
        return holdsEveryKey();
    // Qt ends every line it writes, the last one too: a file cut short mostly ends inside a line...
    const WrittenEnd end = endOfWritten(fileName(), written.size);
    if (!end.endsWithLineEnd)
        return false;
    // ...and can be cut at a line's end only where the disk or the file-size limit could have stopped it.
    return (!end.diskNearlyFull && !fileSizeLimitReached(written.size)) || holdsEveryKey();
}

bool CheckedSettingsFile::holdsEveryKey()
{
    // The keys this object just wrote, without those of the fallback files: Qt believes the file holds them all.
    const bool fallbacks = fallbacksEnabled();
    setFallbacksEnabled(false);
    const int keys = allKeys().size();
    setFallbacksEnabled(fallbacks);
    return keyLineCount(contentOf(fileName())) >= keys;
}

QString CheckedSettingsFile::whyNotWritten() const
{
    const QFileInfo info(fileName());
    if (!QFileInfo(info.absolutePath()).isDir())
        return QStringLiteral("its folder cannot be created");
    QSaveFile probe(fileName());
    if (!probe.open(QIODevice::WriteOnly))
        return probe.errorString();
    probe.cancelWriting();
    if (diskNearlyFull(info.absolutePath()))
        return QStringLiteral("its disk is full");
    return QStringLiteral("the write failed");
}

QString CheckedSettingsFile::whyCutShort(const FileIdentity& written) const
{
    if (fileSizeLimitReached(written.size))
        return QStringLiteral("the file-size limit of %1 bytes was reached").arg(fileSizeLimit());
    if (diskNearlyFull(QFileInfo(fileName()).absolutePath()))
        return QStringLiteral("its disk is full");
    return QStringLiteral("the file ends before all its keys");
}
