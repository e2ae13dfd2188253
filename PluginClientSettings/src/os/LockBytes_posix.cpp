#include "os/LockBytes.h"

#include "os/System.h"

#include <cerrno>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace os::lockbytes {

namespace {

const char kNotRegular[] = "it is not a regular file";
constexpr mode_t kReadWrite = S_IRUSR | S_IWUSR;

// Locks of the open file description, not of the process, where the system has them.
#if defined(F_OFD_SETLK)
constexpr int kSetLock = F_OFD_SETLK;
#else
constexpr int kSetLock = F_SETLK;
#endif

std::string folderOf(const std::string& fileName)
{
    const size_t slash = fileName.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : fileName.substr(0, slash);
}

bool isRegularOrAbsent(const std::string& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) != 0 ? errno == ENOENT : S_ISREG(status.st_mode);
}

// Read and write for each class that may write the guarded file; before it exists, for each that may create it
// in its folder. The owner always: it may change the guarded file's permissions anyway.
mode_t lockFileMode(const std::string& guardedFileName)
{
    struct stat guarded {};
    if (::stat(guardedFileName.c_str(), &guarded) != 0 && ::stat(folderOf(guardedFileName).c_str(), &guarded) != 0)
        return kReadWrite;
    mode_t mode = kReadWrite;
    if (guarded.st_mode & S_IWGRP)
        mode |= kReadWrite >> 3;
    if (guarded.st_mode & S_IWOTH)
        mode |= kReadWrite >> 6;
    return mode;
}

void narrowIfOurs(int fd, const struct stat& status, mode_t mode)
{
    const mode_t access = status.st_mode & 0777;
    if (status.st_uid == ::geteuid() && (access & ~mode) != 0)
        ::fchmod(fd, access & mode);
}

bool setByteLock(int fd, std::int64_t byte, short type)
{
    struct flock request {};
    request.l_type = type;
    request.l_whence = SEEK_SET;
    request.l_start = off_t(byte);
    request.l_len = 1;
    return ::fcntl(fd, kSetLock, &request) == 0;
}

} // namespace

const bool kKeptOpenBetweenHoldings = true;

NativeHandle openLockFile(const std::string& lockFileName, const std::string& guardedFileName, bool mayCreate,
                          std::string* problem)
{
    if (!isRegularOrAbsent(lockFileName)) {
        *problem = kNotRegular;
        return kNoHandle;
    }
    const mode_t mode = lockFileMode(guardedFileName);
    constexpr int kFlags = O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = ::open(lockFileName.c_str(), kFlags);
    bool created = false;
    if (fd < 0 && errno == ENOENT && mayCreate) {
        fd = ::open(lockFileName.c_str(), kFlags | O_CREAT | O_EXCL, mode);
        created = fd >= 0;
        // Another client made it in the meantime.
        if (fd < 0 && errno == EEXIST)
            fd = ::open(lockFileName.c_str(), kFlags);
    }
    if (fd < 0) {
        if (errno != ENOENT)
            *problem = lastSystemError();
        else
            *problem = mayCreate ? "its folder does not exist" : "it does not exist and may not be created";
        return kNoHandle;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        *problem = kNotRegular;
        return kNoHandle;
    }
    // The mask of new files may have taken from the mode what the guarded file's writers need.
    if (created)
        ::fchmod(fd, mode);
    else
        narrowIfOurs(fd, status, mode);
    return fd;
}

bool isSomethingElseInPlace(const std::string& lockFileName)
{
    struct stat status {};
    return ::lstat(lockFileName.c_str(), &status) == 0 && !S_ISREG(status.st_mode);
}

// Something other than a regular file in the lock file's place would exclude nobody: the folder is locked instead,
// which every client finds the same and which can be locked without being written.
NativeHandle openFolderOf(const std::string& lockFileName)
{
    return ::open(folderOf(lockFileName).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

bool tryLockByte(NativeHandle handle, std::int64_t byte) { return setByteLock(handle, byte, F_WRLCK); }

bool tryLockFolder(NativeHandle handle) { return ::flock(handle, LOCK_EX | LOCK_NB) == 0; }

bool lockIsTaken() { return errno == EAGAIN || errno == EACCES || errno == EINTR || errno == EWOULDBLOCK; }

void unlockByte(NativeHandle handle, std::int64_t byte) { setByteLock(handle, byte, F_UNLCK); }

void closeHandle(NativeHandle handle) { ::close(handle); }

void callInForkedChildren(void (*forget)()) { ::pthread_atfork(nullptr, nullptr, forget); }

} // namespace os::lockbytes
