/*
 * Changes files through POSIX calls and reports each outcome as a value. New content goes through
 * writeOwnerOnlyFile, which creates, fills and flushes a file; replaceFile can then rename it over
 * its target in one step. A failure's text comes from errno, so it is taken before another call
 * can change it.
 */
#include "os/FileSystem.h"

#include "os/System.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace os {

namespace {

constexpr mode_t kOwnerOnly = 0600;

bool writeWhole(int fd, const std::string& content)
{
    for (size_t written = 0; written < content.size();) {
        const ssize_t now = ::write(fd, content.data() + written, content.size() - written);
        // A signal before any byte was written changes nothing, so the same rest is tried again; a
        // short write moves on by what was taken.
        if (now < 0 && errno == EINTR)
            continue;
        if (now <= 0)
            return false;
        written += size_t(now);
    }
    return true;
}

} // namespace

TimeSetting setModifiedTime(const std::string& path, std::int64_t modifiedNs)
{
    struct timespec times[2] {};
    // The access time stays as it is. For the other, 1500000000 ns becomes 1 s and 500000000 ns.
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = time_t(modifiedNs / 1000000000);
    times[1].tv_nsec = long(modifiedNs % 1000000000);
    if (::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0)
        return TimeSetting::Exact;
    // Only the owner may set a chosen time, but whoever may write the file may set the current
    // one, which null times ask for.
    if (errno == EPERM && ::utimensat(AT_FDCWD, path.c_str(), nullptr, 0) == 0)
        return TimeSetting::Now;
    return TimeSetting::Failed;
}

NativeHandle nativeHandleOf(int descriptor) { return descriptor < 0 ? kNoHandle : descriptor; }

bool syncFile(NativeHandle handle) { return ::fsync(handle) == 0; }

bool removeEmptyFolder(const std::string& path) { return ::rmdir(path.c_str()) == 0; }

bool linkFile(const std::string& target, const std::string& link) { return ::link(target.c_str(), link.c_str()) == 0; }

Replacement replaceFile(const std::string& source, const std::string& target)
{
    // An open file never stands in the way of a rename here: nothing to wait for.
    Replacement replacement;
    replacement.attempts = 1;
    replacement.replaced = std::rename(source.c_str(), target.c_str()) == 0;
    if (!replacement.replaced)
        replacement.problem = lastSystemError();
    return replacement;
}

NewFile writeOwnerOnlyFile(const std::string& path, const std::string& content)
{
    NewFile file;
    // O_EXCL refuses a name already in use, even by a dangling link, and the mode applies from
    // creation, so the content is never readable by others.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, kOwnerOnly);
    if (fd < 0) {
        file.result = errno == EEXIST ? NewFile::Result::NameTaken : NewFile::Result::Failed;
        file.problem = lastSystemError();
        return file;
    }
    const bool whole = writeWhole(fd, content) && ::fsync(fd) == 0;
    if (!whole)
        file.problem = lastSystemError();
    // An earlier failure keeps its reason; a failed close counts only when all before it went
    // well.
    if (::close(fd) != 0 && whole)
        file.problem = lastSystemError();
    if (!file.problem.empty()) {
        ::unlink(path.c_str());
        return file;
    }
    file.result = NewFile::Result::Written;
    return file;
}

} // namespace os
