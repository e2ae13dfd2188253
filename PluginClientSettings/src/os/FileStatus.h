#pragma once

#include "os/NativeHandle.h"

#include <cstdint>
#include <string>

namespace os {

// What tells one state of a file from another without reading it: whether it exists and what it is, its size,
// its modification time and the time its status last changed (permissions, owner, links), in nanoseconds since
// 1970, and which file it is (device and inode; on Windows the volume serial and the file index), so that a file
// put in its place under the same name, with the same size in the same millisecond, still differs.
struct FileStatus
{
    bool exists = false;
    bool regular = false;
    bool directory = false;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t statusChangedNs = 0;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;

    // Follows links to what they name.
    static FileStatus of(const std::string& path);
    static FileStatus ofOpen(NativeHandle handle);

    // The same file with the same content as far as its status tells: neither replaced nor written since, though
    // its permissions or links may have changed.
    bool holdsTheSameAs(const FileStatus& other) const;

    bool operator==(const FileStatus& other) const;
    bool operator!=(const FileStatus& other) const { return !(*this == other); }
};

} // namespace os
