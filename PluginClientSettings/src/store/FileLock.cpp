#include "store/FileLock.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QThread>

#if defined(Q_OS_WIN)
#include <system_error>
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Two bytes of the lock file: the turnstile, held only while its holder waits for the lock, and the lock.
constexpr qint64 kTurnstileByte = 0;
constexpr qint64 kLockByte = 1;
// Short and steady: waiters that backed off for longer and longer would lose every race to a new one.
constexpr unsigned long kPollMicroseconds = 250;

#if defined(Q_OS_WIN)
using Handle = HANDLE;
const Handle kNoHandle = INVALID_HANDLE_VALUE;

QString systemError() { return QString::fromStdString(std::system_category().message(int(GetLastError()))); }

// A lock file held open keeps other clients from opening it anew once it is removed: it is closed after every
// holding.
constexpr bool kKeptOpenBetweenHoldings = false;

struct FileKey
{
};

bool isStillAt(const FileKey&, const QString&) { return false; }

void forgetKeptOpenInChildren() {}

Handle openRegularFile(const QString& fileName, QString* problem, FileKey*)
{
    const Handle handle = CreateFileW(reinterpret_cast<const wchar_t*>(fileName.utf16()), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == kNoHandle) {
        *problem = systemError();
        return kNoHandle;
    }
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        *problem = QStringLiteral("it is not a regular file");
        return kNoHandle;
    }
    return handle;
}

bool tryLockByte(Handle handle, qint64 byte)
{
    OVERLAPPED at{};
    at.Offset = DWORD(byte);
    return LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at);
}

bool lockIsTaken() { return GetLastError() == ERROR_LOCK_VIOLATION || GetLastError() == ERROR_IO_PENDING; }

void unlockByte(Handle handle, qint64 byte)
{
    OVERLAPPED at{};
    at.Offset = DWORD(byte);
    UnlockFileEx(handle, 0, 1, 0, &at);
}

void closeFile(Handle handle) { CloseHandle(handle); }

Handle openFolderOf(const QString&) { return kNoHandle; }

bool tryLockFolder(Handle) { return false; }
#else
using Handle = int;
constexpr Handle kNoHandle = -1;

QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

bool isRegularOrAbsent(const QByteArray& path)
{
    struct stat status {};
    return ::stat(path.constData(), &status) != 0 ? errno == ENOENT : S_ISREG(status.st_mode);
}

constexpr bool kKeptOpenBetweenHoldings = true;

// Which file an open lock file is, to tell later whether it is still the one at its name.
struct FileKey
{
    dev_t device = 0;
    ino_t inode = 0;
};

FileKey keyOf(const struct stat& status) { return {status.st_dev, status.st_ino}; }

bool isStillAt(const FileKey& key, const QString& fileName)
{
    struct stat status {};
    return ::stat(QFile::encodeName(fileName).constData(), &status) == 0 && S_ISREG(status.st_mode) &&
           status.st_dev == key.device && status.st_ino == key.inode;
}

// Only those who may write the guarded file may open its lock: a reader holding a lock on it would stall every
// writer. The guarded file is the lock file's name without its suffix; before it exists, its owner alone writes.
mode_t lockFileMode(const QString& lockFileName)
{
    static const QString suffix = QStringLiteral(".update-lock");
    const QString guarded = lockFileName.endsWith(suffix) ? lockFileName.chopped(suffix.size()) : QString();
    struct stat status {};
    if (guarded.isEmpty() || ::stat(QFile::encodeName(guarded).constData(), &status) != 0)
        return S_IRUSR | S_IWUSR;
    mode_t mode = S_IRUSR | S_IWUSR;
    if (status.st_mode & S_IWGRP)
        mode |= S_IRGRP | S_IWGRP;
    if (status.st_mode & S_IWOTH)
        mode |= S_IROTH | S_IWOTH;
    return mode;
}

// A FIFO or a device in the lock file's place is never opened: opening one may block or act on the device.
Handle openRegularFile(const QString& fileName, QString* problem, FileKey* key)
{
    const QByteArray path = QFile::encodeName(fileName);
    const QString notRegular = QStringLiteral("it is not a regular file");
    if (!isRegularOrAbsent(path)) {
        *problem = notRegular;
        return kNoHandle;
    }
    // The folder is never made here: a store that found its file waits for a folder that is away.
    const mode_t mode = lockFileMode(fileName);
    const Handle fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    if (fd < 0) {
        *problem = systemError();
        return kNoHandle;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        *problem = notRegular;
        return kNoHandle;
    }
    // One this client made wider than it should be (or an earlier version did) is narrowed.
    if ((status.st_mode & 0777) & ~mode && status.st_uid == ::geteuid())
        ::fchmod(fd, mode);
    *key = keyOf(status);
    return fd;
}

// Locks of the open file description, not of the process, where the system has them.
#if defined(F_OFD_SETLK)
constexpr int kSetLock = F_OFD_SETLK;
#else
constexpr int kSetLock = F_SETLK;
#endif

bool setByteLock(Handle fd, qint64 byte, short type)
{
    struct flock request {};
    request.l_type = type;
    request.l_whence = SEEK_SET;
    request.l_start = off_t(byte);
    request.l_len = 1;
    return ::fcntl(fd, kSetLock, &request) == 0;
}

bool tryLockByte(Handle fd, qint64 byte) { return setByteLock(fd, byte, F_WRLCK); }

bool lockIsTaken() { return errno == EAGAIN || errno == EACCES || errno == EINTR; }

void unlockByte(Handle fd, qint64 byte) { setByteLock(fd, byte, F_UNLCK); }

void closeFile(Handle fd) { ::close(fd); }

// Something other than a regular file in the lock file's place would exclude nobody: the folder is locked instead,
// which every client finds the same and which can be locked without being written.
Handle openFolderOf(const QString& fileName)
{
    return ::open(QFile::encodeName(QFileInfo(fileName).absolutePath()).constData(),
                  O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

bool tryLockFolder(Handle fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0; }

void closeKeptOpenInChild();

// A child made by fork shares the open lock files with its parent, and a lock taken through a shared one would not
// exclude the parent: the child opens its own.
void forgetKeptOpenInChildren() { pthread_atfork(nullptr, nullptr, &closeKeptOpenInChild); }
#endif

// Between holdings a lock file may stay open, without its lock, so that taking the lock again costs one look at
// its name; a folder locked in its place is closed, which releases it.
struct Holding
{
    Handle handle = kNoHandle;
    int holders = 0;
    bool onFolder = false;
    FileKey key;
};

// Only the GUI thread writes the settings, so a plain table per lock file serves.
QHash<QString, Holding>& holdings()
{
    static QHash<QString, Holding> table;
    static const bool forgottenInChildren = (forgetKeptOpenInChildren(), true);
    Q_UNUSED(forgottenInChildren);
    return table;
}

#if !defined(Q_OS_WIN)
void closeKeptOpenInChild()
{
    for (auto holding = holdings().begin(); holding != holdings().end();) {
        if (holding->holders > 0) {
            ++holding;
            continue;
        }
        closeFile(holding->handle);
        holding = holdings().erase(holding);
    }
}
#endif

// The lock file kept open since this process last held its lock, while it is still the file at its name.
Handle keptOpen(const QString& lockFileName)
{
    Holding& holding = holdings()[lockFileName];
    if (holding.handle == kNoHandle || isStillAt(holding.key, lockFileName))
        return holding.handle;
    // Removed or replaced since: other clients lock the file now at its name.
    closeFile(holding.handle);
    holding.handle = kNoHandle;
    return kNoHandle;
}

template <typename TryLock>
bool waitFor(const TryLock& tryLock, const QDeadlineTimer& deadline, QString* problem)
{
    for (;;) {
        if (tryLock())
            return true;
        if (!lockIsTaken()) {
            *problem = systemError();
            return false;
        }
        if (deadline.hasExpired())
            return false;
        QThread::usleep(kPollMicroseconds);
    }
}

} // namespace

FileLock::FileLock(const QString& lockFileName, int waitMs)
    : m_lockFileName(lockFileName)
{
    Holding& holding = holdings()[m_lockFileName];
    if (holding.holders > 0) {
        ++holding.holders;
        m_state = State::Held;
        return;
    }
    acquire(waitMs);
    if (m_state != State::Held)
        holdings().remove(m_lockFileName);
}

FileLock::~FileLock()
{
    if (m_state != State::Held)
        return;
    Holding& holding = holdings()[m_lockFileName];
    if (--holding.holders > 0)
        return;
    if (holding.onFolder || !kKeptOpenBetweenHoldings) {
        closeFile(holding.handle);
        holdings().remove(m_lockFileName);
        return;
    }
    unlockByte(holding.handle, kLockByte);
}

bool FileLock::isHeldHere(const QString& lockFileName)
{
    const QHash<QString, Holding>& table = holdings();
    const auto holding = table.constFind(lockFileName);
    return holding != table.constEnd() && holding->holders > 0;
}

FileLock::State FileLock::state() const { return m_state; }

QString FileLock::problem() const { return m_problem; }

void FileLock::acquire(int waitMs)
{
    FileKey key = holdings()[m_lockFileName].key;
    Handle handle = keptOpen(m_lockFileName);
    bool onFolder = false;
    if (handle == kNoHandle) {
        handle = openRegularFile(m_lockFileName, &m_problem, &key);
        const QFileInfo inPlace(m_lockFileName);
        onFolder = handle == kNoHandle && (inPlace.isSymLink() || (inPlace.exists() && !inPlace.isFile()));
        if (onFolder)
            handle = openFolderOf(m_lockFileName);
    }
    if (handle == kNoHandle) {
        m_state = State::Unavailable;
        return;
    }
    const QDeadlineTimer deadline(waitMs);
    bool locked = false;
    if (onFolder) {
        // Served in no order: a turnstile needs the lock file's bytes.
        locked = waitFor([handle] { return tryLockFolder(handle); }, deadline, &m_problem);
    } else {
        locked = waitFor([handle] { return tryLockByte(handle, kTurnstileByte); }, deadline, &m_problem) &&
                 waitFor([handle] { return tryLockByte(handle, kLockByte); }, deadline, &m_problem);
        unlockByte(handle, kTurnstileByte);
    }
    if (!locked) {
        closeFile(handle);
        if (m_problem.isEmpty())
            m_problem = QStringLiteral("another client held it for longer than %1 ms").arg(waitMs);
        m_state = State::Refused;
        return;
    }
    m_problem.clear();
    m_state = State::Held;
    Holding& holding = holdings()[m_lockFileName];
    holding.handle = handle;
    holding.holders = 1;
    holding.onFolder = onFolder;
    holding.key = key;
}
