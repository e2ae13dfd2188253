#include "store/SettingsFile.h"

#include "store/FileIdentity.h"
#include "store/FileLock.h"
#include "store/IniFormat.h"
#include "store/OsText.h"
#include "store/QtAnswerGeneration.h"
#include "store/SettingsFileGate.h"
#include "trace/TraceLog.h"

#include "os/FileSystem.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>

namespace {

const QString kQtLockSuffix = QStringLiteral(".lock");
constexpr qint64 kNsPerMs = 1000000;
constexpr qint64 kNsPerS = 1000000000;

// Moves the file's modification time on until Qt's look tells it from known: a millisecond, or a second where the
// file system keeps coarser times. Only the file's owner may set a time; anyone who may write it may set "now".
void moveModificationTimeOn(const QString& fileName, const FileIdentity& known)
{
    const std::string path = OsText::path(fileName);
    const qint64 now = FileIdentity::of(fileName).modifiedNs;
    for (const qint64 step : {kNsPerMs, kNsPerS, 2 * kNsPerS}) {
        if (os::setModifiedTime(path, now + step) == os::TimeSetting::Failed)
            return;
        if (FileIdentity::of(fileName).looksChangedToQtFrom(known))
            return;
    }
}

void traceProblem(const QString& problem)
{
    if (TraceLog::accepts(TraceLog::LevelWarning, TraceLocation::here()))
        TraceLog::writeAccepted("SettingsFile, %s.", problem.toLocal8Bit().constData());
}

} // namespace

SettingsFile::SettingsFile(Format format, const QString& organization, const QString& application, QObject* parent)
    : SettingsFile(SettingsFileGate(format, organization, application), parent)
{
}

// Through the gate before the base is built: Qt reads the files as the base is constructed.
SettingsFile::SettingsFile(const SettingsFileGate& gate, QObject* parent)
    : QSettings(gate.format(), gate.scope(), gate.organization(), gate.application(), parent)
    , m_filesRead(gate.files())
{
    // Opening synced Qt's copy of the file, which every QSettings of the file name in the process shares.
    noteFilesFoundAfterSync();
    QtAnswerGeneration::advance();
}

SettingsFile::Outcome SettingsFile::writeLocked(const std::function<bool()>& hand, int waitMs)
{
    const Outcome outcome = writeWhenReachable(hand, waitMs);
    // Whatever the outcome, Qt may have read the file again or hold changes set on this object.
    noteFilesFoundAfterSync();
    QtAnswerGeneration::advance();
    return outcome;
}

SettingsFile::Outcome SettingsFile::writeWhenReachable(const std::function<bool()>& hand, int waitMs)
{
    if (!SettingsFileGate::canOpenEach(m_filesRead) || m_filesRead.isEmpty()) {
        setWriteProblem(QStringLiteral("cannot be written: it is not a regular file"));
        return Outcome::Unreachable;
    }
    const QString folder = QFileInfo(fileName()).absolutePath();
    if (!QFileInfo(folder).isDir()) {
        // Qt would make the folder anew and write into it only what this client changed.
        if (isUnreachable()) {
            setWriteProblem(QStringLiteral("cannot be written: its folder is missing; the changes wait for it"));
            return Outcome::Unreachable;
        }
        if (!QDir().mkpath(folder)) {
            setWriteProblem(QStringLiteral("cannot be written: its folder cannot be created"));
            return Outcome::Unreachable;
        }
    }
    const FileLock lock(updateLockFileName(), waitMs);
    if (lock.state() == FileLock::State::Refused) {
        setWriteProblem(QStringLiteral("cannot be written: its lock cannot be had: %1").arg(lock.problem()));
        return Outcome::LockRefused;
    }
    // The folder may have gone while the lock was awaited.
    if (isUnreachable()) {
        setWriteProblem(QStringLiteral("cannot be written: its folder is missing; the changes wait for it"));
        return Outcome::Unreachable;
    }
    if (lock.state() == FileLock::State::Unavailable)
        traceProblem(QStringLiteral("settings file (%1) is written without its lock, which cannot be had: %2")
                         .arg(fileName(), lock.problem()));
    return writeHeld(hand);
}

SettingsFile::Outcome SettingsFile::writeHeld(const std::function<bool()>& hand)
{
    removeOwnQtLockLeftover();
    makeQtSeeOutsideChanges();
    const bool handed = hand();
    if (!handed && !m_unwrittenInQt) {
        sync();
        m_writeProblem.clear();
        return Outcome::Written;
    }
    const QString folder = QFileInfo(fileName()).absolutePath();
    IniFormat::WriteGrant grant(fileName(), FileIdentity::of(folder));
    sync();
    const FileIdentity now = FileIdentity::of(fileName());
    if (grant.written() && now.inode == grant.writtenIdentity().inode && now.device == grant.writtenIdentity().device) {
        IniFormat::noteWritten(fileName(), now);
        m_unwrittenInQt = false;
        m_writeProblem.clear();
        return Outcome::Written;
    }
    // Qt made the folder anew where the old one went away: it is removed again, so that the old one can come back.
    if (grant.folderReplaced())
        os::removeEmptyFolder(OsText::path(folder));
    m_unwrittenInQt = true;
    setWriteProblem(QStringLiteral("cannot be written: %1; the changes stay in memory for the next write")
                        .arg(whyNotWritten(grant.failure())));
    return Outcome::NotWritten;
}

void SettingsFile::readAgain()
{
    // One look at each file tells whether Qt may open it and whether it is still the file Qt holds, as the format
    // last read or wrote it: a stricter look than Qt's own (size and time in milliseconds), after which Qt's sync
    // would find nothing to read.
    bool asQtHolds = true;
    for (const QString& file : m_filesRead) {
        const FileIdentity now = FileIdentity::of(file);
        if (!SettingsFileGate::canOpen(file, now))
            return;
        asQtHolds = asQtHolds && IniFormat::isAsQtHolds(file, now);
    }
    if (FileLock::isHeldHere(updateLockFileName()))
        makeQtSeeOutsideChanges();
    else if (asQtHolds)
        return;
    sync();
    noteFilesFoundAfterSync();
    QtAnswerGeneration::advance();
}

void SettingsFile::noteFilesFoundAfterSync() const
{
    for (const QString& file : m_filesRead)
        IniFormat::noteFoundAfterSync(file, FileIdentity::of(file));
}

void SettingsFile::makeQtSeeOutsideChanges()
{
    // Qt's own note of the file is taken by a look before its read, so a file replaced between the two is
    // noted as the new one while Qt holds the old: whatever Qt noted, the file is made to look changed to it
    // whenever it is not the one the format last read or wrote.
    const FileIdentity known = IniFormat::lastSeen(fileName());
    const FileIdentity now = FileIdentity::of(fileName());
    // An empty file is never handed to the format, so it stays other than the one last read: Qt tells an empty
    // file by its size.
    if (now.regular && now.size > 0 && known.exists && now != known)
        moveModificationTimeOn(fileName(), known);
}

void SettingsFile::removeOwnQtLockLeftover() const
{
    // Qt's lock names its holder; one naming this process, which holds none outside Qt's own write, was left by a
    // write whose folder went away meanwhile, and would stall every other client until it is stale.
    QLockFile qtLock(fileName() + kQtLockSuffix);
    qint64 pid = 0;
    QString host;
    QString application;
    if (qtLock.getLockInfo(&pid, &host, &application) && pid == QCoreApplication::applicationPid() &&
        host == QSysInfo::machineHostName())
        qtLock.removeStaleLockFile();
}

QString SettingsFile::whyNotWritten(const QString& failure) const
{
    if (!failure.isEmpty())
        return failure;
    const QFileInfo file(fileName());
    if (!QFileInfo(file.absolutePath()).isDir())
        return QStringLiteral("its folder cannot be created");
    if (file.exists() ? !file.isWritable() : !QFileInfo(file.absolutePath()).isWritable())
        return QStringLiteral("permission denied");
    return QStringLiteral("the file could not be replaced");
}

QString SettingsFile::writeProblem() const
{
    return m_writeProblem.isEmpty() ? QString() : fileName() + QLatin1Char(' ') + m_writeProblem;
}

void SettingsFile::setWriteProblem(const QString& problem)
{
    m_writeProblem = problem;
    traceProblem(QStringLiteral("settings file (%1) %2").arg(fileName(), problem));
}

bool SettingsFile::holdsUnwrittenChanges() const { return m_unwrittenInQt; }

bool SettingsFile::isUnreachable() const
{
    // Something else in the folder's place may be moved away and the folder back, with a file in it.
    const QFileInfo folder(QFileInfo(fileName()).absolutePath());
    return folder.isDir() ? false : folder.exists() || IniFormat::hasSeen(fileName());
}

QString SettingsFile::updateLockFileName() const { return FileLock::lockFileNameOf(fileName()); }

const QStringList& SettingsFile::filesRead() const { return m_filesRead; }

bool SettingsFile::event(QEvent* event)
{
    // Qt's deferred write of pending changes; every change is written by writeLocked() instead.
    if (event->type() == QEvent::UpdateRequest)
        return true;
    return QSettings::event(event);
}
