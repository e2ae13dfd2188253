/*
 * Fills a FileStatus from stat or fstat through one shared conversion, so a path and an open
 * handle of the same file give comparable values; a failed call gives a default status, with
 * exists false.
 */
#include "os/FileStatus.h"

#include <sys/stat.h>

namespace os {

namespace {

// Widened before multiplying, so a 32-bit time_t cannot overflow: 2 s and 5 ns give 2000000005.
std::int64_t nanoseconds(const struct timespec& time) { return std::int64_t(time.tv_sec) * 1000000000 + time.tv_nsec; }

FileStatus statusFrom(const struct stat& status)
{
    FileStatus file;
    file.exists = true;
    file.regular = S_ISREG(status.st_mode);
    file.directory = S_ISDIR(status.st_mode);
    file.size = status.st_size;
    file.modifiedNs = nanoseconds(status.st_mtim);
    file.statusChangedNs = nanoseconds(status.st_ctim);
    file.device = status.st_dev;
    file.inode = status.st_ino;
    return file;
}

} // namespace

FileStatus FileStatus::of(const std::string& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? statusFrom(status) : FileStatus();
}

FileStatus FileStatus::ofOpen(NativeHandle handle)
{
    struct stat status {};
    return ::fstat(handle, &status) == 0 ? statusFrom(status) : FileStatus();
}

} // namespace os
