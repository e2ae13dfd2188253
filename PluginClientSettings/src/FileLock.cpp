/*
 * Holds a lock between processes on one byte of a lock file, and counts its holders within this
 * process. A FileLock opens the file, passes the turnstile, takes the lock byte and records the
 * handle in a shared table. Later FileLocks on the same name only raise the count, and the last
 * one destroyed unlocks and closes. Platform differences stay in a few small functions with the
 * same names on both sides.
 */
#include "FileLock.h"

#include <QDeadlineTimer>
#include <QDir>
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
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Two bytes of the lock file: the turnstile, held only while its holder waits for the lock, and the lock.
constexpr qint64 kTurnstileByte = 0;
// Locking a byte does not need it to exist, so the lock file can stay empty.
constexpr qint64 kLockByte = 1;
// Short and steady: waiters that backed off for longer and longer would lose every race to a new one.
constexpr unsigned long kPollMicroseconds = 250;

#if defined(Q_OS_WIN)
using Handle = HANDLE;
const Handle kNoHandle = INVALID_HANDLE_VALUE;

QString systemError() { return QString::fromStdString(std::system_category().message(int(GetLastError()))); }

Handle openRegularFile(const QString& fileName, QString* problem)
{
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    const Handle handle = CreateFileW(reinterpret_cast<const wchar_t*>(fileName.utf16()), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == kNoHandle) {
        *problem = systemError();
        return kNoHandle;
    }
    // Some names open a device or a pipe and not a file on disk; those are closed again and
    // refused.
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
    // Fails at once when the byte is taken, which leaves the waiting and its time limit to
    // waitForByte.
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
#else
using Handle = int;
constexpr Handle kNoHandle = -1;

QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

bool isRegularOrAbsent(const QByteArray& path)
{
    struct stat status {};
    // Only a missing file passes as absent; another stat error counts against the path.
    return ::stat(path.constData(), &status) != 0 ? errno == ENOENT : S_ISREG(status.st_mode);
}

// A FIFO or a device in the lock file's place is never opened: opening one may block or act on the device.
Handle openRegularFile(const QString& fileName, QString* problem)
{
    const QByteArray path = QFile::encodeName(fileName);
    const QString notRegular = QStringLiteral("it is not a regular file");
    if (!isRegularOrAbsent(path)) {
        *problem = notRegular;
        return kNoHandle;
    }
    const auto openLockFile = [&path] {
        // O_NONBLOCK keeps the open from hanging if a FIFO took the path after the check.
        // O_CLOEXEC keeps the descriptor out of programs started later, which could otherwise hold
        // the lock on.
        return ::open(path.constData(), O_RDWR | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    };
    Handle fd = openLockFile();
    // The settings folder appears with the first write.
    if (fd < 0 && errno == ENOENT && QDir().mkpath(QFileInfo(fileName).absolutePath()))
        fd = openLockFile();
    if (fd < 0) {
        *problem = systemError();
        return kNoHandle;
    }
    struct stat status {};
    // Looks at the file actually opened, since the path may have changed hands between the first
    // check and the open.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        *problem = notRegular;
        return kNoHandle;
    }
    return fd;
}

// Locks of the open file description, not of the process, where the system has them.
#if defined(F_OFD_SETLK)
constexpr int kSetLock = F_OFD_SETLK;
#else
// These locks belong to the process, and closing any descriptor of the file drops them. The table
// of holdings keeps to one open descriptor per lock file name.
constexpr int kSetLock = F_SETLK;
#endif

bool setByteLock(Handle fd, qint64 byte, short type)
{
    // The braces zero the whole structure, including l_pid, which must be 0 for open file
    // description locks.
    struct flock request {};
    request.l_type = type;
    request.l_whence = SEEK_SET;
    request.l_start = off_t(byte);
    request.l_len = 1;
    return ::fcntl(fd, kSetLock, &request) == 0;
}

bool tryLockByte(Handle fd, qint64 byte) { return setByteLock(fd, byte, F_WRLCK); }

// An interrupted call counts as taken, so it is tried again. Call this straight after the failed
// attempt, before errno can change.
bool lockIsTaken() { return errno == EAGAIN || errno == EACCES || errno == EINTR; }

void unlockByte(Handle fd, qint64 byte) { setByteLock(fd, byte, F_UNLCK); }

void closeFile(Handle fd) { ::close(fd); }
#endif

struct Holding
{
    Handle handle = kNoHandle;
    int holders = 0;
};

// Only the GUI thread writes the settings, so a plain table per lock file serves.
QHash<QString, Holding>& holdings()
{
    static QHash<QString, Holding> table;
    return table;
}

bool waitForByte(Handle handle, qint64 byte, const QDeadlineTimer& deadline, QString* problem)
{
    for (;;) {
        if (tryLockByte(handle, byte))
            return true;
        if (!lockIsTaken()) {
            *problem = systemError();
            return false;
        }
        // Checked after the attempt, so a wait of 0 ms still tries once. On a timeout *problem
        // stays untouched, which is how acquire tells it from a system error.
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
    // Opening the file again here would make this process compete with its own lock. The table
    // goes by the name's text, so callers must spell one file's name the same way.
    if (holding.holders > 0) {
        ++holding.holders;
        m_state = State::Held;
        return;
    }
    acquire(waitMs);
    // The lookup above has already made an entry; without a lock it must go.
    if (m_state != State::Held)
        holdings().remove(m_lockFileName);
}

FileLock::~FileLock()
{
    if (m_state != State::Held)
        return;
    // With two holders, the first to go lowers the count to 1 and leaves the lock in place; the
    // second brings it to 0 and releases it.
    Holding& holding = holdings()[m_lockFileName];
    if (--holding.holders > 0)
        return;
    unlockByte(holding.handle, kLockByte);
    closeFile(holding.handle);
    holdings().remove(m_lockFileName);
}

FileLock::State FileLock::state() const { return m_state; }

QString FileLock::problem() const { return m_problem; }

void FileLock::acquire(int waitMs)
{
    const Handle handle = openRegularFile(m_lockFileName, &m_problem);
    if (handle == kNoHandle) {
        m_state = State::Unavailable;
        return;
    }
    // Both waits share one deadline: of 1000 ms, 400 spent at the turnstile leave 600 for the
    // lock.
    const QDeadlineTimer deadline(waitMs);
    const bool locked = waitForByte(handle, kTurnstileByte, deadline, &m_problem) &&
                        waitForByte(handle, kLockByte, deadline, &m_problem);
    // Given up whether or not the lock was won, so that the next waiter can move up.
    unlockByte(handle, kTurnstileByte);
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
}
