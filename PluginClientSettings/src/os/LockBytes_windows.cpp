/*
 * Locks single bytes of a lock file with LockFileEx, which fails at once when another handle holds
 * the byte, leaving the waiting to the caller. There is no folder lock here: the functions for it
 * answer that nothing is in the way and nothing was locked. Each handle from openLockFile goes
 * back through closeHandle.
 */
#include "os/LockBytes.h"

#include "os/System.h"

#include <windows.h>

namespace os::lockbytes {

namespace {

// Locking calls take their offset from an OVERLAPPED, split in two halves: byte 1 is Offset 1 and
// OffsetHigh 0.
OVERLAPPED at(std::int64_t byte)
{
    OVERLAPPED where{};
    where.Offset = DWORD(byte);
    where.OffsetHigh = DWORD(byte >> 32);
    return where;
}

} // namespace

// An open lock file keeps other clients from making it anew once it is removed: it is closed after every holding.
const bool kKeptOpenBetweenHoldings = false;

// A new lock file takes the folder's inherited permissions, as the guarded file does.
NativeHandle openLockFile(const std::string& lockFileName, const std::string&, bool mayCreate, std::string* problem)
{
    // All sharing is granted, so other clients can open the file at the same time and compete for
    // its bytes.
    const HANDLE handle = CreateFileW(widened(lockFileName).c_str(), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      mayCreate ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND && !mayCreate)
            *problem = "it does not exist and may not be created";
        else if (error == ERROR_PATH_NOT_FOUND)
            *problem = "its folder does not exist";
        else
            *problem = lastSystemError();
        return kNoHandle;
    }
    // A device or pipe name can open successfully too, but is no file to lock.
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        *problem = "it is not a regular file";
        return kNoHandle;
    }
    return handle;
}

// With false here, LockFile reports a failed opening as Unavailable and does not turn to the
// folder.
bool isSomethingElseInPlace(const std::string&) { return false; }

NativeHandle openFolderOf(const std::string&) { return kNoHandle; }

bool tryLockByte(NativeHandle handle, std::int64_t byte)
{
    OVERLAPPED where = at(byte);
    // The 1 and 0 are the low and high halves of the length: one byte.
    return LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &where);
}

bool tryLockFolder(NativeHandle) { return false; }

// This reads the thread's last error, so it must directly follow the failed try.
bool lockIsTaken() { return GetLastError() == ERROR_LOCK_VIOLATION || GetLastError() == ERROR_IO_PENDING; }

void unlockByte(NativeHandle handle, std::int64_t byte)
{
    OVERLAPPED where = at(byte);
    UnlockFileEx(handle, 0, 1, 0, &where);
}

void closeHandle(NativeHandle handle) { CloseHandle(handle); }

void callInForkedChildren(void (*)()) {}

} // namespace os::lockbytes
