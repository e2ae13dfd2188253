/*
 * Opens a path for its attributes, lets ofOpen read the status from the handle and closes it
 * again, so both ways in share one conversion. A handle passed to ofOpen directly stays open. Any
 * failure to open or query gives a default status, with exists false.
 */
#include "os/FileStatus.h"

#include "os/System.h"

#include <windows.h>

namespace os {

namespace {

// FILETIME counts 100 ns from 1601.
constexpr std::int64_t kTicksFrom1601To1970 = 116444736000000000LL;

// Subtracting first matters: present-day ticks from 1601 times 100 would overflow 64 bits.
// 116444736010000000 ticks give 1000000000 ns, one second into 1970.
std::int64_t nanoseconds(std::int64_t ticks) { return (ticks - kTicksFrom1601To1970) * 100; }

// The low half is unsigned, so it joins without sign extension: high 1 and low 2 give 4294967298.
std::int64_t ticksOf(const FILETIME& time) { return std::int64_t(time.dwHighDateTime) << 32 | time.dwLowDateTime; }

} // namespace

FileStatus FileStatus::of(const std::string& path)
{
    // Attributes only, shared with every other opener; the folder flag lets folders be opened too.
    const HANDLE handle = CreateFileW(widened(path).c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return FileStatus();
    const FileStatus status = ofOpen(handle);
    CloseHandle(handle);
    return status;
}

FileStatus FileStatus::ofOpen(NativeHandle handle)
{
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(handle, &information))
        return FileStatus();
    FileStatus status;
    status.exists = true;
    status.directory = (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    status.regular = !status.directory && GetFileType(handle) == FILE_TYPE_DISK;
    status.size = std::int64_t(information.nFileSizeHigh) << 32 | information.nFileSizeLow;
    status.modifiedNs = nanoseconds(ticksOf(information.ftLastWriteTime));
    FILE_BASIC_INFO basic{};
    // Without a change time the modification time stands in, and a change of permissions alone
    // then does not show.
    status.statusChangedNs = GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic)
                                 ? nanoseconds(basic.ChangeTime.QuadPart)
                                 : status.modifiedNs;
    status.device = information.dwVolumeSerialNumber;
    status.inode = std::uint64_t(information.nFileIndexHigh) << 32 | information.nFileIndexLow;
    return status;
}

} // namespace os
