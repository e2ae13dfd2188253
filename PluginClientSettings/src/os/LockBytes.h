#pragma once

#include "os/NativeHandle.h"

#include <cstdint>
#include <string>

// The system's side of os::LockFile: opening its lock file and locking single bytes of it, or the folder.
namespace os::lockbytes {

// Whether an unlocked lock file may stay open: on Windows an open file keeps its name from being made anew.
extern const bool kKeptOpenBetweenHoldings;

// The lock file as a regular file open for locking, or kNoHandle with the reason. Something in its place that
// is no regular file is never opened: opening a FIFO may block, opening a device may act on it.
NativeHandle openLockFile(const std::string& lockFileName, const std::string& guardedFileName, bool mayCreate,
                          std::string* problem);
// A link, folder, FIFO or device is where the lock file should be.
bool isSomethingElseInPlace(const std::string& lockFileName);
NativeHandle openFolderOf(const std::string& lockFileName);

bool tryLockByte(NativeHandle handle, std::int64_t byte);
bool tryLockFolder(NativeHandle handle);
// The last try failed because another holds the lock, not because locking failed.
bool lockIsTaken();
void unlockByte(NativeHandle handle, std::int64_t byte);
void closeHandle(NativeHandle handle);

// Calls forget in a child made by fork, where the lock files open in the parent are shared with it.
void callInForkedChildren(void (*forget)());

} // namespace os::lockbytes
